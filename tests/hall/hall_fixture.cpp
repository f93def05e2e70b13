// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/hall/hall_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <thread>

// Runs a real hall process for a test, makes the replays to send it, and reads its answers over
// HTTP. Hall forks the server and takes its port from the log, so client() and port() work once
// the constructor returns; pid_ is -1 after the child is reaped. Replays::get() makes the samples
// on first use, and others() builds more from pat2 and the data files in the same folder. A test
// passes a replay to submit(), takes its number with id_of() and waits in verdict().
extern char** environ;

namespace hall_test {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, with no error.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Changes the first match only. A missing one throws, so a test never goes on with an unaltered
// replay.
std::string replace_once(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("\"" + from + "\" is not in the text");
    return text.replace(at, from.size(), to);
}

Hall::Hall(const std::string& folder, std::vector<std::string> args, std::string db,
           const std::vector<std::string>& extra_env)
    : folder_(folder), db_(db.empty() ? folder + "/hall.db" : std::move(db)) {
    fs::create_directories(folder_ + "/tmp");
    // Port 0 lets the kernel pick a free port, so the number has to be read back from the log.
    std::vector<std::string> words{SNAPFIT_HALL, "--listen", "127.0.0.1:0", "--db", db_};
    words.insert(words.end(), args.begin(), args.end());
    // argv and envp point into words and env, which must not change from here on. All is built
    // before the fork, leaving the child only system calls to make.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    std::vector<std::string> env{"TMPDIR=" + folder_ + "/tmp", "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extra_env.begin(), extra_env.end());
    // The child sees only what is in env, so the sanitizers' options must be copied to reach it.
    for (char** e = environ; *e != nullptr; ++e)
        if (std::string(*e).starts_with("ASAN_") || std::string(*e).starts_with("UBSAN_") ||
            std::string(*e).starts_with("LSAN_"))
            env.emplace_back(*e);
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    const std::string log_path = folder_ + "/log";
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        const int out = ::open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) ::_exit(127);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // The port it took: the last "listening on" line of the log (a restart appends to it).
    const std::regex listening(R"(listening on http://127\.0\.0\.1:(\d+)/)");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    const size_t before = read_file(log_path).size();
    while (std::chrono::steady_clock::now() < end) {
        const std::string text = read_file(log_path).substr(std::min(before, read_file(log_path).size()));
        std::smatch m;
        if (std::regex_search(text, m, listening)) {
            port_ = std::stoi(m[1]);
            return;
        }
        int status = 0;
        // WNOHANG gives 0 while the child runs and its pid once it has ended, as on a bad option;
        // by then it is reaped.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("snapfit-hall did not start: " + text);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("snapfit-hall did not say where it listens: " + log());
}

Hall::~Hall() {
    if (pid_ > 0) stop(SIGKILL);
}

std::string Hall::log() const {
    return read_file(folder_ + "/log");
}

httplib::Client Hall::client() const {
    httplib::Client c("127.0.0.1", port_);
    c.set_connection_timeout(10);
    c.set_read_timeout(30);
    return c;
}

// Gives -1 when there is no process, and -2 when patience ran out and SIGKILL had to end it. A
// hall ended by sig 9 within its patience gives 128 + 9 = 137.
int Hall::stop(int sig, std::chrono::seconds patience) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, sig);
    const auto end = std::chrono::steady_clock::now() + patience;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) != pid_) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
            return -2;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const Replays& Replays::get() {
    // The first call does the work while other threads wait. The scratch folder is static as well,
    // because others() copies files out of it later.
    static const Replays replays = [] {
        Replays r;
        static testing_support::ScratchDir dir;
        r.folder_ = dir.path();
        fs::copy_file(SNAPFIT_GAME_DATA, dir.file("VAR_OZOR.DB"));
        fs::copy_file(SNAPFIT_SCORE_FILE, dir.file("QOB_ZANH.DB"));
        fs::create_directories(dir.file("base"));
        const auto made = testing_support::run_program(SNAPFIT_MAKE_REPLAYS, {dir.file("base")}, dir.path());
        if (made.status != 0) throw std::runtime_error("make_replays: " + made.err);
        const std::string base = dir.file("base/replays/");
        r.pat1 = read_file(base + "20260101-120000-Pat.keys");
        r.pat2 = read_file(base + "20260101-120001-Pat.keys");
        r.ann = read_file(base + "20260101-120002-Ann.keys");
        r.kim_jo = read_file(base + "20260101-120003-Kim-Jo.keys");
        r.bo = read_file(base + "20260101-120004-Bo-ELECTRO.keys");
        r.lee = read_file(base + "20260101-120005-Lee.keys");
        // A missing file reads as an empty string, so a replay that was not made shows up here.
        for (const std::string& s : r.all())
            if (s.empty()) throw std::runtime_error("make_replays made fewer replays than the tests know");
        // Twenty hours of a name typed and taken back: verified (and refused) after a second or so.
        // The header claims matches enough for a game that long, so that only playing it tells.
        std::string typing = "# Snapfit replay: for the tests\n# players: Pat\n# level: 2\n";
        for (int m = 1; m <= 30; ++m)
            typing += "# match " + std::to_string(m) + ": Pat 3240; You have a Champion Score!; 1:00.304\n";
        typing += "ticks 1000000\n";
        // Times are in milliseconds: the first name is typed at 35000 and taken back at 35100, the
        // last typed at 5000 + 2400 * 30000 = 72005000.
        for (int i = 1; i <= 2400; ++i)
            typing +=
                std::to_string(5000 + i * 30000) + " a\n" + std::to_string(5100 + i * 30000) + " Backspace\n";
        r.slow = typing;
        return r;
    }();
    return replays;
}

std::vector<std::string> Replays::others(size_t n, size_t first) const {
    // Without a and t no name made here can be Pat again. These are 59 characters, hence 59 * 59 =
    // 3481 names.
    static const std::string letters = "bcdefghijklmnopqrsuvwxyzABCDEFGHIJKLMNOQRSTUVWXYZ0123456789";
    if (first + n > letters.size() * letters.size()) throw std::runtime_error("more others than names");
    // A folder of their own, where the game finds its files, so that several are made at once.
    const std::string folder = folder_ + "/others-" + std::to_string(first) + "-" + std::to_string(n);
    // Replays left by an earlier call with the same first and n would upset the count below.
    fs::remove_all(folder);
    fs::create_directories(folder + "/out");
    for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"}) fs::copy_file(folder_ + "/" + f, folder + "/" + f);
    std::vector<std::string> args{folder + "/out"};
    // i is taken in base 59, low digit first: 0 gives Pbb, 1 gives Pcb, 59 gives Pbc, so no two
    // share a name.
    for (size_t i = first; i < first + n; ++i) {
        // The second and third letters of Pat's name, typed as another person's.
        std::string script =
            replace_once(pat2, "\n5087 a\n", std::string("\n5087 ") + letters[i % letters.size()] + "\n");
        script =
            replace_once(script, "\n5149 t\n", std::string("\n5149 ") + letters[i / letters.size()] + "\n");
        const std::string file = folder + "/" + std::to_string(i) + ".keys";
        // The temporary stream closes with this statement, so the file is complete before
        // make_replays runs.
        std::ofstream(file) << script;
        args.push_back(file);
    }
    const auto made = testing_support::run_program(SNAPFIT_MAKE_REPLAYS, args, folder);
    if (made.status != 0) throw std::runtime_error("make_replays: " + made.err);
    std::vector<std::string> out;
    // A directory is listed in no set order, so out[k] need not hold the k-th name.
    for (const auto& e : fs::directory_iterator(folder + "/out/replays"))
        if (e.path().extension() == ".keys") out.push_back(read_file(e.path()));
    if (out.size() != n)
        throw std::runtime_error("make_replays kept " + std::to_string(out.size()) + " replays");
    return out;
}

httplib::Result submit(httplib::Client& c, const std::string& replay) {
    return c.Post("/api/replays", replay, "text/plain");
}

// No answer gives null, and a body that is not JSON a discarded value; neither is an object, which
// is what id_of and verdict test.
json body_of(const httplib::Result& r) {
    if (!r) return json();
    return json::parse(r->body, nullptr, false);
}

int64_t id_of(const httplib::Result& r) {
    const json j = body_of(r);
    return j.is_object() ? j.value("id", int64_t{0}) : 0;
}

// Returns at the first final status. When patience runs out it returns the last answer as it is,
// so callers must check the status.
json verdict(httplib::Client& c, int64_t id, std::chrono::seconds patience) {
    const auto end = std::chrono::steady_clock::now() + patience;
    json j;
    while (std::chrono::steady_clock::now() < end) {
        j = body_of(c.Get("/api/replays/" + std::to_string(id)));
        if (j.is_object() && (j.value("status", "") == "verified" || j.value("status", "") == "refused"))
            return j;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return j;
}

json snapfit_verify(const std::string& replay) {
    testing_support::ScratchDir home;
    home.write("replay.keys", replay);
    const auto r =
        testing_support::run_program(SNAPFIT_LAUNCHER, {"--verify", home.file("replay.keys"), "--json"},
                                     home.path(), {"HOME=" + home.path(), "XDG_DATA_HOME="});
    return json::parse(r.out, nullptr, false);
}

}  // namespace hall_test
