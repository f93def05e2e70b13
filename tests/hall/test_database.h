// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall's tests run on both engines: a real SQLite file in a scratch folder, or a real
// database in a PostgreSQL cluster the tests started themselves. A test names the engine, gets
// a new, empty database, and reads it beside the hall with plain SQL.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/postgres_cluster.h"

namespace hall_test {

enum class Engine { sqlite, postgres };

// "SQLite" or "PostgreSQL", for a parameterised test's name.
std::string engine_name(const testing::TestParamInfo<Engine>& info);

// Why the engine cannot be had on this machine, or "" when it can. Where it must be
// (SNAPFIT_POSTGRES_REQUIRED is set, as CI and the package build set it) it is always "", and a
// test that then cannot start it fails.
std::string engine_missing(Engine e);

// Skips the test whose engine is missing here, saying why.
#define SKIP_WITHOUT_ENGINE(engine)                                           \
    do {                                                                      \
        const std::string missing_ = hall_test::engine_missing(engine);       \
        if (!missing_.empty()) GTEST_SKIP() << "no PostgreSQL: " << missing_; \
    } while (false)

class TestDatabase {
  public:
    // A new database: hall.db in folder, or one of the cluster's (the process's own by default).
    TestDatabase(Engine engine, const std::string& folder,
                 testing_support::PostgresCluster* cluster = nullptr);
    // One made already: its file, or its URL.
    static TestDatabase existing(Engine engine, std::string db);
    Engine engine() const { return engine_; }
    // What snapfit-hall's --db takes, and the store's open functions.
    const std::string& db() const { return db_; }
    // The first value of the first row of a query ("" for none or NULL).
    std::string value(const std::string& query) const;
    void exec(const std::string& statements) const;
    // Waits until the query gives the value (for up to a minute); whether it did.
    bool says(const std::string& query, const std::string& value) const;

  private:
    TestDatabase() = default;
    Engine engine_ = Engine::sqlite;
    std::string db_;
};

}  // namespace hall_test
