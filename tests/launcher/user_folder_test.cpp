// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The player's folder: where it is, what goes into it, the scratch copy for replays, and several
// launchers setting it up at once.
#include "launcher/user_folder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <vector>

#include "pc/machine.h"
#include "tests/launcher/folder_fixture.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace {

using namespace folder_test;

// The two variables are passed in as arguments, so the test never touches its own environment. An
// absolute XDG_DATA_HOME wins and needs no HOME: "/data/pat" gives "/data/pat/snapfit". An empty
// or relative one counts as unset, so "./share" with HOME "/home/pat" falls through to
// "/home/pat/.local/share/snapfit". With neither usable there is no folder.
TEST(UserFolder, FollowsTheXdgRules) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* home;
        std::optional<fs::path> folder;  // none: an error
    };
    const Case cases[] = {
        {nullptr, "/home/pat", "/home/pat/.local/share/snapfit"},
        {"/data/pat", "/home/pat", "/data/pat/snapfit"},
        {"/data/pat/", "/home/pat", "/data/pat/snapfit"},
        {"/data/pat", nullptr, "/data/pat/snapfit"},
        {"", "/home/pat", "/home/pat/.local/share/snapfit"},
        {"relative/share", "/home/pat", "/home/pat/.local/share/snapfit"},
        {"./share", "/home/pat", "/home/pat/.local/share/snapfit"},
        {"relative/share", nullptr, std::nullopt},
        {nullptr, nullptr, std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        // A null pointer may not be turned into a std::string, so unset values are swapped for a
        // word first.
        const std::string label = std::string("XDG_DATA_HOME=") + (c.xdg ? c.xdg : "(unset)") +
                                  " HOME=" + (c.home ? c.home : "(unset)");
        fs::path folder;
        std::string error;
        const bool ok = launcher::player_folder(c.xdg, c.home, folder, error);
        // Stopping here on a mismatch matters: below, c.folder is dereferenced on the strength of
        // ok alone.
        ASSERT_EQ(ok, c.folder.has_value()) << label << ": " << error;
        if (ok) {
            // Paths compare element by element, so a doubled separator would still count as equal.
            EXPECT_EQ(folder, *c.folder) << label;
        } else {
            // The wording is free as long as it names the variable the player can set.
            EXPECT_NE(error.find("HOME"), std::string::npos) << label << ": " << error;
        }
    }
}

TEST(FindInstall, TheBuildTreeFromTheRunningExecutable) {
    // This test program sits in the build tree's bin/, as a launcher built there does.
    InstallPaths found;
    std::string error;
    ASSERT_TRUE(launcher::find_install(found, error)) << error;
    // In the build tree the data and the fresh scores are checked against two separate settings;
    // the installs faked below keep both in one folder.
    EXPECT_EQ(found.shipped_data, fs::path(SNAPFIT_GAME_DATA).parent_path());
    EXPECT_EQ(found.fresh_scores, fs::path(SNAPFIT_SHIPPED_DIR));
}

// An install under a prefix: bin/snapfit, the data in share/snapfit.
struct FakeInstall {
    // Members are initialised in the order they are declared, and each path below is built from
    // the ones above it, so dir has to stay first.
    ScratchDir dir;
    fs::path prefix = fs::path(dir.path()) / "prefix";
    fs::path exe = prefix / "bin/snapfit";
    fs::path data = prefix / "share/snapfit";
    // Both entries are relative to the folder that holds the executable: from prefix/bin,
    // "../share/snapfit" leads to prefix/share/snapfit, which is data above.
    launcher::InstallLayout layout{"../share/snapfit", "../share/snapfit"};
    FakeInstall() {
        // Nothing has made prefix/bin yet; these calls rely on write_bytes making missing parent
        // folders.
        write_bytes(exe, "#!\n");
        write_bytes(data / "VAR_OZOR.DB", "data");
        write_bytes(data / "QOB_ZANH.DB", "scores");
    }
};

TEST(FindInstall, ASymlinkedLauncherFindsItsRealInstall) {
    FakeInstall install;
    // The layout must be applied to the link's target. Taken from the link's own folder, home/bin,
    // it would lead to home/share/snapfit, which does not exist.
    const fs::path link = fs::path(install.dir.path()) / "home/bin/snapfit";
    fs::create_directories(link.parent_path());
    fs::create_symlink(install.exe, link);
    for (const fs::path& exe : {install.exe, link}) {
        InstallPaths found;
        std::string error;
        ASSERT_TRUE(launcher::find_install(exe, install.layout, found, error)) << exe << ": " << error;
        // The result has symlinks and ".." resolved, so the expected path is made canonical too;
        // the scratch folder may itself be reached through a link.
        EXPECT_EQ(found.shipped_data, fs::canonical(install.data)) << exe;
        EXPECT_EQ(found.fresh_scores, fs::canonical(install.data)) << exe;
    }
}

TEST(FindInstall, AMissingShippedFileIsNamed) {
    for (const char* name : {"VAR_OZOR.DB", "QOB_ZANH.DB"}) {
        // A new install for each name, so that exactly one file is missing each time.
        FakeInstall install;
        fs::remove(install.data / name);
        InstallPaths found;
        std::string error;
        EXPECT_FALSE(launcher::find_install(install.exe, install.layout, found, error)) << name;
        EXPECT_EQ(error, (fs::canonical(install.data) / name).string() +
                             " is missing; reinstall or rebuild Snapfit");
    }
}

// What a program of this process reads by the name VAR_OZOR.DB in the folder it plays in.
std::string data_the_programs_read(const fs::path& folder) {
    // The working directory belongs to the whole process, so it is put back before returning.
    // Callers run prepare_user_folder or ScratchFolder::make in the same process first, then
    // compare the result with the installed data.
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    pc::reset_machine();
    pc::Machine& m = pc::machine();
    std::string bytes;
    // When the open fails the result is an empty string, which shows up as a mismatch in the
    // caller's comparison.
    if (const int h = m.dos_open("VAR_OZOR.DB", pc::OpenMode::read_only); h >= 0) {
        char buffer[65536];
        // A file larger than the buffer takes several rounds; zero (the end) or a negative result
        // (an error) ends the loop.
        for (long n; (n = m.dos_read(h, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<size_t>(n));
        m.dos_close(h);
    }
    fs::current_path(before);
    return bytes;
}

TEST_F(PrepareFolder, AFreshFolderGetsAFreshScoreFileAndTheProgramsTheInstalledData) {
    const fs::path folder = at("home/.local/share/snapfit");
    std::string error;
    // A player who keeps their files to themselves.
    const mode_t mask = ::umask(027);
    // The mask is restored before the result is checked, because a failing ASSERT returns at once
    // and would leave 027 in force for the tests that follow.
    const bool ok = launcher::prepare_user_folder(folder, install, error);
    ::umask(mask);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(read_bytes(folder / "QOB_ZANH.DB"), fresh);
    // The score file has to honour the player's mask: 0666 without the bits of 027 is 0640, read
    // and write for the owner and read for the group.
    EXPECT_EQ(fs::status(folder / "QOB_ZANH.DB").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Read where it is installed, and never copied.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "VAR_OZOR.DB")));
    EXPECT_EQ(data_the_programs_read(folder), data);
    EXPECT_EQ(strays(folder), std::vector<std::string>{});
}

TEST_F(PrepareFolder, AnEarlierLaunchersCopyOfTheDataGoesAndThePlayersScoresStay) {
    const fs::path folder = at("snapfit");
    write_bytes(folder / "VAR_OZOR.DB", old_data);
    write_bytes(folder / "QOB_ZANH.DB", players);
    // What a launcher killed while it wrote leaves behind.
    write_bytes(folder / ".snapfit-new.VAR_OZOR.DB.a1B2c3", "half");
    struct stat before;
    // The inode is noted because equal bytes are not enough: a copy renamed over the original
    // would read the same, yet be a different file.
    ASSERT_EQ(::stat((folder / "QOB_ZANH.DB").c_str(), &before), 0);
    std::string error;
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    EXPECT_FALSE(fs::exists(folder / "VAR_OZOR.DB"));
    EXPECT_EQ(data_the_programs_read(folder), data);
    EXPECT_EQ(read_bytes(folder / "QOB_ZANH.DB"), players);
    struct stat after;
    ASSERT_EQ(::stat((folder / "QOB_ZANH.DB").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the score file was replaced";
    EXPECT_EQ(strays(folder), std::vector<std::string>{});

    // A folder by that name is nobody's copy: it stays, and the programs still read the install's.
    fs::create_directories(folder / "VAR_OZOR.DB");
    // The second call also shows that preparing a folder that is already prepared succeeds.
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    EXPECT_TRUE(fs::is_directory(folder / "VAR_OZOR.DB"));
    EXPECT_EQ(data_the_programs_read(folder), data);
}

TEST_F(PrepareFolder, ASymlinkedScoreFileIsLeftAsItIs) {
    const fs::path folder = at("snapfit");
    const fs::path real = at("elsewhere/scores.db");
    write_bytes(real, players);
    fs::create_directories(folder);
    fs::create_symlink(real, folder / "QOB_ZANH.DB");
    std::string error;
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    // This has to hold before read_symlink, which throws on anything that is not a link. A
    // launcher that replaced the link with a file would cut the player off from the scores kept
    // elsewhere.
    ASSERT_TRUE(fs::is_symlink(folder / "QOB_ZANH.DB"));
    EXPECT_EQ(fs::read_symlink(folder / "QOB_ZANH.DB"), real);
    EXPECT_EQ(read_bytes(real), players);
}

TEST_F(PrepareFolder, AnInstalledDataFileThatCannotBeReadIsSaid) {
    const fs::path shipped = install.shipped_data / "VAR_OZOR.DB";
    // The file goes first, since a folder cannot be made where a file of that name exists. A
    // folder in its place is unreadable as a file even for root, so this case needs no child
    // process.
    fs::remove(shipped);
    fs::create_directories(shipped);
    std::string error;
    EXPECT_FALSE(launcher::prepare_user_folder(at("snapfit"), install, error));
    EXPECT_EQ(error,
              "cannot read " + shipped.string() + ": not a regular file; reinstall or rebuild Snapfit");
}

// The tests may run as root, who may write anything: the cases about permissions run as nobody.
void give_to_nobody(const fs::path& tree) {
    std::string error;
    // A failed ASSERT leaves only this helper; the test that called it carries on.
    ASSERT_TRUE(testing_support::give_to_nobody(tree, error)) << error;
}

struct ChildResult {
    bool ok = false;
    std::string error;
};

// prepare_user_folder in a child process, as an ordinary user, with a limit on the size of the files
// it may write (a full disk, as far as the writer can tell).
ChildResult prepare_in_child(const fs::path& folder, const InstallPaths& install, rlim_t file_size_limit) {
    // The child's answer comes back as one string: "1" or "0" for the outcome, then the error
    // text. It is split again below.
    const std::string report = in_child([&] {
        // Root passes permission checks, so without this the read-only cases would succeed.
        bool ready = testing_support::become_ordinary_user();
        // Writing past RLIMIT_FSIZE raises this signal, which by default kills the process.
        // Ignored, it lets the write fail with EFBIG instead, the "File too large" expected below.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{file_size_limit, file_size_limit};
        ready = ready && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        // Set beforehand, because && skips prepare_user_folder when the child is not ready, and
        // then this is the message reported.
        std::string error = "could not become an ordinary user";
        const bool ok = ready && launcher::prepare_user_folder(folder, install, error);
        return (ok ? "1" : "0") + error;
    });
    if (report.empty()) return {false, "the child reported nothing"};
    // Anything else did not come from the lambda's return, so it is passed on whole as the error.
    if (report[0] != '0' && report[0] != '1') return {false, report};
    return {report[0] == '1', report.substr(1)};
}

TEST_F(PrepareFolder, WhatCannotBeDoneIsSaidAndNothingIsLost) {
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& base)> setup;  // gives the folder
        std::string error;                                    // with the folder for @; empty: succeeds
        rlim_t file_size_limit = RLIM_INFINITY;
    };
    const auto with_old_copy = [&](const fs::path& base) {
        write_bytes(base / "snapfit/VAR_OZOR.DB", old_data);
        write_bytes(base / "snapfit/QOB_ZANH.DB", players);
        return base / "snapfit";
    };
    const Case cases[] = {
        {"under a file",
         [&](const fs::path& base) {
             write_bytes(base / "share", "a file");
             return base / "share/snapfit";
         },
         "cannot make the folder @: Not a directory"},
        {"under a read-only folder",
         [&](const fs::path& base) {
             fs::create_directories(base / "share");
             fs::permissions(base / "share", fs::perms::owner_read | fs::perms::owner_exec);
             return base / "share/snapfit";
         },
         "cannot make the folder @: Permission denied"},
        {"read-only score file",
         [&](const fs::path& base) {
             write_bytes(base / "snapfit/QOB_ZANH.DB", players);
             fs::permissions(base / "snapfit/QOB_ZANH.DB", fs::perms::owner_read);
             return base / "snapfit";
         },
         // The game itself says, once, that no scores are recorded.
         ""},
        {"score file linked to nothing",
         [&](const fs::path& base) {
             fs::create_directories(base / "snapfit");
             // The link's target does not exist, and fs::exists follows links, so scores_case
             // below is false here.
             fs::create_symlink(base / "unplugged/scores.db", base / "snapfit/QOB_ZANH.DB");
             return base / "snapfit";
         },
         ""},
        // The old copy cannot go, and is not read.
        {"read-only folder with an earlier launcher's copy",
         [&](const fs::path& base) {
             fs::path folder = with_old_copy(base);
             fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
             return folder;
         },
         ""},
        {"read-only folder without a score file",
         [&](const fs::path& base) {
             fs::create_directories(base / "snapfit");
             fs::permissions(base / "snapfit", fs::perms::owner_read | fs::perms::owner_exec);
             return base / "snapfit";
         },
         "cannot make a score file in @: Permission denied"},
        {"disk full without a score file",
         [&](const fs::path& base) {
             // The limit of 4096 bytes is below the size of the fresh score file, so the copy
             // breaks off partway; the check for strays then shows that the part already written
             // was removed.
             fs::create_directories(base / "snapfit");
             return base / "snapfit";
         },
         "cannot make a score file in @: File too large", 4096},
    };
    for (const Case& c : cases) {
        const fs::path base = at(c.name);
        fs::create_directories(base);
        const fs::path folder = c.setup(base);
        // Worked out before the child runs, from what the setup really made, so a case with the
        // player's scores is checked for them without being marked in the table.
        const bool scores_case =
            fs::exists(folder / "QOB_ZANH.DB") && read_bytes(folder / "QOB_ZANH.DB") == players;
        // Done after the setup, because files made just now belong to whoever runs the tests and
        // the child could not use them.
        give_to_nobody(dir.path());
        const ChildResult r = prepare_in_child(folder, install, c.file_size_limit);
        std::string expected = c.error;
        // The folder depends on the scratch path, so it can only be filled in here. Only the first
        // @ is replaced.
        if (const auto at_sign = expected.find('@'); at_sign != std::string::npos) {
            expected.replace(at_sign, 1, folder.string());
        }
        EXPECT_EQ(r.ok, expected.empty()) << c.name << ": " << r.error;
        if (!expected.empty()) {
            EXPECT_EQ(r.error, expected) << c.name;
        }
        // The scores stay, and no half-made file is left.
        if (scores_case) {
            EXPECT_EQ(read_bytes(folder / "QOB_ZANH.DB"), players) << c.name;
        }
        // Some cases end without a folder to look through.
        if (fs::is_directory(folder)) {
            EXPECT_EQ(strays(folder), std::vector<std::string>{}) << c.name;
        }
    }
    // So that the scratch folder can be removed by an ordinary user too.
    for (const auto& entry : fs::recursive_directory_iterator(dir.path())) {
        // is_directory follows links, so links are ruled out separately to keep the change inside
        // the scratch tree.
        if (entry.is_directory() && !entry.is_symlink()) {
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

// Several launchers at once, many times, on a folder that does not exist yet and on one with an
// earlier launcher's copy of the data. Each one, the moment it is done, must find a score table,
// as its game would open it then, and its programs the installed data.
TEST_F(PrepareFolder, LaunchersStartingTogetherAllSucceed) {
    const int launchers = 5;
    const int rounds = 15;
    for (const bool outdated : {false, true}) {
        int failures = 0;
        for (int round = 0; round < rounds; ++round) {
            // Each round has a path of its own, such as "fresh0/share/snapfit". For a fresh folder
            // its parents are missing too, so the launchers also race to make those.
            const fs::path folder =
                at(std::string(outdated ? "outdated" : "fresh") + std::to_string(round) + "/share/snapfit");
            if (outdated) {
                write_bytes(folder / "VAR_OZOR.DB", old_data);
                write_bytes(folder / "QOB_ZANH.DB", players);
            }
            // The pipe is the starting gate. Children block reading it until every write end is
            // closed, so each child closes its own copy first, or it would wait for itself
            // forever; the parent closes the last one after all the forks.
            int start[2];
            ASSERT_EQ(::pipe(start), 0);
            std::vector<pid_t> children;
            for (int i = 0; i < launchers; ++i) {
                const pid_t pid = ::fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    ::close(start[1]);
                    char c;
                    while (::read(start[0], &c, 1) > 0) {
                    }  // until the parent lets them all go at once
                    std::string error;
                    // Exit status 1 means preparing failed, 2 that the table or the data was wrong
                    // right afterwards. _exit keeps the child from running the test program's own
                    // cleanup.
                    if (!launcher::prepare_user_folder(folder, install, error)) {
                        std::fprintf(stderr, "launcher %d: %s\n", i, error.c_str());
                        ::_exit(1);
                    }
                    // Checked while the other launchers may still be at work, so a moment without
                    // a score file counts as a failure.
                    const bool table = fs::is_regular_file(folder / "QOB_ZANH.DB");
                    ::_exit(table && data_the_programs_read(folder) == data ? 0 : 2);
                }
                children.push_back(pid);
            }
            ::close(start[0]);
            ::close(start[1]);
            for (const pid_t pid : children) {
                int status = 0;
                ::waitpid(pid, &status, 0);
                // A child killed by a signal has no exit status and counts as a failure too.
                if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
            }
            EXPECT_FALSE(fs::exists(folder / "VAR_OZOR.DB")) << "round " << round;
            EXPECT_EQ(read_bytes(folder / "QOB_ZANH.DB"), outdated ? players : fresh) << "round " << round;
            EXPECT_EQ(strays(folder), std::vector<std::string>{}) << "round " << round;
        }
        EXPECT_EQ(failures, 0) << (outdated ? "outdated" : "fresh") << " folder";
    }
}

TEST_F(Scratch, HoldsACopyOfTheScoresAndNeverTouchesTheReal) {
    const fs::path folder = at("snapfit");
    const fs::path real = at("elsewhere/scores.db");  // the player's scores, linked in
    write_bytes(real, players);
    fs::create_directories(folder);
    fs::create_symlink(real, folder / "QOB_ZANH.DB");
    std::string error;
    ASSERT_TRUE(launcher::prepare_user_folder(folder, install, error)) << error;
    fs::path used;
    {
        // The inner block ends the scratch folder's life, so that its removal can be checked
        // afterwards.
        launcher::ScratchFolder scratch;
        ASSERT_TRUE(scratch.make(folder, install, error)) << error;
        used = scratch.path();
        EXPECT_EQ(used.parent_path(), tmp);
        EXPECT_FALSE(fs::exists(used / "VAR_OZOR.DB"));
        EXPECT_EQ(data_the_programs_read(used), data);
        EXPECT_EQ(read_bytes(used / "QOB_ZANH.DB"), players);
        // The contents must be copied, not the link: through a link, the write below would land in
        // the player's real scores.
        EXPECT_FALSE(fs::is_symlink(used / "QOB_ZANH.DB"));
        EXPECT_EQ(fs::status(used).permissions(), fs::perms::owner_all);
        // The game writes its scores in place.
        std::fstream f(used / "QOB_ZANH.DB", std::ios::in | std::ios::out | std::ios::binary);
        // Opened for both reading and writing, the file is not truncated; just the eight bytes
        // from offset 100 change.
        f.seekp(100);
        f << "Pat 3230";
        f.close();
        // Shows that the write took effect; otherwise finding the real scores unchanged below
        // would prove nothing.
        EXPECT_NE(read_bytes(used / "QOB_ZANH.DB"), players);
    }
    EXPECT_FALSE(fs::exists(used));
    EXPECT_EQ(read_bytes(real), players);
}

TEST_F(Scratch, WithoutAScoreFile) {
    const fs::path folder = at("snapfit");
    // The folder is made by hand, without prepare_user_folder, so it holds no score file.
    fs::create_directories(folder);
    launcher::ScratchFolder scratch;
    std::string error;
    // Told where the install is: the fresh table.
    ASSERT_TRUE(scratch.make(folder, install, error)) << error;
    EXPECT_EQ(read_bytes(scratch.path() / "QOB_ZANH.DB"), fresh);
    // Otherwise an error naming the file, and nothing left in the temporary folder.
    EXPECT_FALSE(scratch.make(folder, error));
    EXPECT_EQ(error, "cannot copy " + (folder / "QOB_ZANH.DB").string() +
                         " to a scratch folder: No such file or directory");
    // The same object already held a scratch folder from the first call. After the failure its
    // path is empty and the temporary folder is too, so the earlier one is gone as well.
    EXPECT_TRUE(scratch.path().empty());
    EXPECT_TRUE(fs::is_empty(tmp));
    // The fresh table went into the scratch folder alone, not into the player's.
    EXPECT_FALSE(fs::exists(folder / "QOB_ZANH.DB"));
}

}  // namespace
