// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A live session — keys from a person, not from a script — plays in the player's own folder and
// records the score there. A person at the keyboard is the test player, put on each fresh machine
// of the session as it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "entry/session.h"
#include "hosts/core/host_common.h"
#include "launcher/launch.h"
#include "launcher/replays.h"
#include "launcher/user_folder.h"
#include "pc/machine.h"
#include "tests/game/test_player.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace {

using game_test::PlayerOptions;
using game_test::TestPlayer;

// Runs each program of the session on a fresh machine with a person at the keyboard: the first
// game plays a whole level-2 match as Ada and answers "n"; the next game's entry is left with Esc.
class PersonAtTheKeyboard final : public host::ProgramRunner {
  public:
    host::ProgramEnd run_program(const host::ProgramInfo& info) override {
        pc::reset_machine();
        pc::Machine& m = pc::machine();
        m.set_start_ticks(host::headless_default_ticks);
        PlayerOptions o;
        if (games_ == 0) {
            o.typed = {"A", "d", "a", "Enter", "Enter", "2", "Enter"};
        } else {
            o.typed = {"Esc"};
        }
        ++games_;
        TestPlayer player(o);
        host::ProgramEnd end;
        end.status = host::run_program(m, info, "snapfit");
        end.user_quit = host::ended_by_user(m);
        end.matches = m.match_reports();
        end.ms = m.now_ms();
        if (games_ == 1) score_screens_ = player.log().score_screens;
        return end;
    }
    // What the session tells the player, where the window or the page would show it.
    void tell_player(const std::string& text) override { told_.push_back(text); }
    int games() const { return games_; }
    int score_screens() const { return score_screens_; }
    const std::vector<std::string>& told() const { return told_; }

  private:
    int games_ = 0;
    int score_screens_ = 0;
    std::vector<std::string> told_;
};

// Ada's session through the launcher in a player's folder of home's; its exit status.
int play_adas_session(const testing_support::ScratchDir& home, PersonAtTheKeyboard& person) {
    const std::string caller = std::filesystem::current_path();
    ::setenv("XDG_DATA_HOME", home.path().c_str(), 1);
    host::HostOptions opts;
    opts.headless = true;
    opts.skip_title = true;
    const int status =
        launcher::launch(opts, [&](const host::HostOptions& o, const launcher::GameEnded& keep) {
            return entry::run_session(person, o.skip_title, keep);
        });
    if (::chdir(caller.c_str()) != 0) return -1;
    ::unsetenv("XDG_DATA_HOME");
    return status;
}

TEST(LiveSession, RecordsTheScoreInThePlayersOwnFile) {
    testing_support::ScratchDir home;
    const std::string caller = std::filesystem::current_path();
    ASSERT_EQ(::setenv("XDG_DATA_HOME", home.path().c_str(), 1), 0);
    host::HostOptions opts;
    opts.headless = true;
    opts.skip_title = true;
    std::string played_in;
    PersonAtTheKeyboard person;
    const int status =
        launcher::launch(opts, [&](const host::HostOptions& o, const launcher::GameEnded& keep) {
            played_in = std::filesystem::current_path();
            return entry::run_session(person, o.skip_title, keep);
        });
    ASSERT_EQ(::chdir(caller.c_str()), 0);
    ::unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(status, 0);
    EXPECT_EQ(played_in, home.path() + "/snapfit");
    // "n" after the match brought the entry back; Esc there ended the session.
    EXPECT_EQ(person.games(), 2);
    EXPECT_EQ(person.score_screens(), 1);
    const std::string scores = testing_support::read_file_bytes(home.file("snapfit/QOB_ZANH.DB"));
    EXPECT_NE(scores.find("Ada     "), std::string::npos) << "the score was not written to the player's file";
    // Ada's game is kept as a replay, and the table's first place is hers.
    const launcher::ReplayFolder replays(home.path() + "/snapfit");
    ASSERT_EQ(replays.list().size(), 1u);
    EXPECT_EQ(replays.of_place(1), replays.list().front());
    launcher::ReplayHeader header;
    std::string error;
    ASSERT_TRUE(launcher::read_replay_header(replays.list().front(), header, error)) << error;
    EXPECT_EQ(header.players, std::vector<std::string>{"Ada"});
    EXPECT_EQ(header.level, "2");
}

// A replay that cannot be kept is said where the player looks (the window, the page), as well as
// on stderr, which a player who started from the desktop's menu never sees.
TEST(LiveSession, AReplayThatIsNotKeptIsToldToThePlayer) {
    testing_support::ScratchDir home;
    std::filesystem::create_directories(home.file("snapfit"));
    std::ofstream(home.file("snapfit/replays")) << "a file where the replays' folder belongs";
    PersonAtTheKeyboard person;
    EXPECT_EQ(play_adas_session(home, person), 0);
    ASSERT_EQ(person.told().size(), 1u);
    EXPECT_NE(person.told()[0].find("the replay is not kept: not a folder"), std::string::npos)
        << person.told()[0];
}

// A file-size limit below the table's size is a full disk like any other: said, and the session
// goes on to its end.
TEST(LiveSession, AFileSizeLimitIsAFullDiskSaidAndSurvived) {
    testing_support::ScratchDir home;
    const std::filesystem::path folder = home.file("snapfit");
    launcher::InstallPaths install;
    std::string error;
    ASSERT_TRUE(launcher::find_install(install, error)) << error;
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    const std::string err = home.file("stderr");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::dup2(fd, 2) < 0) ::_exit(90);
        const rlimit small{2048, 2048};
        if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(91);
        PersonAtTheKeyboard person;
        const int status = play_adas_session(home, person);
        std::fflush(stderr);
        ::_exit(status == 0 && person.games() == 2 ? 0 : 92);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const std::string said = testing_support::read_file_bytes(err);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status) << "\n" << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find("QOB_ZANH.DB"), std::string::npos) << said;
    EXPECT_NE(said.find("the disk is full"), std::string::npos) << said;
}

}  // namespace
