// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/hall/test_database.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace hall_test {

namespace {

// The file as the hall leaves it, read (or changed) beside it.
std::string sqlite_value(const std::string& path, const std::string& query, bool write) {
    sqlite3* db = nullptr;
    // A reader opens the file read-only, so querying a database that was never made fails instead
    // of creating an empty one; only a writer may create it.
    if (sqlite3_open_v2(path.c_str(), &db,
                        write ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK) {
        // A failed open can still hand back a handle, which has to be closed too; closing a null
        // one does nothing.
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + path);
    }
    // The hall may hold a lock on the same file, so a statement waits up to 5 seconds for it
    // instead of failing at once as busy.
    sqlite3_busy_timeout(db, 5000);
    std::string out;
    const char* rest = query.c_str();
    // Each prepare compiles one statement and moves rest past it, so "INSERT ...; SELECT ..." runs
    // in two turns. With several results, the last one that is not NULL is returned.
    while (*rest != '\0') {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, rest, -1, &s, &rest) != SQLITE_OK) {
            // The message belongs to the connection, so it is copied before the close.
            const std::string message = sqlite3_errmsg(db);
            sqlite3_close(db);
            throw std::runtime_error(query + ": " + message);
        }
        // Only blanks or a comment were left: no statement, and nothing to finalize.
        if (s == nullptr) break;
        // One step runs a whole INSERT or CREATE, but gives a query only its first row.
        if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr)
            out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

}  // namespace

std::string engine_name(const testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::sqlite ? "SQLite" : "PostgreSQL";
}

std::string engine_missing(Engine e) {
    if (e == Engine::sqlite) return "";
    const char* required = std::getenv("SNAPFIT_POSTGRES_REQUIRED");
    if (required != nullptr && required[0] != '\0') return "";
    std::string why;
    return testing_support::PostgresCluster::available(why) ? "" : why;
}

TestDatabase::TestDatabase(Engine engine, const std::string& folder,
                           testing_support::PostgresCluster* cluster)
    : engine_(engine) {
    // Only the path is settled here. The file appears when a hall or exec first opens it for
    // writing, and the folder must exist by then.
    if (engine == Engine::sqlite)
        db_ = folder + "/hall.db";
    else
        db_ = (cluster != nullptr ? *cluster : testing_support::PostgresCluster::shared()).fresh_database();
}

TestDatabase TestDatabase::existing(Engine engine, std::string db) {
    TestDatabase out;
    out.engine_ = engine;
    out.db_ = std::move(db);
    return out;
}

std::string TestDatabase::value(const std::string& query) const {
    return engine_ == Engine::sqlite ? sqlite_value(db_, query, false)
                                     : testing_support::postgres_value(db_, query);
}

void TestDatabase::exec(const std::string& statements) const {
    if (engine_ == Engine::sqlite)
        sqlite_value(db_, statements, true);
    else
        testing_support::postgres_exec(db_, statements);
}

bool TestDatabase::says(const std::string& query, const std::string& value) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    // The query runs at least once, and the deadline is looked at only after a mismatch, so a
    // value that is already there returns at once.
    while (this->value(query) != value) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace hall_test
