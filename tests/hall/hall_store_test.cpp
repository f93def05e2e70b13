// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The hall's store on each engine, a real SQLite file and a real PostgreSQL database: its schema
// made, kept and migrated, the queue's leases, a game ranked once however many take it at once,
// the tables in the game's order and their pages.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "hall/postgres_store.h"
#include "hall/results.h"
#include "hall/sqlite_store.h"
#include "tests/hall/test_database.h"
#include "tests/support/run_program.h"

namespace {

using namespace hall;
using hall_test::Engine;
using hall_test::TestDatabase;
using testing_support::ScratchDir;

std::unique_ptr<Store> open_store(const TestDatabase& db, std::string& error, int up_to_version = 0) {
    return db.engine() == Engine::sqlite ? open_sqlite_store(db.db(), error, up_to_version)
                                         : open_postgres_store(db.db(), error, up_to_version);
}

std::unique_ptr<Store> open(const TestDatabase& db) {
    std::string error;
    auto s = open_store(db, error);
    EXPECT_TRUE(s) << error;
    return s;
}

class HallStore : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override { SKIP_WITHOUT_ENGINE(GetParam()); }
    // A new database of the test's engine.
    TestDatabase database(const std::string& folder) const { return TestDatabase(GetParam(), folder); }
    ScratchDir dir;
};

Submission submission(const std::string& keys, const std::string& claims = "claims", int level = 2) {
    Submission s;
    s.keys_hash = keys;
    s.claims_hash = claims;
    s.file = "# Snapfit replay: " + keys + "\n";
    s.level = level;
    s.players = {"Pat"};
    s.received_ms = 1000;
    return s;
}

// A verified outcome of one match, a person per score.
Outcome scores(int level, std::vector<std::pair<std::string, int>> players) {
    MatchResult m;
    for (const auto& [name, score] : players) m.players.push_back({name, true, score, score / 20 - 1});
    m.result = players.size() == 1 ? "You have a Champion Score!" : "You finished the game the fastest!";
    if (players.size() > 1) m.winner = players[0].first;
    m.length_ms = 60000;
    return {true, {}, Results{level, {m}}};
}

// Takes the next job and records the outcome; the replay's id.
int64_t verify_next(Store& s, const Outcome& o) {
    const auto job = s.take_job("test", 1000, 60000);
    EXPECT_TRUE(job);
    if (!job) return 0;
    EXPECT_TRUE(s.finish_job(
        *job, o, o.results ? ranked_entries(job->id, *o.results, 0) : std::vector<Entry>{}, 2000));
    return job->id;
}

std::vector<std::string> names(const TablePage& p) {
    std::vector<std::string> out;
    for (const Entry& e : p.entries) out.push_back(e.name);
    return out;
}

TEST_P(HallStore, MakesItsSchemaOnceAndRefusesADatabaseItCannotOwn) {
    const TestDatabase db = database(dir.path());
    {
        auto s = open(db);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->accept(submission("a")).fresh);
        // A second hall on the same database while the first has it: one SQLite file is one
        // hall's, a PostgreSQL database is shared.
        std::string error;
        auto second = open_store(db, error);
        if (GetParam() == Engine::sqlite) {
            EXPECT_FALSE(second);
            EXPECT_NE(error.find("another snapfit-hall is using"), std::string::npos) << error;
        } else {
            ASSERT_TRUE(second) << error;
            EXPECT_FALSE(second->accept(submission("a")).fresh) << "the first one's replay";
        }
    }
    {
        auto s = open(db);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->accept(submission("a")).fresh) << "kept across a restart";
    }
    EXPECT_EQ(db.value("SELECT count(*) || ' ' || max(version) FROM hall_schema"), "2 2");
    // A newer hall's database, and a database of something else.
    db.exec("INSERT INTO hall_schema VALUES (99, 0)");
    std::filesystem::create_directories(dir.file("other"));
    const TestDatabase other = database(dir.file("other"));
    other.exec("CREATE TABLE t (x INTEGER)");
    for (const auto& [where, says] : {std::pair{&db, "made by a newer snapfit-hall"},
                                      std::pair{&other, "a database of something else"}}) {
        std::string error;
        EXPECT_FALSE(open_store(*where, error));
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
}

// A database of the first version is brought forward, its replays kept.
TEST_P(HallStore, BringsAnOlderSchemaForwardKeepingWhatItHolds) {
    const TestDatabase db = database(dir.path());
    const std::string index = GetParam() == Engine::sqlite
                                  ? "SELECT count(*) FROM sqlite_master WHERE name = 'replays_state'"
                                  : "SELECT count(*) FROM pg_indexes WHERE indexname = 'replays_state'";
    {
        std::string error;
        auto old = open_store(db, error, 1);
        ASSERT_TRUE(old) << error;
        old->accept(submission("a"));
    }
    EXPECT_EQ(db.value("SELECT max(version) FROM hall_schema"), "1");
    EXPECT_EQ(db.value(index), "0");
    auto s = open(db);
    ASSERT_TRUE(s);
    EXPECT_EQ(db.value("SELECT max(version) FROM hall_schema"), "2");
    EXPECT_EQ(db.value(index), "1");
    EXPECT_FALSE(s->accept(submission("a")).fresh);
}

// Halls that start at once on a new PostgreSQL database: one makes the schema, the others wait
// for it and find it made.
TEST(HallStorePostgres, HallsStartingAtOnceMigrateOnce) {
    SKIP_WITHOUT_ENGINE(Engine::postgres);
    ScratchDir dir;
    const TestDatabase db(Engine::postgres, dir.path());
    std::vector<std::thread> halls;
    std::atomic<int> opened = 0;
    std::vector<std::string> errors(8);
    for (size_t i = 0; i < errors.size(); ++i)
        halls.emplace_back([&, i] {
            if (open_store(db, errors[i])) ++opened;
        });
    for (std::thread& t : halls) t.join();
    EXPECT_EQ(opened, 8) << errors[0] << errors[1];
    EXPECT_EQ(db.value("SELECT count(*) FROM hall_schema"), "2");
}

TEST_P(HallStore, TheSameKeysAndClaimsAreOneReplayAndOtherClaimsAnother) {
    auto s = open(database(dir.path()));
    const Accepted first = s->accept(submission("k", "c"));
    EXPECT_TRUE(first.fresh);
    EXPECT_EQ(s->accept(submission("k", "c")).id, first.id);
    EXPECT_FALSE(s->accept(submission("k", "c")).fresh);
    const Accepted other = s->accept(submission("k", "lies"));
    EXPECT_TRUE(other.fresh);
    EXPECT_NE(other.id, first.id);
    EXPECT_EQ(*s->replay_file(first.id), "# Snapfit replay: k\n");
    EXPECT_EQ(s->replay(first.id)->state, State::queued);
}

TEST_P(HallStore, TheQueueGoesInOrderLeasesOnceAndFinishesOnce) {
    const TestDatabase db = database(dir.path());
    auto s = open(db);
    for (const char* k : {"a", "b", "c"}) s->accept(submission(k));
    const auto a = s->take_job("w1", 1000, 5000);
    const auto b = s->take_job("w2", 1000, 100000);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->id, 1);
    EXPECT_EQ(b->id, 2);
    EXPECT_EQ(s->replay(1)->state, State::verifying);
    // w1's lease runs out; another worker takes the replay, and w1's late verdict changes nothing.
    const auto retaken = s->take_job("w3", 7000, 5000);
    ASSERT_TRUE(retaken);
    EXPECT_EQ(retaken->id, 1);
    EXPECT_EQ(retaken->attempt, 2);
    const Outcome pat = scores(2, {{"Pat", 3240}});
    EXPECT_FALSE(s->finish_job(*a, pat, ranked_entries(1, *pat.results, 0), 8000));
    EXPECT_TRUE(s->finish_job(*retaken, pat, ranked_entries(1, *pat.results, 0), 8000));
    EXPECT_FALSE(s->finish_job(*retaken, pat, ranked_entries(1, *pat.results, 0), 8000)) << "finished once";
    EXPECT_EQ(s->replay(1)->state, State::verified);
    EXPECT_EQ(s->counts().entries, 1);
    const auto c = s->take_job("w1", 8000, 5000);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->id, 3);
    EXPECT_FALSE(s->take_job("w1", 8000, 5000)) << "b is leased, c taken";
    Outcome refused = pat;
    refused.verified = false;
    refused.reason = "no";
    EXPECT_TRUE(s->finish_job(*c, refused, {}, 9000));
    // b's lease, renewed while its worker plays it; a's is no one's now.
    EXPECT_TRUE(s->renew_job(*b, 90000, 100000));
    EXPECT_FALSE(s->renew_job(*a, 90000, 100000));
    EXPECT_FALSE(s->take_job("w1", 150000, 5000)) << "b's lease runs to 190000";
    // A restart. A SQLite file is one hall's: the leases of the hall that was are void, and
    // what they held waits again. On PostgreSQL another hall's worker may be playing b still:
    // it waits for its lease to run out.
    s.reset();
    s = open(db);
    if (GetParam() == Engine::postgres) {
        EXPECT_FALSE(s->take_job("w1", 150000, 5000));
    }
    const auto again = s->take_job("w1", 190001, 5000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, 2);
}

TEST_P(HallStore, AGameIsRankedOnceWhateverCopiesOfItAreVerified) {
    auto s = open(database(dir.path()));
    s->accept(submission("same keys", "one header"));
    s->accept(submission("same keys", "another header"));
    verify_next(*s, scores(2, {{"Pat", 3240}}));
    verify_next(*s, scores(2, {{"Pat", 3240}}));
    EXPECT_EQ(s->counts().entries, 1);
    EXPECT_EQ(s->counts().verified, 2);
}

TEST_P(HallStore, TablesStandInTheGamesOrderAndPageOnFromACursor) {
    auto s = open(database(dir.path()));
    // Received in this order; equal scores keep it, and within a match player 1 comes first.
    const std::vector<Outcome> games = {
        scores(2, {{"Ann", 2000}}), scores(3, {{"Bo", 3000}}),  scores(2, {{"Cy", 3000}, {"Di", 2000}}),
        scores(2, {{"Ed", 3000}}),  scores(3, {{"Fay", 1000}}),
    };
    for (size_t i = 0; i < games.size(); ++i)
        s->accept(submission(std::string(1, static_cast<char>('a' + i))));
    for (const Outcome& g : games) verify_next(*s, g);
    EXPECT_EQ(names(s->table(std::nullopt, 10, std::nullopt)),
              (std::vector<std::string>{"Bo", "Cy", "Ed", "Ann", "Di", "Fay"}));
    EXPECT_EQ(names(s->table(2, 10, std::nullopt)), (std::vector<std::string>{"Cy", "Ed", "Ann", "Di"}));
    EXPECT_EQ(names(s->table(3, 10, std::nullopt)), (std::vector<std::string>{"Bo", "Fay"}));
    EXPECT_TRUE(s->table(1, 10, std::nullopt).entries.empty());
    // Pages of two over all levels.
    std::vector<std::string> seen;
    std::vector<int64_t> firsts;
    std::optional<Cursor> after;
    do {
        const TablePage p = s->table(std::nullopt, 2, after);
        for (const std::string& n : names(p)) seen.push_back(n);
        firsts.push_back(p.first_place);
        after = p.next;
        if (after) {
            Cursor back;
            ASSERT_TRUE(parse_cursor(cursor_text(*after), back));
            EXPECT_EQ(cursor_text(back), cursor_text(*after));
        }
    } while (after);
    EXPECT_EQ(seen, (std::vector<std::string>{"Bo", "Cy", "Ed", "Ann", "Di", "Fay"}));
    EXPECT_EQ(firsts, (std::vector<int64_t>{1, 3, 5}));
    // A replay's entries with their places.
    const std::vector<PlacedEntry> cy_di = s->entries_of(3);
    ASSERT_EQ(cy_di.size(), 2U);
    EXPECT_EQ(cy_di[0].entry.name, "Cy");
    EXPECT_EQ(cy_di[0].place, 2);
    EXPECT_EQ(cy_di[0].level_place, 1);
    EXPECT_EQ(cy_di[1].entry.rating, "second");
    EXPECT_EQ(cy_di[1].place, 5);
    EXPECT_EQ(cy_di[1].level_place, 4);
}

TEST_P(HallStore, ARefusalKeepsItsReasonAndRanksNothing) {
    auto s = open(database(dir.path()));
    s->accept(submission("a"));
    Outcome lie = scores(2, {{"Pat", 3240}});
    lie.verified = false;
    lie.reason = "the header says otherwise";
    verify_next(*s, lie);
    const auto r = s->replay(1);
    EXPECT_EQ(r->state, State::refused);
    EXPECT_EQ(r->reason, "the header says otherwise");
    EXPECT_TRUE(r->results);
    EXPECT_EQ(s->counts().entries, 0);
    EXPECT_EQ(s->counts().refused, 1);
}

// Workers on several halls at once: each replay is taken by one of them, and ranked once; the
// same replay sent to every hall at once is one replay.
TEST_P(HallStore, WorkersAtOnceTakeEachReplayOnceAndHallsAtOnceTakeAReplayOnce) {
    const TestDatabase db = database(dir.path());
    // One store for SQLite (a file is one hall's), one a thread on PostgreSQL, as halls are.
    std::vector<std::unique_ptr<Store>> stores;
    for (int i = 0; i < (GetParam() == Engine::sqlite ? 1 : 6); ++i) stores.push_back(open(db));
    const auto store = [&](size_t i) -> Store& { return *stores[i % stores.size()]; };
    constexpr int replays = 120;
    std::atomic<int> fresh = 0;
    std::vector<std::thread> threads;
    for (size_t t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < replays; ++i)
                if (store(t).accept(submission("k" + std::to_string(i))).fresh) ++fresh;
        });
    for (std::thread& t : threads) t.join();
    threads.clear();
    EXPECT_EQ(fresh, replays);
    std::vector<std::vector<int64_t>> taken(6);
    for (size_t t = 0; t < 6; ++t)
        threads.emplace_back([&, t] {
            while (auto job = store(t).take_job("w" + std::to_string(t), 1000, 60000)) {
                taken[t].push_back(job->id);
                const Outcome o = scores(2, {{"P" + std::to_string(job->id), 100}});
                store(t).finish_job(*job, o, ranked_entries(job->id, *o.results, 0), 2000);
            }
        });
    for (std::thread& t : threads) t.join();
    std::multiset<int64_t> all;
    for (const auto& ids : taken) all.insert(ids.begin(), ids.end());
    EXPECT_EQ(all.size(), static_cast<size_t>(replays));
    for (const int64_t id : all) EXPECT_EQ(all.count(id), 1U) << id;
    EXPECT_EQ(store(0).counts().verified, replays);
    EXPECT_EQ(store(0).counts().entries, replays);
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, HallStore, testing::Values(Engine::sqlite, Engine::postgres),
                         hall_test::engine_name);
