// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A real PostgreSQL for the tests, of their own: started by the postgres_cluster program in a
// scratch folder, on a socket there, and stopped with its folder removed when this process
// ends, however it ends (the program waits for its input to close). No mock of it anywhere.
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

class PostgresCluster {
  public:
    // Starts one; args for the program (--tcp, --explain). Throws with the program's reason
    // when it cannot; available() says first whether this machine has PostgreSQL at all.
    explicit PostgresCluster(const std::vector<std::string>& args = {});
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // The one this process shares among its tests, started at the first call.
    static PostgresCluster& shared();
    // Whether a cluster can be started here; why not, when not.
    static bool available(std::string& why);

    // A URL of one of its databases, for snapfit-hall's --db.
    std::string url(const std::string& database = "hall") const;
    // Makes a new, empty database; its URL.
    std::string fresh_database();
    const std::string& folder() const { return folder_; }
    int port() const { return port_; }

    // A fast shutdown, an immediate one (as a crash would end it), and a start again.
    void stop();
    void crash();
    void start();

  private:
    void say(const std::string& word);
    int to_ = -1;
    int from_ = -1;
    int pid_ = -1;
    std::string folder_;
    int port_ = 0;
    int databases_ = 0;
};

// The first value of the first row a query gives on the database at url ("" for none); throws
// with the database's message when it fails.
std::string postgres_value(const std::string& url, const std::string& query);
// Runs statements on it.
void postgres_exec(const std::string& url, const std::string& statements);

}  // namespace testing_support
