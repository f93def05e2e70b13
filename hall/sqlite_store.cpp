// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <utility>

#include "hall/results.h"

namespace hall {

namespace {

using nlohmann::json;

// The schema, one step a version; a database is brought forward through each step it lacks, in
// one transaction each. A step, once released, never changes: a new one follows it.
struct Migration {
    // migrate compares this with the version a file has reached and with up_to, and records it in
    // hall_schema once the step has run.
    int version;
    // May hold several statements, since Connection::exec runs them all.
    const char* sql;
};
// Kept in ascending order of version, because migrate walks the array from front to back and a
// later step builds on the tables of an earlier one.
const Migration migrations[] = {
    {1, R"sql(
CREATE TABLE hall_schema (version INTEGER NOT NULL, applied_ms INTEGER NOT NULL);
CREATE TABLE replays (
  id INTEGER PRIMARY KEY,
  keys_hash TEXT NOT NULL,
  claims_hash TEXT NOT NULL,
  received_ms INTEGER NOT NULL,
  level INTEGER NOT NULL,
  players TEXT NOT NULL,
  file BLOB NOT NULL,
  state TEXT NOT NULL CHECK (state IN ('queued', 'verifying', 'verified', 'refused')),
  lease_owner TEXT,
  lease_until INTEGER,
  attempts INTEGER NOT NULL DEFAULT 0,
  reason TEXT,
  results TEXT,
  finished_ms INTEGER,
  UNIQUE (keys_hash, claims_hash)
);
CREATE INDEX replays_waiting ON replays (id) WHERE state IN ('queued', 'verifying');
-- standing is minus the score, so that one ascending index holds the game's order (the best
-- score first, then the earlier replay, match and player) and a page starts with a seek.
CREATE TABLE entries (
  replay_id INTEGER NOT NULL REFERENCES replays (id),
  keys_hash TEXT NOT NULL,
  match_no INTEGER NOT NULL,
  player_no INTEGER NOT NULL,
  name TEXT NOT NULL,
  score INTEGER NOT NULL,
  standing INTEGER NOT NULL,
  rating TEXT NOT NULL,
  result TEXT NOT NULL,
  level INTEGER NOT NULL,
  length_ms INTEGER NOT NULL,
  received_ms INTEGER NOT NULL,
  PRIMARY KEY (replay_id, match_no, player_no),
  UNIQUE (keys_hash, match_no, player_no)
);
CREATE INDEX entries_all ON entries (standing, replay_id, match_no, player_no);
CREATE INDEX entries_level ON entries (level, standing, replay_id, match_no, player_no);
)sql"},
    // The counts of /metrics.
    {2, "CREATE INDEX replays_state ON replays (state);"},
};
// Has to equal the version of the last step above: it is the default target of open_sqlite_store,
// so a step numbered higher would not be run.
constexpr int newest_version = 2;

class Connection;

// A prepared statement, reset when it goes out of use.
class Statement {
  public:
    // Borrows both pointers. The Connection owns the statement and finalizes it; this object only
    // resets it, so it must not outlive its Connection.
    Statement(sqlite3* db, sqlite3_stmt* s) : db_(db), s_(s) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // The source is left with no statement, so that its destructor does not reset the one that now
    // belongs to the new object.
    Statement(Statement&& other) noexcept : db_(other.db_), s_(std::exchange(other.s_, nullptr)) {}
    Statement& operator=(Statement&&) = delete;
    ~Statement() {
        if (s_ == nullptr) return;
        // The reset ends the statement's read or write, which would otherwise keep its hold on the
        // database. Its return value only repeats an error that step() has already thrown.
        sqlite3_reset(s_);
        // The cached statement is used again by later calls. With its bindings cleared, a
        // parameter that a caller leaves out reads as NULL and not as the last call's value, and
        // the copy of a large replay file is freed.
        sqlite3_clear_bindings(s_);
    }
    // Parameters are numbered from 1, while the columns read below are numbered from 0. The binds
    // return the statement so that they chain; they have to come before the first step().
    Statement& bind(int i, int64_t v) {
        check(sqlite3_bind_int64(s_, i, v));
        return *this;
    }
    Statement& bind(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so v may be a temporary that is gone
        // before step() runs.
        check(sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind_blob(int i, const std::string& v) {
        check(sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT));
        return *this;
    }
    Statement& bind_null(int i) {
        check(sqlite3_bind_null(s_, i));
        return *this;
    }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(s_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(std::string("the database: ") + sqlite3_errmsg(db_));
    }
    // A NULL column reads as 0 here.
    int64_t integer(int col) const { return sqlite3_column_int64(s_, col); }
    std::string text(int col) const {
        // Read as a blob, so that the one method serves both TEXT and BLOB columns, with zero
        // bytes inside kept. SQLite gives a null pointer for NULL and for an empty blob alike, and
        // both become an empty string; null() tells them apart. The bytes are copied because
        // SQLite's own are valid only until the next step or reset.
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s_, col));
        return p == nullptr ? std::string()
                            : std::string(p, static_cast<size_t>(sqlite3_column_bytes(s_, col)));
    }
    bool null(int col) const { return sqlite3_column_type(s_, col) == SQLITE_NULL; }

  private:
    void check(int rc) {
        if (rc != SQLITE_OK) throw StoreError(std::string("the database: ") + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    sqlite3_stmt* s_;
};

// One database handle with the statements prepared on it. It does no locking of its own: one
// thread at a time may use it, which SqliteStore::Lease sees to.
class Connection {
  public:
    explicit Connection(sqlite3* db) : db_(db) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        // The statements go first: sqlite3_close refuses to close a handle that still has
        // unfinalized ones. Closing a null handle, as after a failed open, does nothing.
        for (auto& [sql, s] : statements_) sqlite3_finalize(s);
        sqlite3_close(db_);
    }
    sqlite3* db() const { return db_; }

    // The statement for sql (a literal: prepared once per connection).
    Statement prepare(const char* sql) {
        // Two live Statements for the same literal would share one sqlite3_stmt, and the first to
        // go would reset the other. Callers therefore let one go before asking for the same sql
        // again, as the loop in finish_job does.
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            sqlite3_stmt* s = nullptr;
            // The persistent flag tells SQLite that the statement will be kept for long. A failure
            // throws before anything is put in the map, so a later call tries afresh.
            if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK)
                throw StoreError(std::string("the database: ") + sqlite3_errmsg(db_));
            it = statements_.emplace(sql, s).first;
        }
        return Statement(db_, it->second);
    }

    void exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The message is copied into a string before it is freed, as the exception needs it
            // afterwards.
            const std::string text = message != nullptr ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            throw StoreError("the database: " + text);
        }
    }

  private:
    sqlite3* db_;
    // Keyed by the literal's address, not its text. A buffer refilled with other sql would find
    // the old statement, so only string literals may be passed to prepare.
    std::map<const char*, sqlite3_stmt*> statements_;
};

// BEGIN IMMEDIATE ... COMMIT, rolled back when left by an exception.
class Transaction {
  public:
    // IMMEDIATE takes the write lock at once, before the first read. What a method reads therefore
    // still holds when it writes, and a wait for another writer comes here and not halfway
    // through.
    explicit Transaction(Connection& c) : c_(c) { c_.exec("BEGIN IMMEDIATE"); }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    ~Transaction() {
        // Also reached when COMMIT itself throws, since done_ is set only after it. The result is
        // ignored because a destructor must not throw.
        if (!done_) sqlite3_exec(c_.db(), "ROLLBACK", nullptr, nullptr, nullptr);
    }
    void commit() {
        c_.exec("COMMIT");
        done_ = true;
    }

  private:
    Connection& c_;
    bool done_ = false;
};

// A read of several statements that see one state of the database.
class ReadTransaction {
  public:
    // A plain BEGIN takes no lock yet: the first SELECT fixes the state that the later ones see.
    // In WAL mode writers go on meanwhile.
    explicit ReadTransaction(Connection& c) : c_(c) { c_.exec("BEGIN"); }
    ReadTransaction(const ReadTransaction&) = delete;
    ReadTransaction& operator=(const ReadTransaction&) = delete;
    // Nothing was written, so this only lets go of the state being read. Statements declared after
    // this object are reset before it runs.
    ~ReadTransaction() { sqlite3_exec(c_.db(), "COMMIT", nullptr, nullptr, nullptr); }

  private:
    Connection& c_;
};

std::unique_ptr<Connection> connect(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // NOMUTEX leaves out SQLite's own lock on the connection, so two threads must not be inside
    // one connection at the same time.
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Wrapped before rc is looked at, because a failed open usually still gives a handle that has
    // to be closed. It also keeps the handle open while its error message is read.
    auto c = std::make_unique<Connection>(db);
    if (rc != SQLITE_OK) {
        error = "cannot open the database " + path + ": " +
                (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        return nullptr;
    }
    // A statement that meets another connection's lock waits up to 10 seconds before it fails. The
    // pool's connections write to one file, so such waits are normal.
    sqlite3_busy_timeout(db, 10000);
    sqlite3_extended_result_codes(db, 1);
    // synchronous and foreign_keys hold for one connection and not for the file, so each
    // connection of the pool has to be set up here.
    try {
        // Every commit is on the disk before the hall answers: FULL syncs the WAL at each one.
        c->exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    } catch (const StoreError& e) {
        error = path + ": " + e.what();
        return nullptr;
    }
    return c;
}

// The columns entry_of reads, in its order.
#define ENTRY_COLUMNS \
    "replay_id, match_no, player_no, name, score, rating, result, level, length_ms, received_ms"

Entry entry_of(const Statement& q) {
    Entry e;
    e.replay_id = q.integer(0);
    // The narrowing casts give back what was stored: finish_job writes these columns from fields
    // of the same Entry type.
    e.match_no = static_cast<int>(q.integer(1));
    e.player_no = static_cast<int>(q.integer(2));
    e.name = q.text(3);
    e.score = static_cast<int>(q.integer(4));
    e.rating = q.text(5);
    e.result = q.text(6);
    e.level = static_cast<int>(q.integer(7));
    // SQLite has only signed 64-bit integers; finish_job makes the opposite cast when it writes
    // the length.
    e.length_ms = static_cast<uint64_t>(q.integer(8));
    e.received_ms = q.integer(9);
    return e;
}

// A point of a table's order, after which a page starts: ?1 to ?4 a cursor's score, replay,
// match and player; and the entries up to it.
#define AFTER_POINT "(standing, replay_id, match_no, player_no) > (-?1, ?2, ?3, ?4)"
// The two conditions split a table at the same point, comparing column by column from the left.
// For a cursor of score 500, replay 7, match 1, player 2, the entry (-500, 7, 1, 2) itself is up
// to the point; (-500, 8, 1, 1) and (-400, 3, 1, 1) come after it.
#define UP_TO_POINT "(standing, replay_id, match_no, player_no) <= (-?1, ?2, ?3, ?4)"

// A statement over one table at a point of its order, its ?1 to ?5 bound: ?5 the level, NULL
// for all levels. Each table has its own form of the statement, so that each has its index.
Statement at_point(Connection& c, const std::optional<int>& level, const Cursor& at, const char* level_sql,
                   const char* all_sql) {
    Statement s = c.prepare(level ? level_sql : all_sql);
    // The score is bound as it is, and the sql turns its sign to compare it with standing.
    s.bind(1, at.score).bind(2, at.replay_id).bind(3, at.match_no).bind(4, at.player_no);
    // Both forms name ?5, the one for all levels as "?5 IS NULL", so it is bound in either case; a
    // level left in that form would match no rows.
    if (level)
        s.bind(5, *level);
    else
        s.bind_null(5);
    return s;
}

// The place of the entry at a point of a table: how many stand there or above it.
int64_t place_of(Connection& c, const std::optional<int>& level, const Cursor& at) {
    // With scores 900, 500 and 300, the point of the 500 counts the standings -900 and -500: place
    // 2. Equal scores get different places, as the replay, match and player break the tie. The
    // count walks the index from the top, so it takes longer the lower the place.
    Statement n = at_point(c, level, at, "SELECT count(*) FROM entries WHERE level = ?5 AND " UP_TO_POINT,
                           "SELECT count(*) FROM entries WHERE ?5 IS NULL AND " UP_TO_POINT);
    return n.step() ? n.integer(0) : 0;
}

// The store over a pool of connections. A method takes a connection through Lease and gives it
// back on return, so calls may come from several threads. A replay goes from queued to verifying
// in take_job, and on to verified or refused in finish_job; a verifying one whose lease has run
// out can be taken again. Lease, the class, is a hold on a connection and has nothing to do with
// the lease on a job.
class SqliteStore final : public Store {
  public:
    SqliteStore(std::string path, int lock_fd, std::unique_ptr<Connection> first)
        : path_(std::move(path)), lock_fd_(lock_fd) {
        idle_.push_back(std::move(first));
    }
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;
    ~SqliteStore() override {
        // The connections close before the lock is let go, so that the next hall to get it finds
        // none of this one's still open.
        idle_.clear();
        if (lock_fd_ >= 0) ::close(lock_fd_);
    }

    // At start, with the lock held: the leases of the hall that had the file before are void.
    void release_all_leases() {
        Lease c(*this);
        // attempts stays as it is, so a try cut short by a restart still counts.
        c->prepare(
             "UPDATE replays SET state = 'queued', lease_owner = NULL, lease_until = NULL "
             "WHERE state = 'verifying'")
            .step();
    }

    // The pair of hashes names a submission. One already stored gives its old id and false,
    // whatever its state, and nothing is queued; a new one gives its id and true.
    Accepted accept(const Submission& s) override {
        Lease c(*this);
        // Looking and adding are one transaction, so two threads with the same submission cannot
        // both find nothing and then run into the UNIQUE constraint.
        Transaction t(*c);
        {
            Statement found = c->prepare("SELECT id FROM replays WHERE keys_hash = ?1 AND claims_hash = ?2");
            found.bind(1, s.keys_hash).bind(2, s.claims_hash);
            if (found.step()) return {found.integer(0), false};
        }
        Statement add = c->prepare(
            "INSERT INTO replays (keys_hash, claims_hash, received_ms, level, players, file, state) "
            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'queued')");
        add.bind(1, s.keys_hash).bind(2, s.claims_hash).bind(3, s.received_ms).bind(4, s.level);
        add.bind(5, players_text(s.players)).bind_blob(6, s.file);
        add.step();
        // SQLite keeps this id for each connection, so an insert by another thread cannot change
        // it.
        const int64_t id = sqlite3_last_insert_rowid(c->db());
        t.commit();
        return {id, true};
    }

    std::optional<ReplayRecord> replay(int64_t id) override {
        Lease c(*this);
        Statement q = c->prepare(
            "SELECT state, received_ms, level, players, reason, results FROM replays WHERE id = ?1");
        q.bind(1, id);
        if (!q.step()) return std::nullopt;
        ReplayRecord r;
        r.id = id;
        r.state = state_named(q.text(0));
        r.received_ms = q.integer(1);
        r.level = static_cast<int>(q.integer(2));
        r.players = players_of(q.text(3));
        // Empty when the column is NULL, as finish_job leaves it for a verified replay.
        r.reason = q.text(4);
        if (!q.null(5)) {
            Results results;
            // The false turns off the parser's exceptions. Text that cannot be read leaves
            // r.results unset, and the rest of the record is still returned.
            if (results_of(json::parse(q.text(5), nullptr, false), results)) r.results = std::move(results);
        }
        return r;
    }

    std::optional<std::string> replay_file(int64_t id) override {
        Lease c(*this);
        Statement q = c->prepare("SELECT file FROM replays WHERE id = ?1");
        q.bind(1, id);
        // No such replay gives nullopt, which is different from a stored file that is empty.
        if (!q.step()) return std::nullopt;
        return q.text(0);
    }

    std::optional<Job> take_job(const std::string& owner, int64_t now_ms, int64_t lease_ms) override {
        Lease c(*this);
        // Two workers asking at once are served one after the other, so the second sees the first
        // one's job as verifying and takes another.
        Transaction t(*c);
        Job job;
        {
            // The oldest replay that is queued, or whose lease has run out. The IN term repeats
            // the condition of the index replays_waiting, which lets SQLite use that index and
            // pass over the finished replays.
            Statement q = c->prepare(
                "SELECT id, file, attempts FROM replays WHERE state IN ('queued', 'verifying') "
                "AND (state = 'queued' OR lease_until < ?1) ORDER BY id LIMIT 1");
            q.bind(1, now_ms);
            if (!q.step()) return std::nullopt;
            job.id = q.integer(0);
            job.file = q.text(1);
            // The same increment as in the UPDATE below, so the job carries the number that is
            // stored: 1 on the first try.
            job.attempt = static_cast<int>(q.integer(2)) + 1;
        }
        job.owner = owner;
        // With now_ms 1000000 and lease_ms 60000 the lease ends at 1060000. The comparison above
        // is strict, so another worker can have the job from 1060001 on.
        c->prepare(
             "UPDATE replays SET state = 'verifying', lease_owner = ?2, lease_until = ?3, "
             "attempts = attempts + 1 WHERE id = ?1")
            .bind(1, job.id)
            .bind(2, owner)
            .bind(3, now_ms + lease_ms)
            .step();
        t.commit();
        return job;
    }

    // Records the verdict and, for a verified replay, its entries, all or nothing. False means
    // that the job is no longer the caller's, and then nothing is stored.
    bool finish_job(const Job& job, const Outcome& outcome, const std::vector<Entry>& entries,
                    int64_t now_ms) override {
        Lease c(*this);
        Transaction t(*c);
        // The state and the owner are the test of a worker's claim. A worker whose replay has
        // passed to another owner changes no row; one whose lease has run out but was not taken
        // over may still finish.
        Statement done = c->prepare(
            "UPDATE replays SET state = ?2, reason = ?3, results = ?4, finished_ms = ?5, players = "
            "COALESCE(?6, players), lease_owner = NULL, lease_until = NULL "
            "WHERE id = ?1 AND state = 'verifying' AND lease_owner = ?7");
        done.bind(1, job.id).bind(2, std::string(outcome.verified ? "verified" : "refused"));
        if (outcome.verified)
            done.bind_null(3);
        else
            done.bind(3, outcome.reason);
        const RecordedOutcome row = recorded(outcome);
        if (row.results)
            done.bind(4, *row.results);
        else
            done.bind_null(4);
        // NULL makes the COALESCE keep the players stored at acceptance.
        if (row.players)
            done.bind(6, *row.players);
        else
            done.bind_null(6);
        done.bind(5, now_ms).bind(7, job.owner);
        done.step();
        // Counts the rows of the UPDATE only while no other statement has changed any, so it is
        // read before the entries go in. Returning here rolls back.
        if (sqlite3_changes(c->db()) != 1) return false;
        if (outcome.verified) {
            for (const Entry& e : entries) {
                // The replay's row supplies its id, keys_hash and received_ms, and the score gives
                // its standing. When replays 4 and 9 share a keys_hash but not their claims, the
                // first to be verified holds the place for a match and player; the other's entry
                // is skipped without an error, and that replay is still marked verified.
                Statement add = c->prepare(
                    "INSERT INTO entries (replay_id, keys_hash, match_no, player_no, name, score, standing, "
                    "rating, "
                    "result, level, length_ms, received_ms) SELECT id, keys_hash, ?2, ?3, ?4, ?5, -?5, ?6, "
                    "?7, ?8, "
                    "?9, received_ms FROM replays WHERE id = ?1 ON CONFLICT DO NOTHING");
                add.bind(1, job.id).bind(2, e.match_no).bind(3, e.player_no).bind(4, e.name).bind(5, e.score);
                add.bind(6, e.rating).bind(7, e.result).bind(8, e.level);
                add.bind(9, static_cast<int64_t>(e.length_ms));
                add.step();
            }
        }
        t.commit();
        return true;
    }

    // The new end is counted from now_ms and not from the old end. False tells the worker that the
    // job has been finished or has gone to another owner.
    bool renew_job(const Job& job, int64_t now_ms, int64_t lease_ms) override {
        Lease c(*this);
        c->prepare(
             "UPDATE replays SET lease_until = ?3 WHERE id = ?1 AND state = 'verifying' AND lease_owner = ?2")
            .bind(1, job.id)
            .bind(2, job.owner)
            .bind(3, now_ms + lease_ms)
            .step();
        return sqlite3_changes(c->db()) == 1;
    }

    TablePage table(std::optional<int> level, int limit, const std::optional<Cursor>& after) override {
        Lease c(*this);
        // The page and its first place agree.
        const ReadTransaction read(*c);
        // Without a cursor the page starts from the highest score an int can hold, at replay 0.
        // Replay ids begin at 1, so no entry stands before that point.
        Statement q = at_point(*c, level, after.value_or(Cursor{INT32_MAX, 0, 0, 0}),
                               "SELECT " ENTRY_COLUMNS " FROM entries WHERE level = ?5 AND " AFTER_POINT
                               " ORDER BY standing, replay_id, match_no, player_no LIMIT ?6",
                               "SELECT " ENTRY_COLUMNS " FROM entries WHERE ?5 IS NULL AND " AFTER_POINT
                               " ORDER BY standing, replay_id, match_no, player_no LIMIT ?6");
        // One row more than asked for shows whether another page follows, without a count.
        q.bind(6, int64_t{limit} + 1);
        TablePage page;
        while (q.step()) page.entries.push_back(entry_of(q));
        // With a limit of 20, a 21st row is dropped and next points at the 20th, after which the
        // next page starts. With 20 rows or fewer next stays unset. The limit has to be at least
        // 1, so that an entry is left for back().
        if (page.entries.size() > static_cast<size_t>(limit)) {
            page.entries.pop_back();
            const Entry& last = page.entries.back();
            page.next = Cursor{last.score, last.replay_id, last.match_no, last.player_no};
        }
        // The cursor's own entry is the last of the page before: if its place is 20, this page
        // begins at 21. Without a cursor first_place keeps its default.
        if (after) page.first_place = place_of(*c, level, *after) + 1;
        return page;
    }

    std::vector<PlacedEntry> entries_of(int64_t replay_id) override {
        Lease c(*this);
        // The entries and their places come from separate statements; one read transaction keeps
        // an entry added in between from shifting some places and not others.
        const ReadTransaction read(*c);
        std::vector<PlacedEntry> out;
        {
            Statement q = c->prepare("SELECT " ENTRY_COLUMNS
                                     " FROM entries WHERE replay_id = ?1 "
                                     "ORDER BY match_no, player_no");
            q.bind(1, replay_id);
            while (q.step()) out.push_back({entry_of(q), 0, 0});
        }
        for (PlacedEntry& p : out) {
            const Entry& e = p.entry;
            const Cursor at{e.score, e.replay_id, e.match_no, e.player_no};
            // First the place among all entries, then the place among those of the entry's own
            // level.
            p.place = place_of(*c, std::nullopt, at);
            p.level_place = place_of(*c, e.level, at);
        }
        return out;
    }

    Counts counts() override {
        Lease c(*this);
        Counts out;
        // A single statement sees a single state of the database, so the four counts agree without
        // a ReadTransaction. Replays being verified count with the waiting ones.
        Statement q = c->prepare(
            "SELECT (SELECT count(*) FROM replays WHERE state IN ('queued', 'verifying')), "
            "(SELECT count(*) FROM replays WHERE state = 'verified'), "
            "(SELECT count(*) FROM replays WHERE state = 'refused'), (SELECT count(*) FROM entries)");
        if (q.step()) out = {q.integer(0), q.integer(1), q.integer(2), q.integer(3)};
        return out;
    }

    bool healthy(std::string& error) override {
        try {
            // Inside the try because taking a connection may mean opening one, which throws
            // StoreError when it fails.
            Lease c(*this);
            Statement q = c->prepare("SELECT 1");
            q.step();
            return true;
        } catch (const StoreError& e) {
            error = e.what();
            return false;
        }
    }

  private:
    // A connection of the pool for one call: each thread works on its own, as SQLite wants.
    class Lease {
      public:
        explicit Lease(SqliteStore& s) : s_(s) {
            {
                // The mutex is held only to take a connection from the list. Opening a new one
                // happens outside it, so that a slow open does not hold up the other threads.
                const std::lock_guard lock(s_.mutex_);
                if (!s_.idle_.empty()) {
                    c_ = std::move(s_.idle_.back());
                    s_.idle_.pop_back();
                }
            }
            if (!c_) {
                std::string error;
                c_ = connect(s_.path_, error);
                // A constructor that throws has no destructor run for it, so an empty pointer
                // never gets into the pool.
                if (!c_) throw StoreError(error);
            }
        }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        // Declare the Lease before the statements and transactions that use it. They are then
        // destroyed first, and the connection goes back with its statements reset and its
        // transaction ended.
        ~Lease() {
            const std::lock_guard lock(s_.mutex_);
            s_.idle_.push_back(std::move(c_));
        }
        Connection* operator->() const { return c_.get(); }
        Connection& operator*() const { return *c_; }

      private:
        SqliteStore& s_;
        std::unique_ptr<Connection> c_;
    };

    std::string path_;
    // Open for as long as the store lives, since closing it gives up the lock on the file.
    int lock_fd_;
    // Guards idle_ alone; a connection that has been taken out belongs to its Lease.
    std::mutex mutex_;
    // Starts with the connection that open_sqlite_store migrated and grows to the largest number
    // of calls ever running at once. Connections are closed only with the store.
    std::vector<std::unique_ptr<Connection>> idle_;
};

int schema_version(Connection& c) {
    // Asked of sqlite_master first, because preparing a SELECT on a table that does not exist is
    // an error. A new file gives 0.
    Statement has =
        c.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'hall_schema'");
    if (!has.step() || has.integer(0) == 0) return 0;
    Statement v = c.prepare("SELECT coalesce(max(version), 0) FROM hall_schema");
    return v.step() ? static_cast<int>(v.integer(0)) : 0;
}

// Brings the schema forward to up_to; the file's own tables (none, or an older version's) only.
bool migrate(Connection& c, const std::string& path, int up_to, int64_t now_ms, std::string& error) {
    try {
        // The version is read under the write lock, and the steps that are lacking share this one
        // transaction: if one fails, the file stays at the version it had.
        Transaction t(c);
        const int version = schema_version(c);
        // Tables in a file without a hall version suggest that it belongs to some other program;
        // schema_refusal is told of them.
        bool others = false;
        if (version == 0) {
            Statement tables = c.prepare("SELECT count(*) FROM sqlite_master WHERE type = 'table'");
            others = tables.step() && tables.integer(0) > 0;
        }
        // An empty message means go on. The assignment also clears whatever error held before.
        error = schema_refusal(path, version, newest_version, others);
        if (!error.empty()) return false;
        for (const Migration& m : migrations) {
            // A file at version 1 with up_to 2 skips the first step and runs the second; a new
            // file runs both. If up_to is below the file's version, nothing runs and the call
            // still succeeds.
            if (m.version <= version || m.version > up_to) continue;
            // The step runs before its record is prepared, as the first step is the one that makes
            // hall_schema.
            c.exec(m.sql);
            c.prepare("INSERT INTO hall_schema (version, applied_ms) VALUES (?1, ?2)")
                .bind(1, m.version)
                .bind(2, now_ms)
                .step();
        }
        t.commit();
    } catch (const StoreError& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace

// The newest version this code knows, not that of any open file.
int sqlite_schema_version() {
    return newest_version;
}

// Goes in a fixed order: the lock, the connection, the schema, then the leases. On failure it
// returns null with error set. An up_to_version of 0 or less means the newest.
std::unique_ptr<Store> open_sqlite_store(const std::string& path, std::string& error, int up_to_version) {
    // One hall a file: its leases are then its own, and a second hall would take none of them.
    const std::string lock_path = path + ".lock";
    // O_CLOEXEC keeps a program started from this one from inheriting the descriptor, which would
    // hold the lock on after the hall has ended. O_NOFOLLOW refuses a symbolic link in the lock's
    // place.
    const int lock = ::open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        error = "cannot make the lock " + lock_path + " beside the database";
        return nullptr;
    }
    // LOCK_NB fails at once instead of waiting. The lock belongs to the open descriptor and not to
    // the file's existence, so a .lock file left behind by a crash does not stop the next start.
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(lock);
        error = "another snapfit-hall is using " + path + " (it holds " + lock_path + ")";
        return nullptr;
    }
    auto first = connect(path, error);
    if (!first ||
        !migrate(*first, path, up_to_version > 0 ? up_to_version : newest_version, unix_ms(), error)) {
        ::close(lock);
        return nullptr;
    }
    // From here on the store owns the lock's descriptor and closes it in its destructor, which is
    // why the failure below does not close it again.
    auto store = std::make_unique<SqliteStore>(path, lock, std::move(first));
    try {
        store->release_all_leases();
    } catch (const StoreError& e) {
        error = path + ": " + e.what();
        return nullptr;
    }
    return store;
}

}  // namespace hall
