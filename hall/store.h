// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall's storage, behind one narrow interface: the replays it took (each with its state in
// the queue and, once verified, the results the hall computed) and the entries of its tables.
// An engine implements it whole (SQLite: sqlite_store.h, PostgreSQL: postgres_store.h); nothing
// else in the hall knows SQL. Every call that changes something has committed before it returns.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace hall {

// The database could not do what was asked (it is gone, full, locked for too long). The
// server answers 503 and the workers try again later; nothing was changed.
class StoreError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

enum class State { queued, verifying, verified, refused };
const char* state_name(State s);
// The state of a name state_name gave; queued for any other.
State state_named(const std::string& name);

// What the hall's own replay of a file gave.
struct PlayerResult {
    std::string name;
    bool human = false;
    int score = 0;
    int seconds_left = 0;
};
struct MatchResult {
    std::vector<PlayerResult> players;
    std::string result;  // the message as the game showed it; empty when none showed
    std::string winner;  // two players: the winner's name; empty for one player or a tie
    uint64_t length_ms = 0;
};
struct Results {
    int level = 0;
    std::vector<MatchResult> matches;
};

// A replay as it is taken: the file and what its header says (shown until it is verified).
struct Submission {
    std::string keys_hash;    // of the keys and the start ticks: one game, whatever its header says
    std::string claims_hash;  // of what the header says the game gave
    std::string file;
    int level = 0;
    std::vector<std::string> players;
    int64_t received_ms = 0;  // Unix time
};

struct Accepted {
    int64_t id = 0;
    bool fresh = false;  // false: the same replay was taken before, as this id
};

struct ReplayRecord {
    int64_t id = 0;
    State state = State::queued;
    int64_t received_ms = 0;
    int level = 0;
    std::vector<std::string> players;  // the header's until verified, then the game's
    std::string reason;                // refused: why
    std::optional<Results> results;    // verified or refused after a replay: what the game gave
};

// A replay taken from the queue for verification, leased to one worker until lease_until.
struct Job {
    int64_t id = 0;
    std::string file;
    int attempt = 1;  // 1 the first time; more after verifiers died with it
    std::string owner;
};

struct Outcome {
    bool verified = false;
    std::string reason;              // when refused
    std::optional<Results> results;  // when the game played it to the end
    // The hall, not the replay, failed (no folder, no process could be made): nothing is
    // recorded, and the replay is taken again when its lease runs out.
    bool hall_failed = false;
};

// One line of a table: a person's score in one match of a verified replay.
struct Entry {
    int64_t replay_id = 0;
    int match_no = 1;   // 1, 2, ...: the match within the replay
    int player_no = 1;  // 1 or 2: the player in the match
    std::string name;
    int score = 0;
    std::string rating;  // one player: "Champion" ...; two: "winner", "second" or "tie"
    std::string result;  // the match's result message as the game showed it
    int level = 0;
    uint64_t length_ms = 0;
    int64_t received_ms = 0;
};

// Where a page of a table ends: the last entry's place in the game's order.
struct Cursor {
    int score = 0;
    int64_t replay_id = 0;
    int match_no = 0;
    int player_no = 0;
};
std::string cursor_text(const Cursor& c);
// False when the text is no cursor.
bool parse_cursor(const std::string& text, Cursor& out);

struct TablePage {
    std::vector<Entry> entries;
    int64_t first_place = 1;     // the place of entries[0]
    std::optional<Cursor> next;  // more follow after this page
};

// An entry with its places: in its level's table and over all levels.
struct PlacedEntry {
    Entry entry;
    int64_t level_place = 0;
    int64_t place = 0;
};

// Tells a process's workers that another process may have queued a replay.
class QueueWatch {
  public:
    virtual ~QueueWatch() = default;
    // Waits up to timeout_ms; true when a replay was queued meanwhile, or when the watch lost
    // track (the database went away and came back) and the queue is worth a look.
    virtual bool wait(int timeout_ms) = 0;
};

struct Counts {
    int64_t queued = 0;  // waiting or being verified
    int64_t verified = 0;
    int64_t refused = 0;
    int64_t entries = 0;
};

// Why an engine will not bring a database of schema version (0: none) forward to newest
// (others: it has tables of something else); empty when it may. where names the database.
std::string schema_refusal(const std::string& where, int version, int newest, bool others);

class Store {
  public:
    virtual ~Store() = default;

    // Takes a replay into the queue, or finds the same one taken before (the same keys and the
    // same header's claims). Durable on return.
    virtual Accepted accept(const Submission& s) = 0;
    virtual std::optional<ReplayRecord> replay(int64_t id) = 0;
    virtual std::optional<std::string> replay_file(int64_t id) = 0;

    // The oldest replay waiting (or whose lease ran out), leased to owner until now + lease_ms.
    virtual std::optional<Job> take_job(const std::string& owner, int64_t now_ms, int64_t lease_ms) = 0;
    // Records a job's outcome and ranks its entries, in one transaction, if the job's lease is
    // still the owner's; false (and nothing changed) when another worker has it now. A game is
    // ranked once: entries of keys already ranked are left out.
    virtual bool finish_job(const Job& job, const Outcome& outcome, const std::vector<Entry>& entries,
                            int64_t now_ms) = 0;
    // Extends a job's lease to now + lease_ms while it is still the owner's; false when it is not.
    virtual bool renew_job(const Job& job, int64_t now_ms, int64_t lease_ms) = 0;
    // A watch on the replays other processes queue; none where only one process uses the
    // database (it wakes its own workers).
    virtual std::unique_ptr<QueueWatch> watch_queue() { return nullptr; }

    // A table in the game's order (score, then the earlier replay, match and player first):
    // one level's, or all levels' without one. limit entries from the start or after a cursor.
    virtual TablePage table(std::optional<int> level, int limit, const std::optional<Cursor>& after) = 0;
    // The entries a replay ranked, with their places now.
    virtual std::vector<PlacedEntry> entries_of(int64_t replay_id) = 0;
    virtual Counts counts() = 0;
    // Whether the database answers.
    virtual bool healthy(std::string& error) = 0;
};

}  // namespace hall
