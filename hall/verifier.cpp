// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hall/verifier.h"

#include <fcntl.h>
#include <linux/landlock.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <system_error>

#include "entry/replay_verify.h"
#include "hall/results.h"

#ifndef LANDLOCK_ACCESS_FS_TRUNCATE
// Lets the file build with kernel headers that lack this right. The bit is used only when the
// running kernel reports ABI 3 or later.
#define LANDLOCK_ACCESS_FS_TRUNCATE (1ULL << 14)
#endif

namespace hall {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// A relative name: the hall writes the file into the job's folder, and the child opens it there
// after the change of directory.
constexpr const char* replay_name = "replay.keys";
// How the child ended, besides a signal.
constexpr int child_played = 0;
// This and child_out_of_memory count against the replay, which is refused. The two codes after
// them set hall_failed, so the replay is tried again.
constexpr int child_unplayable = 2;
constexpr int child_out_of_memory = 3;
constexpr int child_not_fenced = 4;
constexpr int child_unfinished = 5;
// More than any verdict is: a child that writes more is not the verifier.
constexpr size_t max_child_output = 1 << 20;

// With the version flag the call makes no ruleset and returns the ABI number. An error, as from a
// kernel without Landlock or with it turned off, becomes 0.
int landlock_abi() {
    const long v = ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    return v < 0 ? 0 : static_cast<int>(v);
}

// Everything a file-system rule can grant at this ABI: all of it is denied but what the rule
// below gives back.
uint64_t fs_rights(int abi) {
    // MAKE_SYM is the highest right of ABI 1, at bit 12, so this sets bits 0 to 12. Later rights
    // are added by ABI, because the kernel refuses a ruleset with bits it does not know.
    uint64_t rights = (LANDLOCK_ACCESS_FS_MAKE_SYM << 1) - 1;
    if (abi >= 2) rights |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) rights |= LANDLOCK_ACCESS_FS_TRUNCATE;
    return rights;
}

}  // namespace

// The game reads its picture file and writes its score table (through a temporary renamed over
// it) in the current folder, and needs nothing else.
bool fence_to_current_folder() {
    const int abi = landlock_abi();
    if (abi <= 0) return true;  // no Landlock here: the limits and the scratch folder remain
    landlock_ruleset_attr ruleset{};
    ruleset.handled_access_fs = fs_rights(abi);
    const int rules = static_cast<int>(::syscall(SYS_landlock_create_ruleset, &ruleset, sizeof ruleset, 0));
    if (rules < 0) return false;
    landlock_path_beneath_attr here{};
    // Executing files and making or removing folders are among the rights left out, so they stay
    // denied even in here.
    here.allowed_access = LANDLOCK_ACCESS_FS_READ_FILE | LANDLOCK_ACCESS_FS_WRITE_FILE |
                          LANDLOCK_ACCESS_FS_READ_DIR | LANDLOCK_ACCESS_FS_REMOVE_FILE |
                          LANDLOCK_ACCESS_FS_MAKE_REG;
    // A rule may grant only rights the ruleset handles, so these conditions must match those in
    // fs_rights.
    if (abi >= 2) here.allowed_access |= LANDLOCK_ACCESS_FS_REFER;
    if (abi >= 3) here.allowed_access |= LANDLOCK_ACCESS_FS_TRUNCATE;
    here.parent_fd = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    // The order matters: without privileges, a process may restrict itself only after it has set
    // no_new_privs. Any step that fails ends the chain and gives false.
    const bool ok = here.parent_fd >= 0 &&
                    ::syscall(SYS_landlock_add_rule, rules, LANDLOCK_RULE_PATH_BENEATH, &here, 0) == 0 &&
                    ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
                    ::syscall(SYS_landlock_restrict_self, rules, 0) == 0;
    if (here.parent_fd >= 0) ::close(here.parent_fd);
    ::close(rules);
    return ok;
}

namespace {

void write_file(const fs::path& path, const std::string& bytes, fs::perms mode) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closed before the check, so that a failure to flush the last bytes, as on a full disk, is
    // seen too.
    out.close();
    if (!out) throw std::system_error(errno, std::generic_category(), "cannot write " + path.string());
    fs::permissions(path, mode);
}

// The replay's own folder, removed when the verification is done.
class JobFolder {
  public:
    explicit JobFolder(const fs::path& scratch) {
        std::string pattern = (scratch / "replay-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so pattern holds the real name
        // afterwards. The folder is open to its owner only.
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(),
                                    "cannot make a folder in " + scratch.string());
        path_ = pattern;
    }
    // A copy would remove the same folder a second time, perhaps while the other still uses it.
    JobFolder(const JobFolder&) = delete;
    JobFolder& operator=(const JobFolder&) = delete;
    ~JobFolder() {
        // Takes the error code form so that the destructor does not throw; a folder that cannot be
        // removed is left behind.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

  private:
    fs::path path_;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Outcome refused(std::string reason) {
    return {false, std::move(reason), std::nullopt};
}

// %g drops needless zeros: 90.0 becomes "90" and 2.5 stays "2.5".
std::string seconds_text(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", s);
    return text;
}

}  // namespace

bool files_can_be_fenced() {
    return landlock_abi() > 0;
}

Verifier::Verifier(fs::path child, fs::path data_file, fs::path fresh_table, fs::path scratch, Limits limits)
    : child_(std::move(child)),
      data_file_(std::move(data_file)),
      fresh_table_(std::move(fresh_table)),
      scratch_(std::move(scratch)),
      limits_(limits) {}

// Runs the replay in a child process in a folder of its own, reads its JSON from a pipe, then
// turns the exit status and that text into an outcome. What throws inside the try block is
// reported as the hall's failure, not the replay's.
Outcome Verifier::verify(const std::string& replay) const {
    std::string output;
    int status = 0;
    bool late = false;
    double took = 0;
    try {
        // Lives until the end of the try block, so after a successful fork the folder goes only
        // once the child has been waited for.
        const JobFolder job(scratch_);
        // Each run gets its own copies, so a score table written by one replay is not there for
        // the next.
        fs::copy_file(data_file_, job.path() / "VAR_OZOR.DB");
        fs::permissions(job.path() / "VAR_OZOR.DB", fs::perms::owner_read | fs::perms::group_read);
        fs::copy_file(fresh_table_, job.path() / "QOB_ZANH.DB");
        fs::permissions(job.path() / "QOB_ZANH.DB", fs::perms::owner_read | fs::perms::owner_write);
        write_file(job.path() / replay_name, replay, fs::perms::owner_read);

        // Everything the child needs is made before the fork: after it, in a process of many
        // threads, only calls that are safe in a signal handler are made.
        const std::string exe = child_.string();
        const std::string folder = job.path().string();
        char arg0[] = "snapfit-hall";
        char arg1[] = "--verify-child";
        char* const argv[] = {arg0, arg1, nullptr};
        char env0[] = "LC_ALL=C";
#ifdef SNAPFIT_SANITIZE
        // The leak check at exit reads /proc, which the fence keeps from it.
        char env1[] = "ASAN_OPTIONS=detect_leaks=0";
        char* const envp[] = {env0, env1, nullptr};
#else
        // The child gets this environment alone and inherits none of the hall's variables.
        char* const envp[] = {env0, nullptr};
#endif
        int out[2];
        // Close-on-exec matters because other threads may start children at the same time: one
        // that kept the write end open would hold back the end of output here.
        if (::pipe2(out, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        // The hard limit is one second above the soft one. With 60 seconds, SIGXCPU comes at 60
        // and SIGKILL at 61 if the child is still running.
        const rlimit cpu{static_cast<rlim_t>(limits_.cpu_seconds),
                         static_cast<rlim_t>(limits_.cpu_seconds) + 1};
        [[maybe_unused]] const rlimit memory{limits_.memory_bytes, limits_.memory_bytes};
        const rlimit files{16, 16};
        const rlimit written{4 << 20, 4 << 20};
        const rlimit no_core{0, 0};
        const auto start = std::chrono::steady_clock::now();
        const pid_t parent = ::getpid();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A signal mask survives execve, so signals the worker thread had blocked would
            // otherwise stay blocked in the child.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::signal(SIGPIPE, SIG_DFL);
            // Killed with the worker that made it; if that has gone already, at once.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent) ::_exit(127);
            ::setrlimit(RLIMIT_CPU, &cpu);
#ifndef SNAPFIT_SANITIZE
            // The sanitizers reserve far more address space than the program ever uses.
            ::setrlimit(RLIMIT_AS, &memory);
#endif
            ::setrlimit(RLIMIT_NOFILE, &files);
            ::setrlimit(RLIMIT_FSIZE, &written);
            ::setrlimit(RLIMIT_CORE, &no_core);
            // dup2 clears close-on-exec on the copies, so 0 and 1 stay open through execve. The
            // call below closes everything from 3 up, which leaves stderr shared with the hall.
            if (::chdir(folder.c_str()) != 0 || ::dup2(null, 0) < 0 || ::dup2(out[1], 1) < 0) ::_exit(127);
            ::syscall(SYS_close_range, 3U, ~0U, 0U);
            ::execve(exe.c_str(), argv, envp);
            ::_exit(127);
        }
        // Saved at once, since the closes below may change errno. The hall must close its own
        // write end, or the read loop would never see the end of output.
        const int fork_error = errno;
        ::close(out[1]);
        if (null >= 0) ::close(null);
        if (pid < 0) {
            ::close(out[0]);
            throw std::system_error(fork_error, std::generic_category(), "cannot start the verifier");
        }
        // Read what it says until it ends or its time is up.
        char buffer[65536];
        for (;;) {
            // Worked out anew on each round, so a child that keeps writing a little at a time does
            // not gain more time.
            const double left = limits_.wall_seconds - seconds_since(start);
            if (left <= 0) {
                late = true;
                break;
            }
            pollfd p{out[0], POLLIN, 0};
            // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning on a timeout of 0.
            const int ready = ::poll(&p, 1, static_cast<int>(std::ceil(left * 1000)));
            if (ready < 0 && errno == EINTR) continue;
            // A timeout goes back to the top, where the time left decides whether the child is
            // late.
            if (ready <= 0) continue;
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            output.append(buffer, static_cast<size_t>(n));
            if (output.size() > max_child_output) break;
        }
        ::close(out[0]);
        // Must come before the wait: a child still running, or blocked on a full pipe, would
        // otherwise hold the worker there.
        if (late || output.size() > max_child_output) ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        took = seconds_since(start);
    } catch (const std::exception& e) {
        return {false, std::string("the hall could not verify it: ") + e.what(), std::nullopt, true};
    }

    // These two come before the look at signals, because the hall's own SIGKILL would otherwise be
    // taken for a crash or for the CPU limit.
    if (output.size() > max_child_output)
        return refused("the game's verifier said more than any verdict is, and the hall stopped it");
    if (late)
        return refused("the replay took longer to play through than the hall waits (" +
                       seconds_text(limits_.wall_seconds) + " s)");
    if (WIFSIGNALED(status)) {
        const int sig = WTERMSIG(status);
        // A SIGKILL is put down to the CPU limit only if at least that many seconds passed on the
        // clock; an earlier one is reported as a crash.
        if (sig == SIGXCPU || (sig == SIGKILL && took >= limits_.cpu_seconds))
            return refused("the replay needs more work to play through than the hall gives one (" +
                           std::to_string(limits_.cpu_seconds) + " s of CPU time)");
        return refused(std::string("the game's verifier crashed on this replay (") + ::strsignal(sig) + ")");
    }
    const int code = WEXITSTATUS(status);
    if (code == child_out_of_memory)
        return refused("the replay needs more memory than the hall gives a verification (" +
                       std::to_string(limits_.memory_bytes >> 20) + " MiB)");
    if (code == child_unfinished)
        return {false, "the hall could not verify it: the verification did not finish", std::nullopt, true};
    if (code == child_not_fenced)
        return {false, "the hall could not verify it: its verifier could not fence itself in", std::nullopt,
                true};
    // With false as the last argument, bad JSON gives a discarded value instead of an exception.
    // That value is no object, so the next check catches it.
    const json j = json::parse(output, nullptr, false);
    if ((code != child_played && code != child_unplayable) || !j.is_object())
        return refused("the game's verifier ended without a verdict (status " + std::to_string(code) + ")");
    if (code == child_unplayable)
        return refused("the replay cannot be played: " + j.value("error", std::string()));
    Results results;
    if (!results_of(j, results)) return refused("the game's verifier ended without a verdict");
    const std::string mismatch = j.value("mismatch", std::string());
    // Refused, but the results are kept with it, so the record can show what the keys really gave.
    if (!mismatch.empty())
        return {false, "the replay's header does not match what its keys give: " + mismatch, results};
    return {true, {}, results};
}

// Runs in the new process, already in the job's folder. It fences itself in before it touches the
// replay, then prints one JSON object and returns the exit code that verify reads.
int verify_child_main() {
    try {
        if (!fence_to_current_folder()) {
            std::fputs("{\"error\":\"the verifier could not be fenced in\"}\n", stdout);
            return child_not_fenced;
        }
        entry::Verdict v;
        std::string error;
        const bool played = entry::verify_replay(replay_name, v, error);
        // A verification that could not run, or was stopped, says nothing of the replay.
        if (v.status == entry::unfinished) {
            std::printf("%s\n", json_text({{"error", error}}).c_str());
            return child_unfinished;
        }
        if (!played) {
            // The game's message names the file as this folder has it.
            if (error.starts_with(std::string(replay_name) + ": "))
                error.erase(0, std::strlen(replay_name) + 2);
            else if (error.starts_with(std::string(replay_name) + " "))
                error.replace(0, std::strlen(replay_name), "it");
            std::printf("%s\n", json_text({{"error", error}}).c_str());
            return child_unplayable;
        }
        Results r;
        // The level is taken from the first match played, or is 0 when there was none.
        r.level = v.played.empty() ? 0 : v.played.front().level;
        uint64_t since = 0;
        for (const pc::MatchReport& m : v.played) {
            // A match's length is its time less that of the match before: times of 90000 and
            // 150000 give 90000 and 60000. The min keeps the unsigned subtraction from wrapping:
            // 50 after 80 gives 0.
            MatchResult match{{}, m.result, m.winner, m.at_ms - std::min(m.at_ms, since)};
            since = m.at_ms;
            for (const auto& p : m.players)
                match.players.push_back({p.name, p.human, p.score, p.seconds_left});
            r.matches.push_back(std::move(match));
        }
        json j = results_json(r);
        // Set only when there is one; verify reads a missing key as an empty string. The exit code
        // stays child_played, since the game did run.
        if (!v.mismatch.empty()) j["mismatch"] = v.mismatch;
        std::printf("%s\n", json_text(j).c_str());
        // Output to a pipe is buffered, so a failed write may show only at this flush. It must not
        // end as child_played.
        return std::fflush(stdout) == 0 ? child_played : child_unplayable;
    } catch (const std::bad_alloc&) {
        // Reached when an allocation fails, as it does at the address space limit set before the
        // exec. Nothing is printed here, as that could need memory again; the code alone tells the
        // hall.
        return child_out_of_memory;
    }
}

}  // namespace hall
