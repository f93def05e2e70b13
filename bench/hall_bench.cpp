// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Benchmark: the hall's figures, on SQLite and on PostgreSQL side by side.
//   verify: a five-minute level-2 game (Lee's, from the tests' player) verified again and again
//           by one worker, each in its own fenced child, as the hall does it: replays verified
//           a second on one core, and the children's CPU time each.
//   tables: the real snapfit-hall on the loopback over a database of 100,000 entries, under a
//           bounded load of table reads (first pages, deep pages through cursors, the HTML
//           page) from a few clients: requests a second, the latencies' median and p99, and the
//           server's memory before and after; on SQLite with one server, on PostgreSQL with one
//           and with three, the clients shared among them.
//   queue:  uploads of distinct replays by four clients, as fast as they are answered, until
//           the last is verified: replays verified a second with 1, 2, 4 and 8 workers (threads
//           of one hall on SQLite; worker processes beside a server that verifies nothing on
//           PostgreSQL), and the uploads' latency meanwhile.
// PostgreSQL is the tests' own cluster, but durable (fsync on) and reached over the loopback.
// Usage: bench_hall [VERIFY_RUNS] [CLIENTS] [REQUESTS_EACH] [ENTRIES] [REPLAYS]
//        (100 8 2000 100000 800)
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "hall/postgres_store.h"
#include "hall/results.h"
#include "hall/sqlite_store.h"
#include "hall/verifier.h"
#include "tests/hall/hall_fixture.h"
#include "tests/hall/test_database.h"
#include "tests/support/postgres_cluster.h"
#include "tests/support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;
using hall_test::Engine;
using hall_test::TestDatabase;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void verify_figures(int runs) {
    const hall_test::Replays& r = hall_test::Replays::get();
    std::smatch m;
    std::regex_search(r.lee, m, std::regex("# match 1: (.*)"));
    testing_support::ScratchDir scratch;
    const hall::Verifier verifier(SNAPFIT_HALL, SNAPFIT_GAME_DATA, SNAPFIT_SCORE_FILE, scratch.path(),
                                  hall::Limits{});
    if (!verifier.verify(r.lee).verified) {
        std::fprintf(stderr, "bench_hall: the five-minute replay does not verify\n");
        std::exit(1);
    }
    const double cpu_before = cpu_seconds(RUSAGE_CHILDREN) + cpu_seconds(RUSAGE_SELF);
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) verifier.verify(r.lee);
    const double wall = seconds(Clock::now() - start);
    const double cpu = cpu_seconds(RUSAGE_CHILDREN) + cpu_seconds(RUSAGE_SELF) - cpu_before;
    std::printf("verify: %d runs of a five-minute game (%s)\n", runs, m[1].str().c_str());
    std::printf("verify: %.1f replays a second on one worker (%.2f ms each, %.2f ms of CPU each)\n",
                runs / wall, wall * 1000 / runs, cpu * 1000 / runs);
}

// One entry of a seeded table: levels 2 and 3, scores as the game gives them.
struct Seeded {
    int level;
    int score;
    std::string name;
};

std::vector<Seeded> seeded_rows(int n) {
    std::mt19937 random(7);
    std::vector<Seeded> out;
    for (int i = 1; i <= n; ++i) {
        const int level = 2 + static_cast<int>(random() % 2);
        const int score = static_cast<int>(10 + random() % (level == 2 ? 7210 : 3610) / 10 * 10);
        out.push_back({level, score, ("P" + std::to_string(i % 10000000)).substr(0, 8)});
    }
    return out;
}

void fail(const std::string& what) {
    std::fprintf(stderr, "bench_hall: %s\n", what.c_str());
    std::exit(1);
}

// A database of entries over as many replays, its schema made by the hall's own store.
void seed(const TestDatabase& db, const std::vector<Seeded>& rows) {
    std::string error;
    if (!(db.engine() == Engine::sqlite ? hall::open_sqlite_store(db.db(), error)
                                        : hall::open_postgres_store(db.db(), error)))
        fail(error);
    if (db.engine() == Engine::postgres) {
        // In batches of statements of literal rows: the bench's own numbers and names.
        for (size_t from = 0; from < rows.size(); from += 1000) {
            std::string replays =
                "INSERT INTO replays (id, keys_hash, claims_hash, received_ms, level, players, file, "
                "state) VALUES ";
            std::string entries = "INSERT INTO entries VALUES ";
            for (size_t i = from; i < std::min(rows.size(), from + 1000); ++i) {
                const std::string id = std::to_string(i + 1);
                const std::string sep = i == from ? "" : ",";
                replays += sep + "(" + id + ", 'k" + id + "', 'k" + id + "', " +
                           std::to_string(1700000000000LL + i + 1) + ", " + std::to_string(rows[i].level) +
                           ", '[\"P\"]', 'x', 'verified')";
                entries += sep + "(" + id + ", 'k" + id + "', 1, 1, '" + rows[i].name + "', " +
                           std::to_string(rows[i].score) + ", " + std::to_string(-rows[i].score) +
                           ", 'Champion', 'You have a Champion Score!', " + std::to_string(rows[i].level) +
                           ", 60000, " + std::to_string(1700000000000LL + i + 1) + ")";
            }
            db.exec(replays + "; " + entries);
        }
        db.exec("SELECT setval(pg_get_serial_sequence('replays', 'id'), " + std::to_string(rows.size()) +
                ")");
        // As autovacuum leaves a table at rest: its statistics taken, its pages all visible.
        db.exec("VACUUM ANALYZE");
        return;
    }
    sqlite3* sq = nullptr;
    sqlite3_open(db.db().c_str(), &sq);
    sqlite3_exec(sq, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* replay = nullptr;
    sqlite3_stmt* entry = nullptr;
    sqlite3_prepare_v2(
        sq,
        "INSERT INTO replays (id, keys_hash, claims_hash, received_ms, level, players, file, state) "
        "VALUES (?1, ?2, ?2, ?3, ?4, '[\"P\"]', 'x', 'verified')",
        -1, &replay, nullptr);
    sqlite3_prepare_v2(
        sq,
        "INSERT INTO entries VALUES (?1, ?2, 1, 1, ?3, ?4, -?4, 'Champion', 'You have a Champion "
        "Score!', ?5, 60000, ?6)",
        -1, &entry, nullptr);
    for (size_t k = 0; k < rows.size(); ++k) {
        const int i = static_cast<int>(k) + 1;
        const std::string key = "k" + std::to_string(i);
        sqlite3_bind_int(replay, 1, i);
        sqlite3_bind_text(replay, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(replay, 3, 1700000000000LL + i);
        sqlite3_bind_int(replay, 4, rows[k].level);
        sqlite3_step(replay);
        sqlite3_reset(replay);
        sqlite3_bind_int(entry, 1, i);
        sqlite3_bind_text(entry, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(entry, 3, rows[k].name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(entry, 4, rows[k].score);
        sqlite3_bind_int(entry, 5, rows[k].level);
        sqlite3_bind_int64(entry, 6, 1700000000000LL + i);
        sqlite3_step(entry);
        sqlite3_reset(entry);
    }
    sqlite3_finalize(replay);
    sqlite3_finalize(entry);
    sqlite3_exec(sq, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(sq);
}

// VmRSS and VmHWM of a process, in MiB.
std::string memory_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::string out;
    while (std::getline(in, line))
        if (line.starts_with("VmRSS:") || line.starts_with("VmHWM:")) {
            const long kb = std::stol(line.substr(6));
            char text[64];
            std::snprintf(text, sizeof text, "%s %.1f MiB  ", line.substr(0, 5).c_str(), kb / 1024.0);
            out += text;
        }
    return out;
}

double at(const std::vector<double>& sorted, double q) {
    return sorted.empty() ? 0.0
                          : sorted[std::min(sorted.size() - 1,
                                            static_cast<size_t>(q * static_cast<double>(sorted.size())))];
}

// The halls of one figure: servers (and workers) on one database, each in a folder of its own.
std::vector<std::unique_ptr<hall_test::Hall>> halls(const std::string& folder, const TestDatabase& db,
                                                    int count, const std::vector<std::string>& args) {
    std::vector<std::unique_ptr<hall_test::Hall>> out;
    for (int i = 0; i < count; ++i)
        out.push_back(
            std::make_unique<hall_test::Hall>(folder + "/hall-" + std::to_string(out.size()), args, db.db()));
    return out;
}

void table_figures(const std::string& engine, const TestDatabase& db, const std::string& folder, int servers,
                   int clients, int each) {
    const auto servers_of =
        halls(folder, db, servers, {"--workers", db.engine() == Engine::sqlite ? "1" : "0"});
    const std::string name =
        engine + ", " + std::to_string(servers) + (servers == 1 ? " server" : " servers");
    std::printf("tables (%s): a hall at rest: %s\n", name.c_str(), memory_of(servers_of[0]->pid()).c_str());
    // Cursors all through the tables, for deep pages.
    std::vector<std::string> targets = {"/api/hall", "/api/hall?level=2", "/api/hall?level=3", "/?level=2",
                                        "/"};
    {
        httplib::Client c = servers_of[0]->client();
        std::string after;
        for (int page = 0; page < 50; ++page) {
            const auto r = c.Get("/api/hall?limit=100" + (after.empty() ? "" : "&after=" + after));
            const hall_test::json j = hall_test::body_of(r);
            if (!j.is_object() || !j["next"].is_string()) break;
            after = j["next"].get<std::string>();
            targets.push_back("/api/hall?level=2&after=" + after);
            targets.push_back("/api/hall?limit=50&after=" + after);
        }
    }
    // What each request took, by its kind: a table's first page, a page after a cursor, HTML.
    const auto kind_of = [](const std::string& target) {
        return target.starts_with("/?") || target == "/"    ? 2
               : target.find("after=") != std::string::npos ? 1
                                                            : 0;
    };
    const char* const kinds[] = {"first pages", "pages after a cursor", "the HTML page"};
    std::vector<std::vector<std::pair<int, double>>> took(static_cast<size_t>(clients));
    std::atomic<int> failed = 0;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, t] {
            // The clients shared among the servers, as a proxy would share them.
            httplib::Client c = servers_of[static_cast<size_t>(t) % servers_of.size()]->client();
            c.set_keep_alive(true);
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < each; ++i) {
                const std::string& target = targets[random() % targets.size()];
                const auto at = Clock::now();
                const auto r = c.Get(target);
                took[static_cast<size_t>(t)].emplace_back(kind_of(target), seconds(Clock::now() - at) * 1000);
                if (!r || r->status != 200) ++failed;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    const double wall = seconds(Clock::now() - start);
    std::vector<double> all;
    std::vector<double> by_kind[3];
    for (const auto& v : took)
        for (const auto& [kind, ms] : v) {
            all.push_back(ms);
            by_kind[kind].push_back(ms);
        }
    std::sort(all.begin(), all.end());
    for (std::vector<double>& v : by_kind) std::sort(v.begin(), v.end());
    std::printf(
        "tables (%s): %zu reads by %d clients in %.2f s: %.0f requests a second; latency median %.2f ms, "
        "p99 %.2f ms, max %.2f ms; %d failed\n",
        name.c_str(), all.size(), clients, wall, static_cast<double>(all.size()) / wall, at(all, 0.5),
        at(all, 0.99), all.back(), failed.load());
    for (int k = 0; k < 3; ++k)
        std::printf("tables (%s):   %s: %zu, median %.2f ms, p99 %.2f ms\n", name.c_str(), kinds[k],
                    by_kind[k].size(), at(by_kind[k], 0.5), at(by_kind[k], 0.99));
    std::printf("tables (%s): a hall after the load: %s\n", name.c_str(),
                memory_of(servers_of[0]->pid()).c_str());
}

// The replays uploaded by four clients, as fast as they are answered; from the first upload to
// the last verdict.
void queue_figures(const std::string& engine, const TestDatabase& db, const std::string& folder, int workers,
                   const std::vector<std::string>& replays) {
    const bool shared = db.engine() == Engine::postgres;
    // On PostgreSQL a server that verifies nothing, and workers beside it; on SQLite one hall.
    const auto server = halls(
        folder, db, 1,
        {"--workers", shared ? "0" : std::to_string(workers), "--rate", "100000", "--verify-tries", "1000"});
    const auto worker_halls = shared ? halls(folder, db, workers, {"--worker", "--workers", "1"})
                                     : std::vector<std::unique_ptr<hall_test::Hall>>{};
    std::vector<std::vector<double>> took(4);
    std::atomic<size_t> next = 0;
    std::atomic<int> failed = 0;
    const auto start = Clock::now();
    std::vector<std::thread> clients;
    for (size_t t = 0; t < took.size(); ++t)
        clients.emplace_back([&, t] {
            httplib::Client c = server[0]->client();
            for (size_t i = next++; i < replays.size(); i = next++) {
                const auto at = Clock::now();
                const auto r = hall_test::submit(c, replays[i]);
                took[t].push_back(seconds(Clock::now() - at) * 1000);
                if (!r || r->status != 202) ++failed;
            }
        });
    for (std::thread& t : clients) t.join();
    const double sent = seconds(Clock::now() - start);
    if (!db.says("SELECT count(*) FROM replays WHERE state IN ('queued', 'verifying')", "0"))
        fail("the queue did not drain in a minute");
    const double wall = seconds(Clock::now() - start);
    std::vector<double> all;
    for (const auto& v : took) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    std::printf(
        "queue (%s, %d worker%s): %zu replays verified in %.2f s: %.0f a second; the uploads took %.2f s, "
        "latency median %.2f ms, p99 %.2f ms; %d failed\n",
        engine.c_str(), workers, workers == 1 ? "" : "s", replays.size(), wall,
        static_cast<double>(replays.size()) / wall, sent, at(all, 0.5), at(all, 0.99), failed.load());
}

}  // namespace

int main(int argc, char** argv) {
    const auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    verify_figures(arg(1, 100));
    const int clients = arg(2, 8);
    const int each = arg(3, 2000);
    const std::vector<Seeded> rows = seeded_rows(arg(4, 100000));
    testing_support::ScratchDir dir;
    testing_support::PostgresCluster pg({"--tcp", "--durable"});
    int databases = 0;
    // A new database of either engine; PostgreSQL's reached over the loopback, as from another machine.
    const auto database = [&](Engine engine) {
        const std::string name = "bench" + std::to_string(++databases);
        const std::string folder = dir.file(name);
        std::filesystem::create_directories(folder);
        if (engine == Engine::sqlite) return std::pair{TestDatabase(engine, folder), folder};
        testing_support::postgres_exec(pg.url("postgres"), "CREATE DATABASE " + name);
        return std::pair{TestDatabase::existing(engine, "postgresql://snapfit@127.0.0.1:" +
                                                            std::to_string(pg.port()) + "/" + name),
                         folder};
    };
    const std::pair<Engine, const char*> engines[] = {{Engine::sqlite, "SQLite"},
                                                      {Engine::postgres, "PostgreSQL"}};
    for (const auto& [engine, engine_name] : engines) {
        const auto [db, folder] = database(engine);
        const auto seeding = Clock::now();
        seed(db, rows);
        std::printf("tables (%s): %zu entries seeded in %.1f s\n", engine_name, rows.size(),
                    seconds(Clock::now() - seeding));
        for (const int servers : {1, 3}) {
            if (engine == Engine::sqlite && servers > 1) continue;
            table_figures(engine_name, db, folder + "/" + std::to_string(servers), servers, clients, each);
        }
    }
    const hall_test::Replays& r = hall_test::Replays::get();
    const size_t count = static_cast<size_t>(arg(5, 800));
    std::vector<std::string> replays(count);
    {
        std::vector<std::thread> makers;
        for (size_t k = 0; k < 8; ++k)
            makers.emplace_back([&, k] {
                const std::vector<std::string> made = r.others(count / 8, k * count / 8);
                std::copy(made.begin(), made.end(),
                          replays.begin() + static_cast<std::ptrdiff_t>(k * count / 8));
            });
        for (std::thread& t : makers) t.join();
    }
    replays.resize(count / 8 * 8);
    for (const auto& [engine, engine_name] : engines)
        for (const int workers : {1, 2, 4, 8}) {
            const auto [db, folder] = database(engine);
            queue_figures(engine_name, db, folder, workers, replays);
        }
    return 0;
}
