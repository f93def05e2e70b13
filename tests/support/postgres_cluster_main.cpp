// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// postgres_cluster: a throwaway PostgreSQL for the tests. It makes a cluster in a scratch folder
// (initdb) and starts it (pg_ctl) as an ordinary user, on a Unix socket in that folder only, or
// also on a free loopback port with --tcp; then says "ready FOLDER PORT" and waits for words
// on its standard input: "stop" (a fast shutdown), "crash" (an immediate one), "start"; each
// answered when done. When its input ends (the test that started it ended, however it ended)
// it stops the cluster and removes the folder.
//   postgres_cluster [--tcp] [--durable] [--explain]
// --durable syncs as a real server does (the benchmarks'); --explain logs the plan of every
// statement (auto_explain).
// When it cannot, its first line says why ("missing ..." when this machine has no PostgreSQL).
#include <fcntl.h>
#include <grp.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Cluster {
    fs::path folder;
    fs::path bin;
    uid_t uid = 0;
    gid_t gid = 0;
    int port = 5432;
};

// The newest PostgreSQL that Debian's packages installed (15 on Debian 12).
fs::path server_bin() {
    if (const char* given = std::getenv("SNAPFIT_POSTGRES_BIN"); given != nullptr && given[0] != '\0')
        return given;
    fs::path best;
    int best_version = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) {
        const std::string name = e.path().filename().string();
        const int version = std::atoi(name.c_str());
        if (version > best_version && fs::exists(e.path() / "bin/pg_ctl")) {
            best_version = version;
            best = e.path() / "bin";
        }
    }
    return best;
}

// Runs a program of the server's as the cluster's user, its output to the folder's log.
bool run_as(const Cluster& c, const std::vector<std::string>& args) {
    std::vector<std::string> words = args;
    words[0] = (c.bin / args[0]).string();
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const std::string log = (c.folder / "tools.log").string();
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) ::_exit(126);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (::getuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(c.gid) != 0 || ::setuid(c.uid) != 0))
            ::_exit(126);
        char path[] = "PATH=/usr/bin:/bin";
        char locale[] = "LC_ALL=C";
        char* env[] = {path, locale, nullptr};
        ::execve(argv[0], argv.data(), env);
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool pg_ctl(const Cluster& c, const std::string& what, const std::string& mode = "fast") {
    const std::string data = (c.folder / "data").string();
    if (what == "start")
        return run_as(
            c, {"pg_ctl", "-D", data, "-l", (c.folder / "server.log").string(), "-w", "-t", "60", "start"});
    return run_as(c, {"pg_ctl", "-D", data, "-m", mode, "-w", "-t", "60", "stop"});
}

int free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    const bool bound = ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
                       ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size) == 0;
    ::close(s);
    if (!bound) return 0;
    return ntohs(a.sin_port);
}

// Says why on the first line, where "ready" would be: "missing" when there is no PostgreSQL.
int give_up(const std::string& why, int status = 1) {
    std::string line = why;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::cout << (status == 3 ? "missing " : "failed ") << line << std::endl;
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    bool tcp = false;
    bool durable = false;
    bool explain = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--tcp")
            tcp = true;
        else if (a == "--durable")
            durable = true;
        else if (a == "--explain")
            explain = true;
        else
            return give_up("unknown option " + a, 2);
    }
    // Out of the terminal's process group: a Ctrl+C ends the test, whose end ends this.
    ::setpgid(0, 0);
    ::signal(SIGINT, SIG_IGN);
    ::signal(SIGPIPE, SIG_IGN);

    Cluster c;
    c.bin = server_bin();
    if (c.bin.empty() || !fs::exists(c.bin / "initdb"))
        return give_up(
            "no PostgreSQL server here (Debian's postgresql; scripts/install-deps test installs it)", 3);
    // The postmaster will not run as root: there, the cluster is the postgres user's (Debian's
    // packages make it), or nobody's.
    c.uid = ::getuid();
    c.gid = ::getgid();
    if (c.uid == 0) {
        const passwd* pw = ::getpwnam("postgres");
        if (pw == nullptr) pw = ::getpwnam("nobody");
        if (pw == nullptr)
            return give_up("running as root, and there is no user postgres or nobody to run it as");
        c.uid = pw->pw_uid;
        c.gid = pw->pw_gid;
    }
    // A short path: a socket's name must fit in 108 bytes.
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && tmp[0] == '/' && std::string(tmp).size() < 60 ? tmp : "/tmp") +
        "/snapfit-pg-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return give_up("cannot make a folder in " + pattern);
    c.folder = pattern;
    const auto clean = [&] {
        std::error_code ec;
        fs::remove_all(c.folder, ec);
    };
    if (::chown(c.folder.c_str(), c.uid, c.gid) != 0 || ::chmod(c.folder.c_str(), 0700) != 0) {
        clean();
        return give_up("cannot give " + c.folder.string() + " to the cluster's user");
    }
    if (!run_as(c, {"initdb", "-D", (c.folder / "data").string(), "-U", "snapfit", "-A", "trust", "--no-sync",
                    "-E", "UTF8", "--locale=C"})) {
        const std::string log = (std::stringstream() << std::ifstream(c.folder / "tools.log").rdbuf()).str();
        clean();
        return give_up("initdb failed: " + log);
    }
    if (tcp) c.port = free_port();
    if (c.port == 0) {
        clean();
        return give_up("no free port on the loopback");
    }
    {
        // Only its own socket (in a folder only its user may enter) and, asked to, the loopback.
        std::ofstream hba(c.folder / "data/pg_hba.conf");
        hba << "local all secretive scram-sha-256\nlocal all all trust\n";
        if (tcp) hba << "host all secretive 127.0.0.1/32 scram-sha-256\nhost all all 127.0.0.1/32 trust\n";
        std::ofstream conf(c.folder / "data/postgresql.conf", std::ios::app);
        conf << "listen_addresses = '" << (tcp ? "127.0.0.1" : "") << "'\n"
             << "port = " << c.port << "\n"
             << "unix_socket_directories = '" << c.folder.string() << "'\n"
             << "max_connections = 300\nshared_buffers = " << (durable ? "128MB" : "16MB") << "\n";
        // A throwaway cluster: what a crash of the machine would lose does not matter, what a
        // crash of the server would lose does (commits are written before they answer).
        if (!durable) conf << "fsync = off\nfull_page_writes = off\n";
        if (explain)
            conf << "session_preload_libraries = 'auto_explain'\nauto_explain.log_min_duration = 0\n"
                 << "auto_explain.log_nested_statements = on\n";
    }
    if (!pg_ctl(c, "start")) {
        const std::string log = (std::stringstream() << std::ifstream(c.folder / "server.log").rdbuf()).str();
        clean();
        return give_up("the server did not start: " + log);
    }
    // The hall's own database, besides postgres.
    const std::string conninfo =
        "host=" + c.folder.string() + " port=" + std::to_string(c.port) + " user=snapfit dbname=postgres";
    PGconn* admin = PQconnectdb(conninfo.c_str());
    PGresult* made = PQexec(admin, "CREATE DATABASE hall");
    const bool ok = PQresultStatus(made) == PGRES_COMMAND_OK;
    PQclear(made);
    PQfinish(admin);
    if (!ok) {
        pg_ctl(c, "stop", "immediate");
        clean();
        return give_up("cannot make the database hall");
    }
    std::cout << "ready " << c.folder.string() << " " << c.port << std::endl;

    for (std::string line; std::getline(std::cin, line);) {
        bool done = false;
        if (line == "stop")
            done = pg_ctl(c, "stop");
        else if (line == "crash")
            done = pg_ctl(c, "stop", "immediate");
        else if (line == "start")
            done = pg_ctl(c, "start");
        std::cout << (done ? "done" : "failed") << std::endl;
    }
    pg_ctl(c, "stop", "immediate");
    clean();
    return 0;
}
