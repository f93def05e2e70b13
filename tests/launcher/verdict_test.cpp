// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// snapfit --verify as a server runs it on files it cannot trust: what it says and its exit status
// for a replay changed as an attacker or an unlucky player would change it, and what it needs of
// the machine it runs on. The replay they start from is Pat's level-2 game, kept by a live session.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/replay_limits.h"
#include "launcher/replays.h"
#include "tests/launcher/kept_session.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RunResult;
using testing_support::ScratchDir;

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_text(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string joined(const std::vector<std::string>& lines, const char* end = "\n") {
    std::string out;
    for (const std::string& l : lines) out += l + end;
    return out;
}

// Whether text is UTF-8 throughout (no overlong forms, no surrogates).
bool valid_utf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        size_t n = c < 0x80             ? 0
                   : (c & 0xE0) == 0xC0 ? 1
                   : (c & 0xF0) == 0xE0 ? 2
                   : (c & 0xF8) == 0xF0 ? 3
                                        : 9;
        if (n == 9 || (n == 1 && c < 0xC2) || i + n >= text.size() + (n == 0 ? 1 : 0)) return false;
        uint32_t cp = n == 0 ? c : c & (0x3F >> n);
        for (size_t k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3F);
        }
        if ((n == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
            (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += n + 1;
    }
    return true;
}

class Verdict : public ::testing::Test {
  protected:
    // Pat's game, kept once for the whole suite by a live session in a player's folder of its own.
    static void SetUpTestSuite() {
        home_ = new ScratchDir;
        replays_test::keep_pats_session(home_->path());
        const std::vector<fs::path> kept = launcher::ReplayFolder(fs::path(home_->path()) / "snapfit").list();
        if (!kept.empty()) pats_ = new std::string(read_text(kept.front()));
    }
    static void TearDownTestSuite() {
        delete pats_;
        delete home_;
        pats_ = nullptr;
        home_ = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(pats_, nullptr) << "the live session kept no replay";
        fs::create_directories(tmp());
        fs::create_directories(home());
    }

    static const std::string& pats() { return *pats_; }
    // Pat's replay without its last keys: the game stays on the play-again screen, where a
    // person would have pressed "n".
    static std::vector<std::string> pats_without_end() {
        std::vector<std::string> lines = lines_of(pats());
        while (!lines.empty() && (lines.back().ends_with(" Esc") || lines.back().ends_with(" n")))
            lines.pop_back();
        return lines;
    }

    // Forty matches said (the first is Pat's), so that the bound lets the game wait on the play-again
    // screen for its last key long enough to be stopped: about five seconds of work.
    static std::string long_replay() {
        std::vector<std::string> lines = pats_without_end();
        const auto match = std::find_if(lines.begin(), lines.end(),
                                        [](const std::string& l) { return l.starts_with("# match 1: "); });
        std::vector<std::string> more;
        for (int n = 2; match != lines.end() && n <= 40; ++n)
            more.push_back("# match " + std::to_string(n) + match->substr(9));
        lines.insert(match + 1, more.begin(), more.end());
        lines.emplace_back("700000000 Esc");
        return joined(lines);
    }

    fs::path tmp() const { return fs::path(work.path()) / "tmp"; }
    fs::path home() const { return fs::path(work.path()) / "home"; }
    fs::path file(const std::string& name) const { return fs::path(work.path()) / name; }
    std::vector<std::string> env() const {
        return {"XDG_DATA_HOME=" + home().string(), "TMPDIR=" + tmp().string()};
    }
    RunResult snapfit(const std::vector<std::string>& args, int signal_after_ms = 0,
                      int signal = SIGINT) const {
        return testing_support::run_program(SNAPFIT_LAUNCHER, args, work.path(), env(), signal_after_ms,
                                            signal);
    }
    RunResult verify(const std::string& text, bool json = false) const {
        write_text(file("try.keys"), text);
        std::vector<std::string> args{"--verify", "try.keys"};
        if (json) args.emplace_back("--json");
        return snapfit(args);
    }

    ScratchDir work;
    static ScratchDir* home_;
    static std::string* pats_;
};

ScratchDir* Verdict::home_ = nullptr;
std::string* Verdict::pats_ = nullptr;

// The bound docs/verdict.md derives: the longest match is level 1's with two players, 33 places.
TEST(ReplayLimits, TheLongestMatchIsLevelOnesWithTwoPlayers) {
    const entry::MatchBound longest = entry::longest_match();
    EXPECT_EQ(longest.level, 1);
    EXPECT_EQ(longest.places, 33u);
    EXPECT_EQ(longest.ms, 19800000u);
    EXPECT_EQ(entry::longest_game_ms(1), 20400000u);
    EXPECT_EQ(entry::longest_game_ms(SIZE_MAX), UINT64_MAX);
}

TEST_F(Verdict, PatsGameVerifies) {
    const RunResult r = verify(pats());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_TRUE(r.out.ends_with("; verified\n")) << r.out;
}

// A replay longer than any game can last is refused before it is played; one at the bound is
// played. Sums of times near the top of the range do not wrap.
TEST_F(Verdict, ALengthBeyondAnyGameIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::string last_lines;
        bool keep_end;  // Pat's own "n" and Esc stay before the last lines
        int status;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a last key at 10^9 ms", "1000000000 Esc", false, 2, "later than any game"},
        {"a key at the top of the range after the game's end", "18446743473709 Space", true, 2,
         "later than any game"},
        {"a key whose budget would wrap", "18446743473710 Space", false, 2, "later than any game"},
        {"an Esc within the bound", "20000000 Esc", false, 0, "; verified"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.keep_end ? lines_of(pats()) : pats_without_end();
        lines.push_back(c.last_lines);
        const RunResult r = verify(joined(lines));
        EXPECT_EQ(r.status, c.status) << c.what << ": " << r.out << r.err;
        EXPECT_NE((c.status == 2 ? r.err : r.out).find(c.says), std::string::npos)
            << c.what << ": " << r.out << r.err;
    }
}

// A verification stopped by a signal, or one that cannot run or cannot deliver its verdict,
// vouches for nothing: no verdict, and the one exit status of an unfinished run.
TEST_F(Verdict, AnUnfinishedVerificationSaysSoAndFails) {
    write_text(file("long.keys"), long_replay());
    write_text(file("pat.keys"), pats());
    for (const int signal : {SIGTERM, SIGINT}) {
        const RunResult r = snapfit({"--verify", "long.keys"}, 400, signal);
        EXPECT_EQ(r.status, 3) << "signal " << signal << ": " << r.out << r.err;
        EXPECT_EQ(r.out, "") << "signal " << signal;
        EXPECT_NE(r.err.find("interrupted; nothing is verified"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_empty(tmp())) << "a scratch folder was left behind";
    }
    const RunResult no_scratch = testing_support::run_program(
        SNAPFIT_LAUNCHER, {"--verify", "pat.keys"}, work.path(), {"TMPDIR=" + file("none").string()});
    EXPECT_EQ(no_scratch.status, 3) << no_scratch.out << no_scratch.err;
    EXPECT_NE(no_scratch.err.find("nothing is verified"), std::string::npos) << no_scratch.err;
    const RunResult unwritten = testing_support::run_program(
        "/bin/sh", {"-c", "exec \"$0\" --verify pat.keys >/dev/full", SNAPFIT_LAUNCHER}, work.path(), env());
    EXPECT_EQ(unwritten.status, 3) << unwritten.err;
    EXPECT_NE(unwritten.err.find("could not be written"), std::string::npos) << unwritten.err;
}

// The players, the level and the results are vouched for by the game alone; --json and the
// listing say only what the replay gave.
TEST_F(Verdict, TheHeadersPlayersAndLevelAreChecked) {
    std::string mallory = pats();
    mallory.replace(mallory.find("# players: Pat"), 14, "# players: Mallory");
    mallory.replace(mallory.find("# level: 2"), 10, "# level: 3");
    const RunResult line = verify(mallory);
    EXPECT_EQ(line.status, 1) << line.out << line.err;
    EXPECT_TRUE(line.out.starts_with("Pat; level 2; ")) << line.out;
    EXPECT_NE(line.out.find(
                  "does not match: the header says the players are \"Mallory\"; the replay gives \"Pat\""),
              std::string::npos)
        << line.out;
    const RunResult json = verify(mallory, true);
    EXPECT_EQ(json.status, 1);
    EXPECT_NE(json.out.find("\"players\":[\"Pat\"],\"level\":2,"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("Mallory\"]"), std::string::npos) << json.out;

    std::string level = pats();
    level.replace(level.find("# level: 2"), 10, "# level: 2x");
    EXPECT_NE(verify(level).out.find("does not match: the header says level \"2x\"; the replay gives 2"),
              std::string::npos)
        << verify(level).out;

    // In the player's folder, --replays lists what the replay gives, and says it does not match.
    fs::create_directories(home() / "snapfit" / "replays");
    write_text(home() / "snapfit" / "replays" / "20260101-100000-Pat.keys", mallory);
    const RunResult listed = snapfit({"--replays"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out.find("Mallory"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("Pat"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("level 2"), std::string::npos) << listed.out;
    EXPECT_NE(listed.out.find("does not match its header"), std::string::npos) << listed.out;
}

TEST_F(Verdict, JsonIsValidWhateverBytesTheNamesHold) {
    const std::string odd = "caf\xe9-\xff\x01.keys";  // Latin-1, a stray byte and a control
    std::string text = pats();
    text.replace(text.find("Pat 3180"), 8, "P\xc3t 3180");
    write_text(file(odd), text);
    const RunResult r = snapfit({"--verify", odd, "--json"});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_TRUE(valid_utf8(r.out)) << r.out;
    EXPECT_NE(r.out.find("\"file\":\"caf\\ufffd-\\ufffd\\u0001.keys\""), std::string::npos) << r.out;
    // The header's bytes are quoted as what they are.
    EXPECT_NE(r.out.find("P\\\\xc3t 3180"), std::string::npos) << r.out;
}

// The header is read as it was written: any line ends, a size it cannot pass, and a refusal that
// shows the bytes that differ.
TEST_F(Verdict, HeadersAreReadAsWritten) {
    const RunResult crlf = verify(joined(lines_of(pats()), "\r\n"));
    EXPECT_EQ(crlf.status, 0) << crlf.out << crlf.err;

    const RunResult giant = verify("# Snapfit replay" + std::string(1 << 20, ' ') + "\n100 Esc\n");
    EXPECT_EQ(giant.status, 2) << giant.out << giant.err;
    EXPECT_NE(giant.err.find("header is longer than"), std::string::npos) << giant.err;

    std::string tab = pats();
    tab.insert(tab.find('\n', tab.find("# match 1: ")), "\t");
    const RunResult shown = verify(tab);
    EXPECT_EQ(shown.status, 1);
    EXPECT_NE(shown.out.find("\\t\"; the replay gives"), std::string::npos) << shown.out;
}

// Verifying needs nothing of a player's: no HOME, and whatever the player's folder holds.
TEST_F(Verdict, VerifyingNeedsNoPlayersFolder) {
    write_text(file("pat.keys"), pats());
    const RunResult no_home = testing_support::run_program(
        "/usr/bin/env", {"-u", "HOME", "-u", "XDG_DATA_HOME", SNAPFIT_LAUNCHER, "--verify", "pat.keys"},
        work.path(), {"TMPDIR=" + tmp().string()});
    EXPECT_EQ(no_home.status, 0) << no_home.out << no_home.err;

    const fs::path folder = home() / "snapfit";
    fs::create_directories(folder);
    ASSERT_EQ(::mkfifo((folder / "QOB_ZANH.DB").c_str(), 0644), 0);
    const RunResult pipe = snapfit({"--verify", "pat.keys"});
    EXPECT_EQ(pipe.status, 0) << pipe.out << pipe.err;
    fs::remove(folder / "QOB_ZANH.DB");
    fs::create_symlink("/dev/zero", folder / "QOB_ZANH.DB");
    const RunResult zero = snapfit({"--verify", "pat.keys"});
    EXPECT_EQ(zero.status, 0) << zero.out << zero.err;
    EXPECT_EQ(fs::read_symlink(folder / "QOB_ZANH.DB"), "/dev/zero");
    EXPECT_FALSE(fs::exists(folder / "VAR_OZOR.DB")) << "verifying wrote into the player's folder";

    // A verification killed outright leaves its scratch folder; the next one clears it.
    write_text(file("long.keys"), long_replay());
    const RunResult killed = snapfit({"--verify", "long.keys"}, 300, SIGKILL);
    EXPECT_EQ(killed.status, -1) << "the verification ended before it was killed";
    EXPECT_EQ(snapfit({"--verify", "pat.keys"}).status, 0);
    EXPECT_TRUE(fs::is_empty(tmp())) << fs::directory_iterator(tmp())->path();
}

}  // namespace
