// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The hall's SQLite store on a real file: its schema made and kept, the queue's leases, a game
// ranked once, the tables in the game's order and their pages.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "hall/results.h"
#include "hall/sqlite_store.h"
#include "tests/support/run_program.h"

namespace {

using namespace hall;
using testing_support::ScratchDir;

std::unique_ptr<Store> open(const std::string& path) {
    std::string error;
    auto s = open_sqlite_store(path, error);
    EXPECT_TRUE(s) << error;
    return s;
}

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

TEST(HallStore, MakesItsSchemaOnceAndRefusesAFileItCannotOwn) {
    ScratchDir dir;
    const std::string path = dir.file("hall.db");
    {
        auto s = open(path);
        ASSERT_TRUE(s);
        EXPECT_TRUE(s->accept(submission("a")).fresh);
        // A second hall on the same file while the first has it.
        std::string error;
        EXPECT_FALSE(open_sqlite_store(path, error));
        EXPECT_NE(error.find("another snapfit-hall is using"), std::string::npos) << error;
    }
    {
        auto s = open(path);
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->accept(submission("a")).fresh) << "kept across a restart";
    }
    // A newer hall's file, and a file of something else.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "INSERT INTO hall_schema VALUES (99, 0)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    sqlite3_open(dir.file("other.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    for (const auto& [file, says] : {std::pair{path, "made by a newer snapfit-hall"},
                                     std::pair{dir.file("other.db"), "a database of something else"}}) {
        std::string error;
        EXPECT_FALSE(open_sqlite_store(file, error));
        EXPECT_NE(error.find(says), std::string::npos) << error;
    }
    EXPECT_EQ(sqlite_schema_version(), 1);
}

TEST(HallStore, TheSameKeysAndClaimsAreOneReplayAndOtherClaimsAnother) {
    ScratchDir dir;
    auto s = open(dir.file("hall.db"));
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

TEST(HallStore, TheQueueGoesInOrderLeasesOnceAndFinishesOnce) {
    ScratchDir dir;
    const std::string path = dir.file("hall.db");
    auto s = open(path);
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
    // A restart: the leases of the hall that was are void, and what they held waits again.
    s.reset();
    s = open(path);
    const auto again = s->take_job("w1", 8000, 5000);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->id, 2);
}

TEST(HallStore, AGameIsRankedOnceWhateverCopiesOfItAreVerified) {
    ScratchDir dir;
    auto s = open(dir.file("hall.db"));
    s->accept(submission("same keys", "one header"));
    s->accept(submission("same keys", "another header"));
    verify_next(*s, scores(2, {{"Pat", 3240}}));
    verify_next(*s, scores(2, {{"Pat", 3240}}));
    EXPECT_EQ(s->counts().entries, 1);
    EXPECT_EQ(s->counts().verified, 2);
}

TEST(HallStore, TablesStandInTheGamesOrderAndPageOnFromACursor) {
    ScratchDir dir;
    auto s = open(dir.file("hall.db"));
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

TEST(HallStore, ARefusalKeepsItsReasonAndRanksNothing) {
    ScratchDir dir;
    auto s = open(dir.file("hall.db"));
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

}  // namespace
