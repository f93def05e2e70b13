// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/support/postgres_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace testing_support {

namespace {

// The cluster program could not start one because this machine has no PostgreSQL.
class NoPostgres : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Takes one byte at a time so that nothing past the newline is consumed. The deadline is set once,
// so the two minutes cover the whole line and not each byte. When the other end closes, it returns
// what has come so far, perhaps an empty string.
std::string read_line(int fd) {
    std::string line;
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now())
                .count();
        pollfd p{fd, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0)
            throw std::runtime_error("postgres_cluster did not answer in two minutes");
        char c = 0;
        if (::read(fd, &c, 1) != 1) return line;
        if (c == '\n') return line;
        line += c;
    }
}

// Owns the PGconn, so postgres_value closes it whether it returns or throws; a copy would finish
// the same connection twice.
struct Connection {
    explicit Connection(const std::string& url) : c(PQconnectdb(url.c_str())) {
        if (PQstatus(c) != CONNECTION_OK) throw std::runtime_error(PQerrorMessage(c));
    }
    ~Connection() { PQfinish(c); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    PGconn* c;
};

}  // namespace

PostgresCluster::PostgresCluster(const std::vector<std::string>& args) {
    int in[2];
    int out[2];
    // Without close-on-exec the program would inherit the write end of its own input and never see
    // that input end. The copies dup2 makes on 0 and 1 don't carry the flag, so they survive the
    // exec.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> words{SNAPFIT_POSTGRES_CLUSTER};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into words, which must stay unchanged until the exec.
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        ::dup2(in[0], 0);
        ::dup2(out[1], 1);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_ = in[1];
    from_ = out[0];
    // Blocks until the cluster is up or the program gives up. If the exec failed, the child has
    // exited, the pipe closes and this is empty.
    const std::string first = read_line(from_);
    std::istringstream words_in(first);
    std::string word;
    words_in >> word;
    // "ready /tmp/a 5432" sets folder_ to /tmp/a and port_ to 5432.
    if (word == "ready" && words_in >> folder_ >> port_) return;
    // A constructor that throws gets no destructor call, so the pipes are closed and the child
    // reaped before either throw below.
    const std::string why = first.empty() ? "postgres_cluster ended without a word" : first;
    ::close(to_);
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    // Skips the word and the space after it, leaving the reason alone.
    if (word == "missing") throw NoPostgres(first.substr(word.size() + 1));
    throw std::runtime_error("cannot start a PostgreSQL for the tests: " + why);
}

PostgresCluster::~PostgresCluster() {
    if (pid_ < 0) return;
    // Its input closed: it stops the cluster and removes the folder.
    ::close(to_);
    ::close(from_);
    ::waitpid(pid_, nullptr, 0);
}

PostgresCluster& PostgresCluster::shared() {
    // Built on the first call; if the constructor throws, the next call tries again.
    static PostgresCluster cluster;
    return cluster;
}

// Finds out by really starting the shared cluster. Only NoPostgres becomes false; another failure
// to start reaches the caller as an exception.
bool PostgresCluster::available(std::string& why) {
    try {
        shared();
        return true;
    } catch (const NoPostgres& e) {
        why = e.what();
        return false;
    }
}

std::string PostgresCluster::url(const std::string& database) const {
    // The host part stays empty because the socket's folder goes in the query, where libpq takes a
    // host beginning with a slash as a socket directory.
    return "postgresql://snapfit@/" + database + "?host=" + folder_ + "&port=" + std::to_string(port_);
}

std::string PostgresCluster::fresh_database() {
    // Counts up before use: t1, then t2, so no name repeats within one cluster.
    const std::string name = "t" + std::to_string(++databases_);
    postgres_exec(url("postgres"), "CREATE DATABASE " + name);
    return url(name);
}

// Each word waits for its answer, which keeps words and answers paired on the pipes.
void PostgresCluster::say(const std::string& word) {
    const std::string line = word + "\n";
    if (::write(to_, line.data(), line.size()) != static_cast<ssize_t>(line.size()) ||
        read_line(from_) != "done")
        throw std::runtime_error("postgres_cluster could not " + word + " the cluster");
}

void PostgresCluster::stop() {
    // The program itself keeps running, so start() can bring the same data back on the same folder
    // and port.
    say("stop");
}

void PostgresCluster::crash() {
    say("crash");
}

void PostgresCluster::start() {
    say("start");
}

std::string postgres_value(const std::string& url, const std::string& query) {
    const Connection c(url);
    const std::unique_ptr<PGresult, void (*)(PGresult*)> r(PQexec(c.c, query.c_str()), PQclear);
    // A null result reads as a fatal error, so it throws here too. PGRES_COMMAND_OK is accepted
    // for statements that give no rows, as postgres_exec sends.
    if (PQresultStatus(r.get()) != PGRES_TUPLES_OK && PQresultStatus(r.get()) != PGRES_COMMAND_OK)
        throw std::runtime_error(query + ": " + PQerrorMessage(c.c));
    // The value belongs to r; the returned string copies it before r is cleared. An SQL NULL also
    // reads as "".
    return PQntuples(r.get()) > 0 && PQnfields(r.get()) > 0 ? PQgetvalue(r.get(), 0, 0) : "";
}

void postgres_exec(const std::string& url, const std::string& statements) {
    postgres_value(url, statements);
}

}  // namespace testing_support
