// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The hall as its users meet it, on each engine: real replays sent to the real server on the
// loopback, each verified as snapfit --verify verifies it and ranked where the game would rank
// it; the refusals, with their reasons; a crowd of clients; kills and restarts; the rate limit;
// the tables' caching; /metrics; the game's page; snapfit --submit.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "tests/hall/hall_fixture.h"
#include "tests/hall/test_database.h"
#include "tests/support/run_program.h"

namespace {

using hall_test::body_of;
using hall_test::Engine;
using hall_test::Hall;
using hall_test::id_of;
using hall_test::json;
using hall_test::replace_once;
using hall_test::Replays;
using hall_test::submit;
using hall_test::TestDatabase;
using hall_test::verdict;
using testing_support::ScratchDir;

// A replay sent and its verdict waited for.
json verified(httplib::Client& c, const std::string& replay) {
    const int64_t id = id_of(submit(c, replay));
    EXPECT_GT(id, 0);
    return verdict(c, id);
}

json table(httplib::Client& c, const std::string& query) {
    const auto r = c.Get("/api/hall" + query);
    EXPECT_TRUE(r && r->status == 200) << (r ? r->body : "no answer");
    return body_of(r);
}

// "place name score" of each entry of a table, in its order.
std::vector<std::string> standings(const json& t) {
    std::vector<std::string> out;
    for (const json& e : t["entries"])
        out.push_back(std::to_string(e["place"].get<int>()) + " " + e["name"].get<std::string>() + " " +
                      std::to_string(e["score"].get<int>()));
    return out;
}

using Rows = std::vector<std::string>;

class HallServer : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override { SKIP_WITHOUT_ENGINE(GetParam()); }
    // A new database of the test's engine, for a hall in folder.
    TestDatabase database(const std::string& folder) const { return TestDatabase(GetParam(), folder); }
};

TEST_P(HallServer, VerifiesEachReplayAsSnapfitVerifyDoesAndRanksItWhereTheGameWould) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    Hall hall(dir.path(), {"--workers", "2"}, db.db());
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    for (const std::string& replay : r.all()) {
        const json v = verified(c, replay);
        ASSERT_EQ(v.value("status", ""), "verified") << v.dump();
        // The same results as the desktop's verifier gives, from the hall's own replay.
        const json desktop = hall_test::snapfit_verify(replay);
        ASSERT_TRUE(desktop.value("verified", false)) << desktop.dump();
        EXPECT_EQ(v["results"]["matches"], desktop["matches"]);
        EXPECT_EQ(v["level"], desktop["level"]);
    }
    // Level 1 scores nothing. At level 2 Pat's 3240 came before Kim's equal one and stands above
    // it, as the game places an equal score below the one already there; in a match of two,
    // player 1 above player 2. The computer player is never ranked.
    EXPECT_EQ(standings(table(c, "?level=1")), Rows{});
    EXPECT_EQ(standings(table(c, "?level=2")), (Rows{"1 Pat 3240", "2 Kim 3240", "3 Jo 3080", "4 Lee 800"}));
    EXPECT_EQ(standings(table(c, "?level=3")), (Rows{"1 Bo 2340", "2 Ann 2320"}));
    EXPECT_EQ(standings(table(c, "")),
              (Rows{"1 Pat 3240", "2 Kim 3240", "3 Jo 3080", "4 Bo 2340", "5 Ann 2320", "6 Lee 800"}));
    // Pages follow on from a cursor, their places with them.
    const json first = table(c, "?limit=2");
    EXPECT_EQ(standings(first), (Rows{"1 Pat 3240", "2 Kim 3240"}));
    const json second = table(c, "?limit=2&after=" + first["next"].get<std::string>());
    EXPECT_EQ(standings(second), (Rows{"3 Jo 3080", "4 Bo 2340"}));
    const json last = table(c, "?limit=2&after=" + second["next"].get<std::string>());
    EXPECT_EQ(standings(last), (Rows{"5 Ann 2320", "6 Lee 800"}));
    EXPECT_TRUE(last["next"].is_null());
    // An entry says what the game showed.
    const json pat = table(c, "?level=2&limit=1")["entries"][0];
    EXPECT_EQ(pat["rating"], "Champion");
    EXPECT_EQ(pat["length"], "1:00.304");
    EXPECT_EQ(table(c, "?level=2")["entries"][1]["rating"], "winner");
    // The replay itself, for Download and Watch: the bytes sent.
    const auto file = c.Get("/api/replays/" + std::to_string(pat["replay"].get<int>()) + "/file");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->body, r.pat2);
    EXPECT_EQ(file->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_NE(file->get_header_value("Content-Disposition").find("attachment"), std::string::npos);
    // The HTML hall, without JavaScript: the same order; no Watch without the game's page.
    const auto page = c.Get("/?level=2");
    ASSERT_TRUE(page && page->status == 200);
    const size_t p = page->body.find(">Pat<"), k = page->body.find(">Kim<"), j = page->body.find(">Jo<");
    EXPECT_TRUE(p != std::string::npos && p < k && k < j && j != std::string::npos) << page->body;
    EXPECT_EQ(page->body.find("Watch"), std::string::npos);
    EXPECT_EQ(page->body.find("<script"), std::string::npos);
}

// Refusals said at once (nothing taken) and after the hall played the replay; either way the
// tables stay as they were, and the hall serves on.
TEST_P(HallServer, RefusesWhatItCannotRankWithTheReasonAndServesOn) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    Hall hall(dir.path(), {"--workers", "2"}, db.db());
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    ASSERT_EQ(verified(c, r.pat2).value("status", ""), "verified");

    // A drop made a second and a half later (where no key follows for longer): the clock runs
    // on meanwhile, and the score comes out lower.
    std::string moved;
    {
        std::istringstream lines(r.pat2);
        std::vector<std::string> all;
        for (std::string line; std::getline(lines, line);) all.push_back(line);
        const auto ms = [](const std::string& l) {
            return std::isdigit(static_cast<unsigned char>(l[0])) ? std::stol(l) : -1L;
        };
        bool done = false;
        for (size_t i = all.size() / 2; i + 1 < all.size() && !done; ++i) {
            if (!all[i].ends_with(" Space") || ms(all[i + 1]) < ms(all[i]) + 2000) continue;
            all[i] = std::to_string(ms(all[i]) + 1500) + " Space";
            done = true;
        }
        ASSERT_TRUE(done) << "no drop with room after it";
        for (const std::string& l : all) moved += l + "\n";
    }
    // The keys cut off at half of the game.
    const std::string cut = r.pat2.substr(0, r.pat2.find('\n', r.pat2.size() / 2) + 1);
    std::string oversize = r.pat2;
    while (oversize.size() <= 1024 * 1024) oversize += "# " + std::string(1000, 'x') + "\n";
    struct Case {
        const char* what;
        std::string replay;
        int status;          // of the POST
        const char* reason;  // a part of the reason given
    };
    const std::vector<Case> cases = {
        {"a changed score", replace_once(r.pat2, "# match 1: Pat 3240", "# match 1: Pat 3250"), 202,
         "header does not match what its keys give"},
        {"a moved key", moved, 202, "header does not match what its keys give"},
        {"a replay cut short", cut, 202, "header does not match what its keys give"},
        {"a line cut in half", r.pat2.substr(0, r.pat2.find(" Space\n", r.pat2.size() / 2) + 4), 400,
         "keys cannot be read"},
        {"not a replay", "Pat 3240\n", 400, "not a Snapfit replay"},
        {"binary data", std::string("# Snapfit replay\n\0\1\2", 20), 400, "not a Snapfit replay"},
        {"an empty upload", "", 400, "empty"},
        {"a name the game cannot type", replace_once(r.pat2, "# players: Pat\n", "# players: P@t\n"), 400,
         "not one the game could have typed"},
        {"no match in the header", "# Snapfit replay: x\n# players: Pat\n# level: 2\nticks 1\n100 a\n", 400,
         "no match"},
        {"too large", oversize, 413, "larger than any replay"},
        {"keys later than any game can last", r.pat2 + "360000000 Space\n", 400,
         "keys go on later than any game of 1 match can last"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto sent = submit(c, k.replay);
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->status, k.status) << sent->body;
        json answer = body_of(sent);
        if (k.status == 202) answer = verdict(c, answer.value("id", int64_t{0}));
        EXPECT_EQ(answer.value("status", ""), "refused") << answer.dump();
        EXPECT_NE(answer.value("reason", "").find(k.reason), std::string::npos) << answer.value("reason", "");
    }
    EXPECT_EQ(standings(table(c, "")), Rows{"1 Pat 3240"});
    const auto health = c.Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

TEST_P(HallServer, ARunOutOfTimeIsRefusedAndTheNextIsVerified) {
    ScratchDir dir;
    const Replays& r = Replays::get();
    struct Case {
        std::vector<std::string> limits;
        const char* reason;
    };
    for (const Case& k : {Case{{"--verify-seconds", "1"}, "needs more work to play through"},
                          Case{{"--verify-wall", "1.5"}, "took longer to play through"}}) {
        SCOPED_TRACE(k.reason);
        const std::string folder = dir.file(k.limits[0]);
        std::vector<std::string> args = k.limits;
        args.insert(args.end(), {"--workers", "1"});
        const TestDatabase db = database(folder);
        Hall hall(folder, args, db.db());
        httplib::Client c = hall.client();
        // Five hours of typing are a second of work or more.
        std::string slow = r.slow;
        for (int i = 2401; i <= 12000; ++i)
            slow +=
                std::to_string(5000 + i * 30000) + " a\n" + std::to_string(5100 + i * 30000) + " Backspace\n";
        const json v = verified(c, slow);
        EXPECT_EQ(v.value("status", ""), "refused");
        EXPECT_NE(v.value("reason", "").find(k.reason), std::string::npos) << v.dump();
        EXPECT_EQ(verified(c, r.ann).value("status", ""), "verified");
    }
}

TEST_P(HallServer, TheSameReplayTwiceIsOneEntryAndALyingCopyChangesNothing) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    Hall hall(dir.path(), {"--workers", "1"}, db.db());
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    const auto first = submit(c, r.kim_jo);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 202);
    ASSERT_EQ(verdict(c, id_of(first)).value("status", ""), "verified");
    // The same file again, and the same game with another date: the entry it is already.
    const auto again = submit(c, r.kim_jo);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    EXPECT_EQ(id_of(again), id_of(first));
    EXPECT_EQ(body_of(again).value("status", ""), "verified");
    const std::string redated =
        replace_once(r.kim_jo, "# date: 2026-01-01 12:00:03", "# date: 2027-02-02 10:00:00");
    EXPECT_EQ(id_of(submit(c, redated)), id_of(first));
    // The same keys with a better score in the header: refused, and the table is as it was.
    const json lie = verified(c, replace_once(r.kim_jo, "Kim 3240, Jo 3080", "Kim 3240, Jo 3280"));
    EXPECT_EQ(lie.value("status", ""), "refused");
    EXPECT_EQ(standings(table(c, "")), (Rows{"1 Kim 3240", "2 Jo 3080"}));
}

TEST_P(HallServer, FiftyClientsAtOnceLoseNothingAndRankEachEntryOnce) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    Hall hall(dir.path(), {"--rate", "1000"}, db.db());
    const Replays& r = Replays::get();
    const std::vector<std::string> others = r.others(50);
    std::vector<int64_t> ids(others.size());
    std::atomic<int> answered = 0;
    std::vector<std::thread> clients;
    for (size_t i = 0; i < others.size(); ++i) {
        clients.emplace_back([&, i] {
            httplib::Client c = hall.client();
            // Each sends its own replay and, like everyone, Pat's.
            const auto own = submit(c, others[i]);
            const auto shared = submit(c, r.pat2);
            if (own && own->status == 202 && shared && (shared->status == 202 || shared->status == 200))
                ++answered;
            ids[i] = id_of(own);
        });
    }
    for (std::thread& t : clients) t.join();
    EXPECT_EQ(answered, 50);
    httplib::Client c = hall.client();
    std::set<std::string> names;
    for (const int64_t id : ids) {
        const json v = verdict(c, id);
        EXPECT_EQ(v.value("status", ""), "verified") << v.dump();
        names.insert(v["players"][0].get<std::string>());
    }
    EXPECT_EQ(names.size(), 50U);
    // Each person once, Pat once among them.
    const json all = table(c, "?level=2&limit=100");
    std::multiset<std::string> ranked;
    for (const json& e : all["entries"]) ranked.insert(e["name"].get<std::string>());
    EXPECT_EQ(ranked.size(), 51U);
    EXPECT_EQ(ranked.count("Pat"), 1U);
    for (const std::string& n : names) EXPECT_EQ(ranked.count(n), 1U) << n;
}

// What was queued or being verified when the hall was killed is verified once after the restart.
TEST_P(HallServer, AKillAtAnyMomentLosesNoAcceptedReplayAndRanksNoneTwice) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    const Replays& r = Replays::get();
    const std::vector<std::string> others = r.others(8);
    std::vector<int64_t> ids;
    // On PostgreSQL the dead hall's lease is waited for: a short one.
    {
        Hall hall(dir.path(), {"--workers", "1", "--lease", "3"}, db.db());
        httplib::Client c = hall.client();
        ids.push_back(id_of(submit(c, r.slow)));
        for (const std::string& o : others) ids.push_back(id_of(submit(c, o)));
        // Killed while the slow one is in the verifier's hands.
        ASSERT_TRUE(db.says("SELECT count(*) FROM replays WHERE state = 'verifying'", "1"));
        EXPECT_EQ(hall.stop(SIGKILL), 128 + SIGKILL);
    }
    for (const int64_t id : ids) EXPECT_GT(id, 0);
    EXPECT_EQ(db.value("SELECT count(*) FROM replays WHERE state IN ('queued', 'verifying')"),
              std::to_string(ids.size()))
        << "everything answered was in the database";
    Hall again(dir.path(), {"--workers", "3", "--lease", "3"}, db.db());
    httplib::Client c = again.client();
    EXPECT_EQ(verdict(c, ids[0]).value("status", ""), "refused");
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(verdict(c, ids[i]).value("status", ""), "verified");
    EXPECT_EQ(db.value("SELECT attempts FROM replays WHERE id = " + std::to_string(ids[0])), "2");
    EXPECT_EQ(db.value("SELECT count(*) FROM entries"), std::to_string(others.size()));
    EXPECT_EQ(again.stop(SIGTERM), 0);
    if (db.engine() == Engine::sqlite) {
        EXPECT_EQ(db.value("PRAGMA integrity_check"), "ok");
    }
}

TEST_P(HallServer, SigtermFinishesTheReplayInHandKeepsTheQueueAndExitsZero) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    const Replays& r = Replays::get();
    std::vector<int64_t> ids;
    {
        Hall hall(dir.path(), {"--workers", "1"}, db.db());
        httplib::Client c = hall.client();
        ids.push_back(id_of(submit(c, r.slow)));
        for (const std::string& o : {r.pat2, r.ann, r.bo}) ids.push_back(id_of(submit(c, o)));
        ASSERT_TRUE(db.says("SELECT state FROM replays WHERE id = " + std::to_string(ids[0]), "verifying"));
        EXPECT_EQ(hall.stop(SIGTERM), 0);
        EXPECT_NE(hall.log().find("stopping on SIGTERM"), std::string::npos);
    }
    // The slow one was finished; what waited still waits.
    EXPECT_EQ(db.value("SELECT state FROM replays WHERE id = " + std::to_string(ids[0])), "refused");
    EXPECT_EQ(db.value("SELECT count(*) FROM replays WHERE state = 'queued'"), "3");
    Hall again(dir.path(), {}, db.db());
    httplib::Client c = again.client();
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(verdict(c, ids[i]).value("status", ""), "verified");
}

TEST_P(HallServer, UploadsOverTheRateAreRefusedWith429AndReadingIsNotLimited) {
    ScratchDir dir;
    const Replays& r = Replays::get();
    const TestDatabase db = database(dir.file("direct"));
    Hall hall(dir.file("direct"), {"--rate", "3"}, db.db());
    httplib::Client c = hall.client();
    for (int i = 0; i < 3; ++i) {
        const auto sent = submit(c, i == 0 ? r.pat2 : "not a replay\n");
        ASSERT_TRUE(sent);
        EXPECT_NE(sent->status, 429);
    }
    const auto over = submit(c, r.ann);
    ASSERT_TRUE(over);
    EXPECT_EQ(over->status, 429);
    const int wait = std::stoi(over->get_header_value("Retry-After"));
    EXPECT_GE(wait, 1);
    EXPECT_LE(wait, 60);
    EXPECT_NE(body_of(over).value("reason", "").find("too many uploads"), std::string::npos);
    for (int i = 0; i < 20; ++i) {
        const auto read = c.Get("/api/hall");
        ASSERT_TRUE(read);
        EXPECT_EQ(read->status, 200);
    }
    // A proxy's clients each have their own limit, when the hall is told to trust it; else the
    // header is the client's own word, and the peer's address counts.
    for (const bool trusted : {true, false}) {
        const std::string folder = dir.file(trusted ? "trusted" : "untrusted");
        const TestDatabase proxied_db = database(folder);
        Hall proxied(folder,
                     trusted ? std::vector<std::string>{"--rate", "1", "--trust-proxy"}
                             : std::vector<std::string>{"--rate", "1"},
                     proxied_db.db());
        httplib::Client p = proxied.client();
        const auto one =
            p.Post("/api/replays", {{"X-Forwarded-For", "127.0.0.9, 127.0.0.5"}}, "x\n", "text/plain");
        const auto two =
            p.Post("/api/replays", {{"X-Forwarded-For", "127.0.0.9, 127.0.0.6"}}, "x\n", "text/plain");
        ASSERT_TRUE(one && two);
        EXPECT_EQ(one->status, 400);
        EXPECT_EQ(two->status, trusted ? 400 : 429);
    }
}

TEST_P(HallServer, ServesTheGamesPageCompressedWithItsTypesAndCachingAndWatchLinks) {
    ScratchDir dir;
    const std::string page = dir.file("page");
    std::filesystem::create_directories(page);
    std::string script;
    for (int i = 0; i < 400; ++i) script += "console.log('the page, line " + std::to_string(i) + "');\n";
    std::ofstream(page + "/index.html") << "<!doctype html><title>Snapfit</title>\n" + script;
    std::ofstream(page + "/snapfit.js") << script;
    std::ofstream(page + "/snapfit.wasm") << std::string(5000, '\0') + "wasm";
    const TestDatabase db = database(dir.file("hall"));
    Hall hall(dir.file("hall"), {"--page", page}, db.db());
    httplib::Client c = hall.client();
    c.set_decompress(false);
    struct Case {
        const char* path;
        const char* type;
        bool zipped;
    };
    for (const Case& k : {Case{"/play/", "text/html; charset=utf-8", true},
                          Case{"/play/snapfit.js", "text/javascript; charset=utf-8", true},
                          Case{"/play/snapfit.wasm", "application/wasm", true}}) {
        SCOPED_TRACE(k.path);
        const auto plain = c.Get(k.path);
        const auto zipped = c.Get(k.path, {{"Accept-Encoding", "gzip, deflate, br"}});
        ASSERT_TRUE(plain && zipped);
        EXPECT_EQ(plain->status, 200);
        EXPECT_EQ(plain->get_header_value("Content-Type"), k.type);
        EXPECT_EQ(plain->get_header_value("Content-Encoding"), "");
        EXPECT_EQ(zipped->get_header_value("Content-Encoding"), k.zipped ? "gzip" : "");
        EXPECT_LT(zipped->body.size(), plain->body.size() / 2);
        EXPECT_EQ(plain->get_header_value("Cache-Control"), "no-cache");
        EXPECT_EQ(zipped->get_header_value("Vary"), "Accept-Encoding");
        const std::string etag = plain->get_header_value("ETag");
        ASSERT_FALSE(etag.empty());
        const auto unchanged = c.Get(k.path, {{"If-None-Match", etag}});
        ASSERT_TRUE(unchanged);
        EXPECT_EQ(unchanged->status, 304);
        EXPECT_TRUE(unchanged->body.empty());
    }
    // The page learns here that a hall serves it; nothing else of the folder is reachable.
    const auto info = c.Get("/play/hall.json");
    ASSERT_TRUE(info);
    EXPECT_EQ(body_of(info)["replays"], "/api/replays");
    for (const char* path : {"/play/../hall/hall.db", "/play/%2e%2e/hall/hall.db", "/play/missing.js"}) {
        const auto none = c.Get(path);
        ASSERT_TRUE(none);
        EXPECT_EQ(none->status, 404) << path;
    }
    httplib::Client s = hall.client();
    ASSERT_EQ(verified(s, Replays::get().pat2).value("status", ""), "verified");
    const auto html = s.Get("/");
    ASSERT_TRUE(html);
    EXPECT_NE(html->body.find("href=\"/play/?watch=/api/replays/1/file\">Watch<"), std::string::npos)
        << html->body;
}

// A table's ETag is its bytes' digest: an unchanged table costs a 304, on any server of the
// hall, and a changed one is sent again.
TEST_P(HallServer, AnUnchangedTableCostsA304OnAnyServerAndAChangedOneIsSentAgain) {
    ScratchDir dir;
    const TestDatabase db = database(dir.file("one"));
    Hall hall(dir.file("one"), {"--workers", "1"}, db.db());
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    ASSERT_EQ(verified(c, r.pat2).value("status", ""), "verified");
    // On PostgreSQL, a second server of the same hall.
    std::optional<Hall> other;
    if (GetParam() == Engine::postgres)
        other.emplace(dir.file("two"), std::vector<std::string>{"--workers", "0"}, db.db());
    std::map<std::string, std::string> etags;
    for (const char* path : {"/api/hall", "/api/hall?level=2&limit=5", "/", "/?level=2"}) {
        SCOPED_TRACE(path);
        const auto first = c.Get(path);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->status, 200);
        EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=0, s-maxage=5");
        const std::string etag = first->get_header_value("ETag");
        ASSERT_FALSE(etag.empty());
        etags[path] = etag;
        for (Hall* h : {&hall, other ? &*other : &hall}) {
            httplib::Client any = h->client();
            const auto again = any.Get(path, {{"If-None-Match", etag}});
            ASSERT_TRUE(again);
            EXPECT_EQ(again->status, 304);
            EXPECT_TRUE(again->body.empty());
        }
    }
    // Ann's game changes the table of all levels and level 3's, not level 2's.
    ASSERT_EQ(verified(c, r.ann).value("status", ""), "verified");
    for (const auto& [path, etag] : etags) {
        SCOPED_TRACE(path);
        const auto now = c.Get(path, {{"If-None-Match", etag}});
        ASSERT_TRUE(now);
        const bool changed = std::string(path).find("level=2") == std::string::npos;
        EXPECT_EQ(now->status, changed ? 200 : 304);
        EXPECT_EQ(now->get_header_value("ETag") != etag, changed);
    }
}

// The name of a sample of /metrics and its labels, as they stand: "name{labels}".
using Samples = std::map<std::string, double>;

// Reads Prometheus's text format, failing the test on a line that is not of it or a sample of
// a metric whose type was not given first.
Samples samples_of(const std::string& text) {
    Samples out;
    std::set<std::string> typed;
    const std::regex type(R"(# TYPE ([a-zA-Z_:][a-zA-Z0-9_:]*) (counter|gauge|histogram))");
    const std::regex help(R"(# HELP [a-zA-Z_:][a-zA-Z0-9_:]* .+)");
    const std::regex sample(
        R"(([a-zA-Z_:][a-zA-Z0-9_:]*)(\{[a-z_]+="[^"]*"(,[a-z_]+="[^"]*")*\})? ([-+0-9.eInf]+))");
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (std::regex_match(line, m, type)) {
            typed.insert(m[1]);
        } else if (std::regex_match(line, m, sample)) {
            std::string base = m[1];
            for (const char* suffix : {"_bucket", "_sum", "_count"})
                if (!typed.contains(base) && base.ends_with(suffix))
                    base.resize(base.size() - std::strlen(suffix));
            EXPECT_TRUE(typed.contains(base)) << line;
            out[m[1].str() + m[2].str()] = std::stod(m[4]);
        } else {
            EXPECT_TRUE(std::regex_match(line, help)) << line;
        }
    }
    return out;
}

TEST_P(HallServer, MetricsSayTheQueueTheVerdictsAndTheTimesInPrometheusFormat) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    Hall hall(dir.path(), {"--workers", "2"}, db.db());
    httplib::Client c = hall.client();
    const Replays& r = Replays::get();
    ASSERT_EQ(verified(c, r.pat2).value("status", ""), "verified");
    ASSERT_EQ(verified(c, replace_once(r.ann, "Ann 2320", "Ann 2330")).value("status", ""), "refused");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.Get("/api/hall"));
    // A verdict is recorded a moment before the worker counts it, and a request is counted a
    // moment after it is answered.
    Samples m;
    for (int i = 0; i < 500 && (m["snapfit_hall_verification_seconds_count"] < 2 ||
                                m["snapfit_hall_request_seconds_count{handler=\"table\"}"] < 3);
         ++i) {
        const auto got = c.Get("/metrics");
        ASSERT_TRUE(got);
        EXPECT_EQ(got->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
        m = samples_of(got->body);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(m["snapfit_hall_database_up"], 1);
    EXPECT_EQ(m["snapfit_hall_queue_length"], 0);
    EXPECT_EQ(m["snapfit_hall_replays{state=\"verified\"}"], 1);
    EXPECT_EQ(m["snapfit_hall_replays{state=\"refused\"}"], 1);
    EXPECT_EQ(m["snapfit_hall_entries"], 1);
    EXPECT_EQ(m["snapfit_hall_verifications_total{outcome=\"verified\"}"], 1);
    EXPECT_EQ(m["snapfit_hall_verifications_total{outcome=\"refused\"}"], 1);
    EXPECT_EQ(m["snapfit_hall_verification_seconds_count"], 2);
    EXPECT_GT(m["snapfit_hall_verification_seconds_sum"], 0);
    EXPECT_EQ(m["snapfit_hall_verification_seconds_bucket{le=\"+Inf\"}"], 2);
    EXPECT_EQ(m["snapfit_hall_requests_total{handler=\"submit\",code=\"202\"}"], 2);
    EXPECT_EQ(m["snapfit_hall_requests_total{handler=\"table\",code=\"200\"}"], 3);
    EXPECT_EQ(m["snapfit_hall_request_seconds_count{handler=\"table\"}"], 3);
    // Buckets count up to the whole, in the order of their bounds.
    std::map<double, double> buckets;
    const std::string bucket = "snapfit_hall_request_seconds_bucket{handler=\"table\",le=\"";
    for (const auto& [name, v] : m)
        if (name.starts_with(bucket)) {
            const std::string le = name.substr(bucket.size(), name.size() - bucket.size() - 2);
            buckets[le == "+Inf" ? HUGE_VAL : std::stod(le)] = v;
        }
    ASSERT_EQ(buckets.size(), 13U);
    EXPECT_EQ(buckets.rbegin()->second, 3);
    for (auto it = std::next(buckets.begin()); it != buckets.end(); ++it)
        EXPECT_GE(it->second, std::prev(it)->second) << it->first;
}

TEST_P(HallServer, AsksForTablesInWordsItUnderstands) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    Hall hall(dir.path(), {}, db.db());
    httplib::Client c = hall.client();
    for (const char* query :
         {"?level=4", "?level=x", "?limit=0", "?limit=101", "?after=3", "?after=1.2.3.4.5"}) {
        const auto r = c.Get(std::string("/api/hall") + query);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 400) << query;
        EXPECT_FALSE(body_of(r).value("reason", "").empty());
    }
    for (const char* path : {"/api/replays/0", "/api/replays/99", "/api/replays/x", "/api/replays/99/file"}) {
        const auto r = c.Get(path);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 404) << path;
    }
    const auto html = c.Get("/?level=9");
    ASSERT_TRUE(html);
    EXPECT_EQ(html->status, 400);
}

// snapfit --submit against a hall, and where none listens.
TEST_P(HallServer, SnapfitSubmitPrintsTheHallsVerdictAndSaysPlainlyWhenNoHallAnswers) {
    ScratchDir dir;
    const TestDatabase db = database(dir.file("hall"));
    Hall hall(dir.file("hall"), {}, db.db());
    const Replays& r = Replays::get();
    dir.write("pat.keys", r.pat2);
    dir.write("lie.keys", replace_once(r.pat2, "Pat 3240", "Pat 3250"));
    const std::vector<std::string> env = {"HOME=" + dir.path(), "XDG_DATA_HOME=", "XDG_CONFIG_HOME="};
    const auto ok = testing_support::run_program(
        SNAPFIT_LAUNCHER, {"--submit", dir.file("pat.keys"), "--hall", hall.url()}, dir.path(), env);
    EXPECT_EQ(ok.status, 0) << ok.err;
    EXPECT_NE(ok.out.find("verified by the hall: Pat 3240; You have a Champion Score!; level 2"),
              std::string::npos)
        << ok.out;
    EXPECT_NE(ok.out.find("Pat 3240: place 1 at level 2"), std::string::npos) << ok.out;
    EXPECT_NE(ok.err.find("the hall has the replay"), std::string::npos) << ok.err;
    // The hall named once in snapfit.conf.
    std::filesystem::create_directories(dir.file(".config/snapfit"));
    dir.write(".config/snapfit/snapfit.conf", "# the club's hall\nhall = " + hall.url() + "/\n");
    const auto lie =
        testing_support::run_program(SNAPFIT_LAUNCHER, {"--submit", dir.file("lie.keys")}, dir.path(), env);
    EXPECT_EQ(lie.status, 1) << lie.err;
    EXPECT_NE(lie.out.find("refused by the hall: the replay's header does not match"), std::string::npos)
        << lie.out;
    // A port nobody listens on: one this test held a moment ago.
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &size);
    ::close(sock);
    const std::string closed = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port));
    const auto none = testing_support::run_program(
        SNAPFIT_LAUNCHER, {"--submit", dir.file("pat.keys"), "--hall", closed}, dir.path(), env);
    EXPECT_EQ(none.status, 3);
    EXPECT_NE(none.err.find("cannot reach the hall at " + closed + " (nothing answers at that address)"),
              std::string::npos)
        << none.err;
    const auto nofile = testing_support::run_program(
        SNAPFIT_LAUNCHER, {"--submit", dir.file("none.keys"), "--hall", closed}, dir.path(), env);
    EXPECT_EQ(nofile.status, 2);
}

}  // namespace

namespace {

TEST_P(HallServer, SaysWhatIsWrongWithItsCommandLineAndWhereItCannotRun) {
    ScratchDir dir;
    const TestDatabase db = database(dir.file("running"));
    Hall running(dir.file("running"), {}, db.db());
    const TestDatabase other = database(dir.path());
    std::filesystem::create_directories(dir.file("empty"));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    std::vector<Case> cases = {
        {{"--listen", "nonsense"}, "--listen takes ADDR:PORT"},
        {{"--listen", "127.0.0.1:70000"}, "--listen takes ADDR:PORT"},
        {{"--workers", "-1"}, "--workers takes a number from 0 to 256"},
        {{"--lease", "0"}, "--lease takes whole seconds"},
        {{"--verify-wall", "-1"}, "--verify-wall takes seconds"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--page", dir.file("empty")}, "holds no built page"},
        {{"--listen", "127.0.0.1:" + std::to_string(running.port())}, "cannot listen on 127.0.0.1:"},
    };
    // A password never stands in a URL (nor is it shown back); nothing answers in a folder
    // without a server's socket.
    const std::string secret = "hunter2-secret";
    const std::string& folder = dir.path();
    const std::vector<Case> engine_cases =
        GetParam() == Engine::sqlite
            ? std::vector<Case>{{{"--db", running.db()}, "another snapfit-hall is using"},
                                {{"--worker"}, "--worker needs a PostgreSQL database"},
                                {{"--workers", "0"}, "--workers 0 needs a PostgreSQL database"}}
            : std::vector<Case>{
                  {{"--db", "postgresql://snapfit:" + secret + "@/hall?host=" + folder}, "holds a password"},
                  {{"--db", "postgresql://snapfit@/hall?host=" + folder + "&password=" + secret},
                   "holds a password"},
                  {{"--db", "postgresql://snapfit@/hall?host=" + folder + "&sslpassword=" + secret},
                   "holds a password"},
                  {{"--db", "postgresql://snapfit@/hall?host=" + folder}, "cannot connect to the database"},
                  {{"--worker", "--workers", "0"}, "a --worker verifies"},
                  {{"--worker", "--page", dir.file("empty")}, "a --worker serves no page"}};
    cases.insert(cases.end(), engine_cases.begin(), engine_cases.end());
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (std::find(args.begin(), args.end(), "--db") == args.end())
            args.insert(args.end(), {"--db", other.db()});
        const auto r = testing_support::run_program(SNAPFIT_HALL, args, dir.path(), {"TMPDIR=" + dir.path()});
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ((r.out + r.err).find(secret), std::string::npos) << r.err;
    }
    const auto help = testing_support::run_program(SNAPFIT_HALL, {"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--verify-seconds"), std::string::npos);
}

}  // namespace

namespace {

// A replay whose verification never ends in a verdict (the hall is killed each time) is given up
// after three tries, not tried for ever; the next one is verified.
TEST_P(HallServer, AReplayThatTheHallDiesWithThreeTimesIsRefused) {
    ScratchDir dir;
    const TestDatabase db = database(dir.path());
    const Replays& r = Replays::get();
    int64_t slow = 0;
    int64_t next = 0;
    // On PostgreSQL each new hall waits for the dead one's lease to run out: a short one.
    const std::vector<std::string> args = {"--workers", "1", "--lease", "2"};
    for (int attempt = 1; attempt <= 3; ++attempt) {
        Hall hall(dir.path(), args, db.db());
        if (attempt == 1) {
            httplib::Client c = hall.client();
            slow = id_of(submit(c, r.slow));
            next = id_of(submit(c, r.ann));
        }
        const std::string attempts =
            "SELECT attempts FROM replays WHERE state = 'verifying' AND id = " + std::to_string(slow);
        ASSERT_TRUE(db.says(attempts, std::to_string(attempt)));
        EXPECT_EQ(hall.stop(SIGKILL), 128 + SIGKILL);
    }
    Hall hall(dir.path(), args, db.db());
    httplib::Client c = hall.client();
    const json v = verdict(c, slow);
    EXPECT_EQ(v.value("status", ""), "refused");
    EXPECT_NE(v.value("reason", "").find("3 tries ended without a verdict"), std::string::npos) << v.dump();
    EXPECT_EQ(verdict(c, next).value("status", ""), "verified");
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, HallServer, testing::Values(Engine::sqlite, Engine::postgres),
                         hall_test::engine_name);
