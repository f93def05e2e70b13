// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A hall on many machines, here on one: servers and workers on one PostgreSQL database, all
// real processes on the loopback. Workers elsewhere take what the servers queued, and a dead
// worker's replay; servers and workers killed at random lose nothing and rank nothing twice;
// PostgreSQL itself restarted is waited out with 503s; its password never shows.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <thread>

#include "tests/hall/hall_fixture.h"
#include "tests/hall/test_database.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/run_program.h"

namespace {

using hall_test::body_of;
using hall_test::Engine;
using hall_test::Hall;
using hall_test::id_of;
using hall_test::json;
using hall_test::Replays;
using hall_test::submit;
using hall_test::TestDatabase;
using hall_test::verdict;
using testing_support::PostgresCluster;
using testing_support::ScratchDir;

int status_of(const httplib::Result& r) {
    return r ? r->status : 0;
}

// Every entry of a table, page by page, as "name score rating level".
std::vector<std::string> whole_table(httplib::Client& c) {
    std::vector<std::string> out;
    std::string after;
    for (int pages = 0; pages < 1000; ++pages) {
        const json t = body_of(c.Get("/api/hall?limit=100" + (after.empty() ? "" : "&after=" + after)));
        if (!t.is_object()) return {"no table"};
        for (const json& e : t["entries"])
            out.push_back(std::to_string(e["place"].get<int>()) + " " + e["name"].get<std::string>() + " " +
                          std::to_string(e["score"].get<int>()) + " " + e["rating"].get<std::string>() + " " +
                          std::to_string(e["level"].get<int>()));
        if (t["next"].is_null()) return out;
        after = t["next"].get<std::string>();
    }
    return out;
}

// The same game with a better score in its header than its keys give.
std::string lying(const std::string& replay) {
    std::smatch m;
    if (!std::regex_search(replay, m, std::regex("# match 1: ([A-Za-z0-9]+) ([0-9]+);")))
        throw std::runtime_error("a replay without a first match");
    return hall_test::replace_once(
        replay, m[0].str(), "# match 1: " + m[1].str() + " " + std::to_string(std::stoi(m[2]) + 10) + ";");
}

class HallCluster : public testing::Test {
  protected:
    void SetUp() override { SKIP_WITHOUT_ENGINE(Engine::postgres); }
    ScratchDir dir;
};

// A server that verifies nothing queues; a worker elsewhere verifies. A worker killed while it
// plays a replay loses its lease, and another worker takes the replay.
TEST_F(HallCluster, AWorkerElsewhereVerifiesAndTakesADeadWorkersReplay) {
    const TestDatabase db(Engine::postgres, dir.path());
    Hall server(dir.file("server"), {"--workers", "0"}, db.db());
    httplib::Client c = server.client();
    const Replays& r = Replays::get();
    const std::vector<std::string> worker = {"--worker", "--workers", "1", "--lease", "2"};
    int64_t slow = 0;
    {
        Hall first(dir.file("first"), worker, db.db());
        slow = id_of(submit(c, r.slow));
        ASSERT_TRUE(db.says("SELECT state FROM replays WHERE id = " + std::to_string(slow), "verifying"));
        EXPECT_EQ(first.stop(SIGKILL), 128 + SIGKILL);
    }
    const int64_t ann = id_of(submit(c, r.ann));
    Hall second(dir.file("second"), worker, db.db());
    EXPECT_EQ(verdict(c, ann).value("status", ""), "verified");
    const json v = verdict(c, slow);
    EXPECT_EQ(v.value("status", ""), "refused");
    EXPECT_NE(v.value("reason", "").find("header does not match"), std::string::npos) << v.dump();
    EXPECT_EQ(db.value("SELECT attempts FROM replays WHERE id = " + std::to_string(slow)), "2");
    // A worker answers only for itself.
    httplib::Client w = second.client();
    const auto health = w.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    const auto table = w.Get("/api/hall");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->status, 404);
    const auto metrics = w.Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_NE(metrics->body.find("snapfit_hall_verifications_total{outcome=\"verified\"} 1"),
              std::string::npos)
        << metrics->body;
    EXPECT_EQ(second.stop(SIGTERM), 0);
}

// PostgreSQL stopped under a running hall, and crashed: the hall answers 503 while it is away,
// keeps what it had answered, and takes up its work again by itself when it is back.
TEST_F(HallCluster, PostgresGoneAndBackIsWaitedOutWith503s) {
    PostgresCluster own;
    const TestDatabase db(Engine::postgres, dir.path(), &own);
    Hall hall(dir.path(), {"--workers", "2", "--lease", "3", "--rate", "1000"}, db.db());
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    const std::vector<std::string> others = r.others(40);
    std::map<size_t, int64_t> accepted;
    size_t next = 0;
    // Sends the next few, keeping what the hall took; a 503 is sent again later.
    const auto send = [&](size_t count, std::set<int>& statuses) {
        for (size_t i = 0; i < count && next < others.size(); ++i, ++next) {
            const auto sent = submit(c, others[next]);
            statuses.insert(status_of(sent));
            if (status_of(sent) == 202 || status_of(sent) == 200) accepted[next] = id_of(sent);
        }
    };
    for (const char* how : {"stop", "crash"}) {
        SCOPED_TRACE(how);
        std::set<int> before;
        send(10, before);
        EXPECT_EQ(before, std::set<int>{202});
        if (std::string(how) == "stop")
            own.stop();
        else
            own.crash();
        std::set<int> away;
        send(5, away);
        EXPECT_EQ(away, std::set<int>{503});
        for (const char* path : {"/healthz", "/api/hall", "/", "/api/replays/1"}) {
            const auto got = c.Get(path);
            EXPECT_EQ(status_of(got), 503) << path;
        }
        const auto unavailable = c.Get("/api/hall");
        ASSERT_TRUE(unavailable);
        EXPECT_EQ(unavailable->get_header_value("Retry-After"), "5");
        const auto metrics = c.Get("/metrics");
        ASSERT_TRUE(metrics);
        EXPECT_NE(metrics->body.find("snapfit_hall_database_up 0"), std::string::npos);
        own.start();
        // Back by itself: the first request that finds the database answered makes new connections.
        for (int i = 0; i < 300 && status_of(c.Get("/healthz")) != 200; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(status_of(c.Get("/healthz")), 200);
    }
    // What was refused with 503 is sent again; everything taken is verified.
    for (size_t i = 0; i < others.size(); ++i)
        if (!accepted.contains(i)) {
            const auto sent = submit(c, others[i]);
            ASSERT_TRUE(status_of(sent) == 202 || status_of(sent) == 200) << status_of(sent);
            accepted[i] = id_of(sent);
        }
    for (const auto& [i, id] : accepted) EXPECT_EQ(verdict(c, id).value("status", ""), "verified") << i;
    EXPECT_EQ(db.value("SELECT count(*) FROM entries"), std::to_string(others.size()));
    EXPECT_EQ(hall.stop(SIGTERM), 0);
}

// The password of the hall's database role lives in a password file: not in the command line,
// the environment, the log or /metrics.
TEST_F(HallCluster, ThePasswordOfTheDatabaseNeverShows) {
    PostgresCluster& pg = PostgresCluster::shared();
    const std::string password = "correct-horse-" + std::to_string(::getpid());
    testing_support::postgres_exec(
        pg.url("postgres"),
        "DO $$ BEGIN CREATE ROLE secretive LOGIN; EXCEPTION WHEN duplicate_object THEN NULL; END $$;"
        "ALTER ROLE secretive PASSWORD '" +
            password + "'");
    const std::string owned = pg.fresh_database();
    const size_t at = owned.find("@/") + 2;
    const std::string name = owned.substr(at, owned.find('?') - at);
    testing_support::postgres_exec(pg.url("postgres"), "ALTER DATABASE " + name + " OWNER TO secretive");
    const std::string url =
        "postgresql://secretive@/" + name + "?host=" + pg.folder() + "&port=" + std::to_string(pg.port());
    const std::string pgpass = dir.file("pgpass");
    dir.write("pgpass", "*:*:*:secretive:" + password + "\n");
    std::filesystem::permissions(pgpass,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // Without the file, it cannot connect, and says so.
    const auto refused =
        testing_support::run_program(SNAPFIT_HALL, {"--db", url}, dir.path(), {"TMPDIR=" + dir.path()});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("cannot connect to the database"), std::string::npos) << refused.err;

    Hall hall(dir.file("hall"), {"--workers", "1"}, url, {"PGPASSFILE=" + pgpass});
    httplib::Client c = hall.client();
    EXPECT_EQ(verdict(c, id_of(submit(c, Replays::get().pat2))).value("status", ""), "verified");
    const auto metrics = c.Get("/metrics");
    ASSERT_TRUE(metrics);
    const std::string proc = "/proc/" + std::to_string(hall.pid());
    for (const std::string& seen : {hall.log(), metrics->body, hall_test::read_file(proc + "/cmdline"),
                                    hall_test::read_file(proc + "/environ")})
        EXPECT_EQ(seen.find(password), std::string::npos) << seen;
    EXPECT_EQ(hall.stop(SIGTERM), 0);
    EXPECT_EQ(hall.log().find(password), std::string::npos);
}

// Every query the API makes finds its rows through an index, on a database of 20,000 entries:
// PostgreSQL logs the plan of every statement (auto_explain), and none reads a table of the
// hall whole, but the totals of /metrics, which count every row of theirs.
TEST_F(HallCluster, EveryQueryOfTheApiTakesAnIndex) {
    PostgresCluster own({"--explain"});
    const TestDatabase db(Engine::postgres, dir.path(), &own);
    Hall hall(dir.path(), {"--workers", "1"}, db.db());
    // Seeded without plans of its own.
    db.exec(
        "SET auto_explain.log_min_duration = -1;"
        "INSERT INTO replays (keys_hash, claims_hash, received_ms, level, players, file, state) "
        "SELECT 'k' || i, 'k' || i, i, 2 + i % 2, '[\"P\"]', 'x', 'verified' FROM generate_series(1, 20000) "
        "i;"
        "INSERT INTO entries SELECT id, keys_hash, 1, 1, 'P' || id, id * 7919 % 7000, -(id * 7919 % 7000), "
        "'Champion', 'You have a Champion Score!', level, 60000, received_ms FROM replays; ANALYZE");
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    const int64_t id = id_of(submit(c, r.pat2));
    ASSERT_EQ(verdict(c, id).value("status", ""), "verified");
    EXPECT_EQ(id_of(submit(c, r.pat2)), id);
    const json first = body_of(c.Get("/api/hall?level=2"));
    ASSERT_TRUE(first.is_object() && first["next"].is_string());
    for (const std::string& path :
         {std::string("/api/hall"), "/api/hall?after=" + first["next"].get<std::string>(),
          "/api/hall?level=2&after=" + first["next"].get<std::string>(), std::string("/"),
          std::string("/?level=3"), "/api/replays/" + std::to_string(id),
          "/api/replays/" + std::to_string(id) + "/file", std::string("/api/replays/3"),
          std::string("/metrics"), std::string("/healthz")}) {
        const auto got = c.Get(path);
        EXPECT_EQ(status_of(got), 200) << path;
    }
    EXPECT_EQ(hall.stop(SIGTERM), 0);
    // The log, a plan at a time: "duration: ... plan:", its query, its nodes.
    const std::string log = hall_test::read_file(own.folder() + "/server.log");
    size_t plans = 0;
    for (size_t at = log.find("plan:"); at != std::string::npos;) {
        const size_t next = log.find("plan:", at + 5);
        const std::string plan = log.substr(at, next == std::string::npos ? std::string::npos : next - at);
        at = next;
        if (plan.find("FROM replays") == std::string::npos &&
            plan.find("FROM entries") == std::string::npos &&
            plan.find("UPDATE replays") == std::string::npos)
            continue;
        ++plans;
        if (plan.find("(SELECT count(*) FROM replays WHERE state = 'verified')") != std::string::npos)
            continue;
        EXPECT_EQ(plan.find("Seq Scan on replays"), std::string::npos) << plan;
        EXPECT_EQ(plan.find("Seq Scan on entries"), std::string::npos) << plan;
    }
    EXPECT_GE(plans, 12U);
}

// Three servers and two workers on one database; 2,000 replays sent over the loopback by eight
// clients from eight addresses while servers and workers are killed with SIGKILL at random
// and started again. Afterwards every replay sent is in the database once, verified or refused
// once; nothing is ranked twice; and the table is the one a single hall makes of the same
// replays in the same order.
TEST_F(HallCluster, ServersAndWorkersKilledAtRandomLoseNothingAndRankNothingTwice) {
    const TestDatabase db(Engine::postgres, dir.path());
    const Replays& r = Replays::get();
    // 2,000 games of as many people, made eight at once; one in ten with a lying header.
    constexpr size_t total = 2000;
    std::vector<std::string> replays(total);
    {
        std::vector<std::thread> makers;
        for (size_t k = 0; k < 8; ++k)
            makers.emplace_back([&, k] {
                const std::vector<std::string> made = r.others(total / 8, k * total / 8);
                for (size_t i = 0; i < made.size(); ++i) replays[k * total / 8 + i] = made[i];
            });
        for (std::thread& t : makers) t.join();
    }
    std::set<size_t> liars;
    for (size_t i = 0; i < total; i += 10) {
        replays[i] = lying(replays[i]);
        liars.insert(i);
    }

    // The processes, each in a folder of its own (its log appends across its restarts).
    const std::vector<std::string> common = {"--lease", "2", "--verify-tries", "1000", "--rate", "1000"};
    struct Process {
        std::string folder;
        std::vector<std::string> args;
        std::unique_ptr<Hall> hall;
        std::atomic<int> port = 0;
    };
    std::vector<Process> processes(5);
    for (size_t i = 0; i < processes.size(); ++i) {
        Process& p = processes[i];
        const bool worker = i >= 3;
        p.folder = dir.file((worker ? "worker-" : "server-") + std::to_string(i));
        p.args = worker ? std::vector<std::string>{"--worker", "--workers", "3"}
                        : std::vector<std::string>{"--workers", "1"};
        p.args.insert(p.args.end(), common.begin(), common.end());
        p.hall = std::make_unique<Hall>(p.folder, p.args, db.db());
        p.port = p.hall->port();
    }

    std::vector<int64_t> ids(total, 0);
    std::atomic<size_t> next = 0;
    std::atomic<int> clients_left = 8;
    std::vector<std::thread> clients;
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&, t] {
            std::mt19937 pick(static_cast<unsigned>(t));
            for (size_t i = next++; i < total; i = next++) {
                // To a server at random; one killed meanwhile (no answer, or a refusal by a
                // dying one) is left for another, a bounded number of times.
                for (int tries = 0; tries < 50 && ids[i] == 0; ++tries) {
                    httplib::Client c("127.0.0.1", processes[pick() % 3].port);
                    c.set_interface("127.0.0." + std::to_string(10 + t));
                    c.set_connection_timeout(5);
                    c.set_read_timeout(30);
                    const auto sent = submit(c, replays[i]);
                    if (status_of(sent) == 202 || status_of(sent) == 200)
                        ids[i] = id_of(sent);
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            }
            --clients_left;
        });
    // The killer: one process at a time, every 100 to 400 ms, while the clients send and a while
    // after; 40 kills at most.
    const unsigned seed = std::random_device()();
    SCOPED_TRACE("the killer's seed " + std::to_string(seed));
    std::mt19937 random(seed);
    int kills = 0;
    std::vector<int> killed(processes.size(), 0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (kills < 40 && (clients_left > 0 || kills < 24) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100 + random() % 300));
        const size_t victim = random() % processes.size();
        Process& p = processes[victim];
        EXPECT_EQ(p.hall->stop(SIGKILL), 128 + SIGKILL);
        p.hall = std::make_unique<Hall>(p.folder, p.args, db.db());
        p.port = p.hall->port();
        ++kills;
        ++killed[victim];
    }
    for (std::thread& t : clients) t.join();
    std::ostringstream kill_counts;
    for (const int k : killed) kill_counts << k << " ";
    SCOPED_TRACE("kills by process: " + kill_counts.str());
    EXPECT_GE(kills, 24);

    // Every replay was taken, each as its own id, and the queue drains.
    std::set<int64_t> distinct;
    for (size_t i = 0; i < total; ++i) {
        EXPECT_GT(ids[i], 0) << "replay " << i << " was never taken";
        distinct.insert(ids[i]);
    }
    EXPECT_EQ(distinct.size(), total);
    EXPECT_EQ(db.value("SELECT count(*) FROM replays"), std::to_string(total));
    EXPECT_TRUE(db.says("SELECT count(*) FROM replays WHERE state IN ('queued', 'verifying')", "0"));
    // Each verified or refused as it should be, and each person ranked once.
    EXPECT_EQ(db.value("SELECT count(*) FROM replays WHERE state = 'refused'"), std::to_string(liars.size()));
    EXPECT_EQ(db.value("SELECT count(*) FROM replays WHERE state = 'verified'"),
              std::to_string(total - liars.size()));
    for (const size_t i : liars)
        EXPECT_EQ(db.value("SELECT state FROM replays WHERE id = " + std::to_string(ids[i])), "refused") << i;
    EXPECT_EQ(db.value("SELECT count(*) FROM entries"), std::to_string(total - liars.size()));
    EXPECT_EQ(
        db.value("SELECT count(*) FROM (SELECT name FROM entries GROUP BY name HAVING count(*) > 1) twice"),
        "0");
    EXPECT_EQ(db.value("SELECT count(*) FROM entries e JOIN replays r ON r.id = e.replay_id "
                       "WHERE r.state <> 'verified'"),
              "0");
    // No verdict recorded twice, in the logs of every process that ever ran.
    std::map<int64_t, int> recorded;
    const std::regex verdict_line(R"(replay (\d+) (verified|refused: )[^\n]*\(\d+ ms\)\n)");
    for (const Process& p : processes) {
        const std::string log = p.hall->log();
        for (std::sregex_iterator it(log.begin(), log.end(), verdict_line), end; it != end; ++it)
            ++recorded[std::stoll((*it)[1])];
    }
    for (const auto& [id, n] : recorded) EXPECT_EQ(n, 1) << "replay " << id << " recorded " << n << " times";
    // The uploads came from the eight addresses, each within its own limit.
    std::set<std::string> addresses;
    const std::regex upload(R"(Z (127\.0\.0\.\d+) "POST /api/replays")");
    for (size_t i = 0; i < 3; ++i) {
        const std::string log = processes[i].hall->log();
        for (std::sregex_iterator it(log.begin(), log.end(), upload), end; it != end; ++it)
            addresses.insert((*it)[1]);
    }
    EXPECT_EQ(addresses.size(), 8U);

    // One hall, on SQLite, given the same replays in the order the many took them.
    std::vector<size_t> order(total);
    for (size_t i = 0; i < total; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return ids[a] < ids[b]; });
    const TestDatabase alone_db(Engine::sqlite, dir.file("alone"));
    Hall alone(dir.file("alone"), {"--workers", "4", "--rate", "100000"}, alone_db.db());
    httplib::Client a = alone.client();
    int64_t last = 0;
    for (const size_t i : order) last = id_of(submit(a, replays[i]));
    ASSERT_EQ(last, static_cast<int64_t>(total));
    EXPECT_TRUE(alone_db.says("SELECT count(*) FROM replays WHERE state IN ('queued', 'verifying')", "0"));
    httplib::Client many("127.0.0.1", processes[0].port);
    const std::vector<std::string> table = whole_table(many);
    EXPECT_EQ(table.size(), total - liars.size());
    EXPECT_EQ(table, whole_table(a));
    for (Process& p : processes) EXPECT_EQ(p.hall->stop(SIGTERM), 0);
}

}  // namespace
