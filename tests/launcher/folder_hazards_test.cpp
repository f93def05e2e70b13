// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// What the player's folder and the temporary folder may hold that the launcher must cope with:
// files that are no regular files, a planted link, and what killed games and launchers leave.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "launcher/launch.h"
#include "launcher/replays.h"
#include "launcher/user_folder.h"
#include "tests/launcher/folder_fixture.h"

namespace {

using namespace folder_test;

std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
}

using Hazards = Scratch;

// Named pipes and devices are never opened to be read: a launcher used to wait on them for
// ever, or read a device without end. One in the place of the data file an earlier launcher
// kept goes, as that copy does; a score file stays, and a replay says it cannot copy it. A
// planted link at the lock is not followed.
TEST_F(Hazards, FilesThatAreNoRegularFilesNeverStopTheLauncher) {
    const fs::path folder = at("snapfit");
    const fs::path planted = at("elsewhere/planted");
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool replay;
        std::string error;  // "" when all goes well; @ stands for the folder
        std::function<void()> after;
    };
    const auto no_data_copy = [&] { EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "VAR_OZOR.DB"))); };
    const Case cases[] = {
        {".snapfit.lock as a named pipe",
         [&] { ASSERT_EQ(::mkfifo((folder / ".snapfit.lock").c_str(), 0600), 0); }, false, "", no_data_copy},
        {".snapfit.lock linked to nothing",
         [&] {
             fs::create_directories(planted.parent_path());
             fs::create_symlink(planted, folder / ".snapfit.lock");
         },
         false, "",
         [&] {
             EXPECT_FALSE(fs::exists(fs::symlink_status(planted))) << "made where the link points";
             no_data_copy();
         }},
        {"VAR_OZOR.DB as a named pipe",
         [&] { ASSERT_EQ(::mkfifo((folder / "VAR_OZOR.DB").c_str(), 0600), 0); }, false, "", no_data_copy},
        {"VAR_OZOR.DB linked to /dev/zero", [&] { fs::create_symlink("/dev/zero", folder / "VAR_OZOR.DB"); },
         false, "", no_data_copy},
        {"QOB_ZANH.DB as a named pipe, for a replay",
         [&] {
             fs::remove(folder / "QOB_ZANH.DB");
             ASSERT_EQ(::mkfifo((folder / "QOB_ZANH.DB").c_str(), 0600), 0);
         },
         true, "cannot copy @/QOB_ZANH.DB to a scratch folder: not a regular file",
         [&] {
             EXPECT_TRUE(fs::is_fifo(folder / "QOB_ZANH.DB"));
             EXPECT_TRUE(fs::is_empty(tmp)) << "the scratch folder is left behind";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(folder);
        write_bytes(folder / "QOB_ZANH.DB", players);
        c.plant();
        const std::string report = in_child([&] {
            std::string error;
            if (!launcher::prepare_user_folder(folder, install, error)) return error;
            launcher::ScratchFolder scratch;
            if (c.replay && !scratch.make(folder, install, error)) return error;
            return std::string();
        });
        std::string expected = c.error;
        if (const size_t at_sign = expected.find('@'); at_sign != std::string::npos)
            expected.replace(at_sign, 1, folder.string());
        EXPECT_EQ(report, expected);
        c.after();
    }
}

// The clean-ups remove only what a launcher or a game made: a person's files stay, however much
// they look like temporaries (a name, a dot and six letters), and so do the temporaries of older
// versions, which cannot be told from them.
TEST_F(Hazards, APersonsFilesThatLookLikeTemporariesStay) {
    const fs::path folder = at("snapfit");
    write_bytes(folder / "VAR_OZOR.DB", old_data);
    write_bytes(folder / "QOB_ZANH.DB", players);
    const std::vector<std::string> mine = {"QOB_ZANH.DB.backup", ".QOB_ZANH.DB.backup", ".VAR_OZOR.DB.backup",
                                           "replays/.notes.backup", "replays/.places.a1B2c3"};
    for (const std::string& name : mine) write_bytes(folder / name, "mine");
    std::string error;
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    host::ProgramEnd game;
    game.matches = {pc::MatchReport{2, {{"Pat", true, 300, 3010}}, "You have a Champion Score!", "", 1000}};
    game.script = {"ticks 5", "100 Esc"};
    ASSERT_FALSE(launcher::ReplayFolder(folder).keep("2026-01-01 10:00:00", game, error).empty()) << error;
    for (const std::string& name : mine) EXPECT_EQ(read_bytes(folder / name), "mine") << name;
}

// A game killed while it saved leaves its temporary beside the table; the next start removes
// it, but never the temporary of a game that is saving at that moment (it holds the table's
// lock), nor anything else.
TEST_F(Hazards, AKilledGamesTemporaryGoesAndASavingGamesStays) {
    const fs::path folder = at("snapfit");
    write_bytes(folder / "QOB_ZANH.DB", players);
    const std::string temporary = ".snapfit-game.QOB_ZANH.DB.a1B2c3";
    const std::vector<std::string> others = {
        ".snapfit-game.QOB_ZANH.DB.bak", ".snapfit-game.QOB_ZANH.DB.a1-2c3",
        ".snapfit-game.QOB_ZANH.DB.a1B2c3d", ".snapfit-game.VAR_OZOR.DB.a1B2c3", "QOB_ZANH.DB.a1B2c3"};
    for (const std::string& name : others) write_bytes(folder / name, "keep");
    write_bytes(folder / temporary, "half");
    std::string error;
    {
        // A game saving now: it holds the lock while its temporary is there.
        const int saving = ::open((folder / "QOB_ZANH.DB").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_EQ(::flock(saving, LOCK_EX), 0);
        ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
        EXPECT_TRUE(fs::exists(folder / temporary));
        ::close(saving);
    }
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    EXPECT_FALSE(fs::exists(folder / temporary));
    for (const std::string& name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(read_bytes(folder / "QOB_ZANH.DB"), players);
}

// The number of a process that has ended.
pid_t ended_process() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

// A launcher killed during a replay leaves its scratch folder; the next start removes it when
// that launcher is gone and the folder's lock is free, and nothing else.
TEST_F(Hazards, DeadLaunchersScratchFoldersGoAtTheNextStart) {
    const std::string dead = std::to_string(ended_process());
    const std::string alive = std::to_string(::getpid());
    const auto scratch_named = [&](const std::string& name) {
        write_bytes(tmp / name / "QOB_ZANH.DB", players);
        return tmp / name;
    };
    const fs::path gone = scratch_named("snapfit-replay-" + dead + "-Ab12Cd");
    const std::vector<fs::path> kept = {
        scratch_named("snapfit-replay-" + alive + "-Xy12Zw"),  // its launcher runs
        scratch_named("snapfit-replay-" + dead + "-Lk34Mn"),   // locked below
        scratch_named("snapfit-replay-Ab12Cd"),                // no process in its name
        scratch_named("snapfit-replay-" + dead + "-toolong"),
    };
    write_bytes(tmp / ("snapfit-replay-" + dead + "-Qw56Er"), "a file");
    const int held = ::open(kept[1].c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    launcher::ScratchFolder live;
    std::string error;
    write_bytes(at("snapfit/QOB_ZANH.DB"), players);
    ASSERT_TRUE(live.make(at("snapfit"), error)) << error;

    launcher::remove_dead_scratch_folders();
    ::close(held);
    EXPECT_FALSE(fs::exists(gone));
    for (const fs::path& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
    EXPECT_TRUE(fs::exists(tmp / ("snapfit-replay-" + dead + "-Qw56Er")));
    EXPECT_TRUE(fs::exists(live.path() / "QOB_ZANH.DB"));
}

// A SIGTERM or SIGINT as soon as the scratch folder is there asks the session to close, as
// later: the launcher ends by itself and removes the folder.
TEST_F(Hazards, ASignalOnceTheScratchFolderIsMadeLeavesNothing) {
    const fs::path home = at("home");
    write_bytes(home / "keys.txt", "100 P\n");
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const std::string report = in_child([&] {
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDERR_FILENO);
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_DATA_HOME");
            host::HostOptions opts;
            opts.keys_file = (home / "keys.txt").string();
            const int status =
                launcher::launch(opts, [&](const host::HostOptions&, const launcher::GameEnded&) {
                    ::raise(signal);
                    return 0;
                });
            return "ended with " + std::to_string(status);
        });
        EXPECT_EQ(report, "ended with 0");
        EXPECT_EQ(entries_of(tmp), std::vector<std::string>{});
    }
}

}  // namespace
