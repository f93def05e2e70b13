// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// snapfit-hall: a hall of fame that ranks only what it verified by playing the replay itself.
// It takes replays over HTTP, keeps them in its database at once, and a pool of workers plays
// each one in a child of its own; SIGTERM or SIGINT stop it after what it has in hand.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "hall/page_files.h"
#include "hall/postgres_store.h"
#include "hall/results.h"
#include "hall/server.h"
#include "hall/sqlite_store.h"
#include "hall/verifier.h"
#include "hall/workers.h"
#include "hosts/core/player_folder.h"
#include "hosts/core/version.h"
#include "launcher/user_folder.h"

namespace {

namespace fs = std::filesystem;

// Turns the command line into a running hall. read_options fills an Options and checks how its
// choices fit together, then main finds the game's data files, opens the store and makes the
// scratch folder before any worker runs. A verifier, a pool of workers and, unless this is a plain
// --worker, a server are built on these and share one log and one set of metrics. A separate
// thread waits for the stop signal, and on the way out the server ends before the workers, because
// its callback wakes them. With --verify-child as the only argument, the same program is instead
// the child of a verification.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8090;
    std::string db;
    bool listen = false;  // --listen was given
    bool worker = false;
    int workers = -1;  // -1: as many as there are cores
    int lease_seconds = 30;
    int tries = 3;
    std::string page;
    std::string data;
    int rate = 30;
    bool trust_proxy = false;
    hall::Limits limits;
};

constexpr const char* usage =
    "usage: snapfit-hall [OPTION]...\n"
    "A hall of fame for Snapfit: it takes replays, plays each one again itself, and ranks only\n"
    "the results it saw.\n"
    "  --listen ADDR:PORT     where to listen (default 127.0.0.1:8090; [::1]:PORT for IPv6,\n"
    "                         port 0 for any free one)\n"
    "  --db FILE|URL          the SQLite database (default: hall.db in $STATE_DIRECTORY, or in\n"
    "                         ${XDG_DATA_HOME:-~/.local/share}/snapfit-hall), or a PostgreSQL\n"
    "                         one that many halls share (postgresql://HOST/NAME; a password\n"
    "                         goes in ~/.pgpass or the file PGPASSFILE names, never in the URL)\n"
    "  --worker               only verify the queue of a PostgreSQL database; with --listen,\n"
    "                         serve /healthz and /metrics\n"
    "  --workers N            replays verified at once (default: the number of cores; 0 for a\n"
    "                         server on PostgreSQL whose workers run elsewhere)\n"
    "  --lease SECONDS        how long a worker holds the replay it verifies without renewing\n"
    "                         it (it renews it while it plays); a dead worker's replay goes to\n"
    "                         another once it runs out (default 30)\n"
    "  --verify-tries N       verifications of one replay that may end without a verdict (its\n"
    "                         hall or worker killed meanwhile) before it is refused (default 3)\n"
    "  --page DIR             serve the game's page (the folder scripts/web builds) at /play/\n"
    "  --rate N               uploads a minute from one address (default 30)\n"
    "  --trust-proxy          take the client's address from X-Forwarded-For (behind a proxy)\n"
    "  --verify-seconds N     CPU seconds one verification may take (default 20)\n"
    "  --verify-wall SECONDS  the wall-clock deadline of one verification (default 60)\n"
    "  --verify-memory MIB    the memory one verification may take (default 512)\n"
    "  --data DIR             the folder with VAR_OZOR.DB and a fresh QOB_ZANH.DB (default:\n"
    "                         Snapfit's own, beside this program)\n"
    "  --version, --help\n";

// Gives 1, the exit status for every failure here, so a caller can print the reason and leave in
// one return statement.
int fail(const std::string& message) {
    std::fprintf(stderr, "snapfit-hall: %s\n", message.c_str());
    return 1;
}

// The whole text must be a decimal number within from..to, both ends included: "80x", "+5" and an
// empty text are refused. A number outside the range has already been written to out when this
// returns false, so out counts only after true.
bool number(const std::string& text, int from, int to, int& out) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && out >= from && out <= to;
}

// Fractions pass, so "0.5" is a valid deadline. The comparisons also turn away "nan", "inf", zero
// and negative numbers, and 86400 is the longest. As with number(), out may be changed even when
// this returns false.
bool seconds(const std::string& text, double& out) {
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && !text.empty() && *end == '\0' && out > 0 && out <= 86400;
}

// "127.0.0.1:8090", "[::1]:8090", "localhost:0".
bool listen_address(const std::string& text, std::string& host, int& port) {
    // The last colon divides host from port, since an IPv6 address has colons of its own:
    // "[::1]:8090" gives "[::1]" and "8090". A text with no colon, or with nothing before it, is
    // refused.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    host = text.substr(0, colon);
    // The brackets only mark off an IPv6 address and are not part of it, so host becomes "::1".
    // main puts them back when it shows the address.
    if (host.front() == '[') {
        if (host.back() != ']') return false;
        host = host.substr(1, host.size() - 2);
    }
    // "[]:80" arrives here with an empty host and is refused. Port 0 is let through and stands for
    // any free port.
    return !host.empty() && number(text.substr(colon + 1), 0, 65535, port);
}

// Parses the command line; an exit status when the program ends here.
std::optional<int> read_options(const std::vector<std::string>& args, Options& o) {
    // Starts at 1 because args[0] is the program's own name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the option's value and moves i past it, so the loop doesn't
        // read it as an option. Whatever follows is taken, even a text that begins with "--";
        // false means the command line ended first.
        const auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        int n = 0;
        // Help and version end the program with status 0 as soon as they are met, so the options
        // after them are not looked at.
        if (a == "--help" || a == "-h") {
            std::fputs(usage, stdout);
            return 0;
        }
        if (a == "--version") {
            std::printf("snapfit-hall (Snapfit) %s\n", host::snapfit_version());
            return 0;
        }
        if (a == "--trust-proxy") {
            o.trust_proxy = true;
        } else if (a == "--worker") {
            o.worker = true;
        } else if (a == "--listen") {
            if (!value(v) || !listen_address(v, o.host, o.port))
                return fail("--listen takes ADDR:PORT, such as 127.0.0.1:8090");
            o.listen = true;
        } else if (a == "--db") {
            // The value goes straight into o.db, which must not be empty, as an empty o.db later
            // means that no database was named and the default is to be used.
            if (!value(o.db) || o.db.empty()) return fail("--db takes a file or a postgresql:// URL");
        } else if (a == "--page") {
            if (!value(o.page) || o.page.empty()) return fail("--page takes the folder of the built page");
        } else if (a == "--data") {
            if (!value(o.data) || o.data.empty()) return fail("--data takes a folder");
        } else if (a == "--workers") {
            if (!value(v) || !number(v, 0, 256, o.workers))
                return fail("--workers takes a number from 0 to 256");
        } else if (a == "--lease") {
            if (!value(v) || !number(v, 1, 3600, o.lease_seconds))
                return fail("--lease takes whole seconds from 1 to 3600");
        } else if (a == "--verify-tries") {
            if (!value(v) || !number(v, 1, 1000, o.tries))
                return fail("--verify-tries takes a number from 1 to 1000");
        } else if (a == "--rate") {
            if (!value(v) || !number(v, 1, 100000, o.rate))
                return fail("--rate takes uploads a minute, from 1");
        } else if (a == "--verify-seconds") {
            if (!value(v) || !number(v, 1, 3600, o.limits.cpu_seconds))
                return fail("--verify-seconds takes whole seconds from 1 to 3600");
        } else if (a == "--verify-wall") {
            if (!value(v) || !seconds(v, o.limits.wall_seconds))
                return fail("--verify-wall takes seconds, above 0");
        } else if (a == "--verify-memory") {
            if (!value(v) || !number(v, 16, 65536, n))
                return fail("--verify-memory takes MiB from 16 to 65536");
            // MiB to bytes: 512 becomes 536870912. The cast comes before the shift because 65536
            // MiB is 2 to the 36th, too large for a 32-bit int.
            o.limits.memory_bytes = static_cast<size_t>(n) << 20;
        } else {
            return fail("unknown option " + a + " (see --help)");
        }
    }
    // These checks wait until the loop is done, so options may come in any order. Without --db the
    // text is empty here and counts as not shared, because the default is a local SQLite file.
    const bool shared = hall::is_postgres_url(o.db);
    if (o.worker && !shared) return fail("--worker needs a PostgreSQL database (--db postgresql://...)");
    if (o.worker && o.workers == 0) return fail("a --worker verifies: give it --workers 1 or more");
    if (o.worker && !o.page.empty()) return fail("a --worker serves no page: --page is for a server");
    // With no workers of its own, a hall on a local file would queue replays that nobody verifies.
    if (o.workers == 0 && !shared)
        return fail("--workers 0 needs a PostgreSQL database, whose workers run elsewhere (--worker)");
    return std::nullopt;
}

// A name for this process in the leases it takes: its machine's, its pid and a random part, so
// that a process that starts again with the same pid (in a container, say) is another.
std::string lease_owner() {
    // The initialiser zeroes the whole array and gethostname is told of one byte less, so the name
    // ends in a zero even when it is cut short or the call fails.
    char host_name[256] = "";
    ::gethostname(host_name, sizeof host_name - 1);
    std::random_device random;
    char nonce[16];
    // Eight hex digits and the ending zero take 9 of the 16 bytes.
    std::snprintf(nonce, sizeof nonce, "%08x", random());
    return std::string(host_name) + ":" + std::to_string(::getpid()) + ":" + nonce;
}

// $STATE_DIRECTORY/hall.db under systemd, else the user's data folder.
bool default_db(std::string& out, std::string& error) {
    // Gives the path in out, or false with the reason in error. The folder is created here, but
    // the database file is left to the store that opens it.
    fs::path folder;
    // Only an absolute path is accepted; a relative one is passed over for the user's data folder.
    if (const char* state = std::getenv("STATE_DIRECTORY"); state != nullptr && state[0] == '/') {
        // systemd gives a list when the unit names several; the first is the hall's.
        folder = std::string(state).substr(0, std::string(state).find(':'));
    } else if (const std::string data = host::xdg_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                                         ".local/share", "snapfit-hall");
               !data.empty()) {
        folder = data;
    } else {
        error =
            "no --db, and neither STATE_DIRECTORY, an absolute XDG_DATA_HOME nor HOME says where a database "
            "goes";
        return false;
    }
    // A folder that already exists is no error, so this is the same on the first start and on
    // later ones.
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    out = (folder / "hall.db").string();
    return true;
}

// One line at a time from several threads: main, the signal thread, the workers and the server all
// write through the same object. It holds a mutex and can't be copied, so the others reach it
// through a lambda that refers to it.
class Log {
  public:
    void operator()(const std::string& line) {
        const std::lock_guard lock(mutex_);
        std::printf("%s %s\n", hall::utc_time(hall::unix_ms()).c_str(), line.c_str());
        // Flushed at each line, since stdout is otherwise buffered in blocks when it goes to a
        // pipe or a file, and lines would show up late.
        std::fflush(stdout);
    }

  private:
    std::mutex mutex_;
};

// The verifications' folders, one per worker at a time, in a folder of this run's.
class Scratch {
  public:
    // Call once, before path() is used. A TMPDIR that is unset or not absolute gives way to /tmp.
    bool make(std::string& error) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern =
            std::string(tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp") + "/snapfit-hall-XXXXXX";
        // mkdtemp writes the name it chose over the six X's, so pattern must be a writable string
        // of our own and holds the real path afterwards.
        if (::mkdtemp(pattern.data()) == nullptr) {
            error = "cannot make a scratch folder in " + pattern.substr(0, pattern.rfind('/'));
            return false;
        }
        path_ = pattern;
        return true;
    }
    ~Scratch() {
        std::error_code ec;
        // The path is empty when make() failed or never ran, and then there is nothing to remove.
        // The error code keeps remove_all from throwing out of a destructor.
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv, argv + argc);
    // Comes before the options are read, since read_options doesn't know this argument and would
    // refuse it.
    if (args.size() == 2 && args[1] == "--verify-child") return hall::verify_child_main();
    Options o;
    // Tests whether there is a status, not its value: the 0 of --help ends the program too.
    if (auto status = read_options(args, o)) return *status;
    // hardware_concurrency() may return 0 when it can't tell, hence at least one worker. An
    // explicit --workers 0 is not negative and stays 0.
    if (o.workers < 0) o.workers = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));

    std::string error;
    fs::path data_file;
    fs::path fresh_table;
    if (!o.data.empty()) {
        data_file = fs::path(o.data) / "VAR_OZOR.DB";
        fresh_table = fs::path(o.data) / "QOB_ZANH.DB";
        // Looked for at the start, so that a wrong --data folder stops the hall at once and not at
        // its first replay.
        for (const fs::path& f : {data_file, fresh_table})
            if (!fs::is_regular_file(f)) return fail(f.string() + " is missing");
    } else {
        launcher::InstallPaths install;
        if (!launcher::find_install(install, error)) return fail(error);
        data_file = install.shipped_data / "VAR_OZOR.DB";
        fresh_table = install.fresh_scores / "QOB_ZANH.DB";
    }
    hall::PageFiles page;
    if (!o.page.empty() && !page.load(o.page, error)) return fail(error);
    if (o.db.empty() && !default_db(o.db, error)) return fail(error);
    // The kind of store follows from the form of o.db alone. From here on, only the Store
    // interface is used.
    std::unique_ptr<hall::Store> store = hall::is_postgres_url(o.db) ? hall::open_postgres_store(o.db, error)
                                                                     : hall::open_sqlite_store(o.db, error);
    if (!store) return fail(error);
    Scratch scratch;
    if (!scratch.make(error)) return fail(error);

    // The signals are taken by one thread of their own; every other thread blocks them, and a
    // verifier's child gets them back.
    sigset_t stops;
    // A new thread inherits the mask of the one that makes it, so the block has to be in place
    // before the workers and the signal thread start. sigwait needs the signals blocked as well;
    // otherwise their default action would end the process with no clean stop.
    sigemptyset(&stops);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    ::signal(SIGPIPE, SIG_IGN);

    Log log;
    const auto say = [&log](const std::string& line) { log(line); };
    // The objects from here down hold references to earlier ones. Locals are destroyed in reverse
    // order, so the scratch folder outlives the verifier and the workers; keep the declarations in
    // this order.
    const hall::Verifier verifier("/proc/self/exe", data_file, fresh_table, scratch.path(), o.limits);
    hall::Metrics metrics;
    hall::Workers workers(*store, verifier,
                          {o.workers, lease_owner(), int64_t{o.lease_seconds} * 1000, o.tries}, say,
                          &metrics);
    hall::ServerOptions so;
    so.host = o.host;
    so.port = o.port;
    so.uploads_a_minute = o.rate;
    so.trust_proxy = o.trust_proxy;
    // Null when no page was loaded. The server gets a pointer to the local, which must live as
    // long as it does.
    so.page = page.empty() ? nullptr : &page;
    so.metrics = &metrics;
    so.api = !o.worker;
    // A worker listens only when asked to, for its /healthz and /metrics.
    std::optional<hall::Server> server;
    if (!o.worker || o.listen) {
        server.emplace(
            *store, so, [&workers] { workers.wake(); }, say);
        // Bound before the workers start, so an address already in use ends the program while no
        // replay is in hand.
        if (!server->bind(error)) return fail(error);
    }

    const std::string what =
        std::to_string(o.workers) + " workers" + (page.empty() ? "" : ", the page from " + o.page);
    const std::string shown_host = o.host.find(':') != std::string::npos ? "[" + o.host + "]" : o.host;
    // The port is asked of the server, not taken from the options, because with port 0 the real
    // one is known only after bind.
    if (server)
        log(std::string(o.worker ? "worker " : "") + "listening on http://" + shown_host + ":" +
            std::to_string(server->port()) + "/ (database " + o.db + ", " + what + ")");
    else
        log("worker verifying the queue of " + o.db + " with " + what);
    if (!hall::files_can_be_fenced())
        log("this kernel has no Landlock: the verifier is held by its limits and its folder, not fenced in");
    workers.start();
    std::atomic<bool> signalled = false;
    // Captures locals by reference, so it must be joined before main returns; each way out below
    // does that.
    std::thread signals([&] {
        int sig = 0;
        sigwait(&stops, &sig);
        signalled = true;
        log(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT") +
            ": finishing what is in hand; the queue stays in the database");
        if (server) server->stop();
    });
    // main waits in one of two places: in run() until the server is stopped, or, without a server,
    // on the signal thread itself.
    if (server)
        server->run();
    else
        signals.join();
    workers.stop();
    // The server stopped by itself: the signal thread is let go too.
    if (!signalled) ::kill(::getpid(), SIGTERM);
    // Without a server the thread was joined above, and joining it a second time would throw.
    if (signals.joinable()) signals.join();
    // The count is only for the last log line, so a database that has gone away by now is logged
    // and the status stays 0.
    try {
        const hall::Counts c = store->counts();
        log("stopped; " + std::to_string(c.queued) + " replays wait in the queue");
    } catch (const hall::StoreError& e) {
        log(std::string("stopped; the database does not answer: ") + e.what());
    }
    return 0;
}
