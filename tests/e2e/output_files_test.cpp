// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The headless host's output files (--snap, --wav, --record) on targets that are not a plain new
// file: a named pipe, the standard output in a pipe, a device, a link, and a write that fails
// half-way (a file size limit).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_file_bytes;
using testing_support::run_program;
using testing_support::ScratchDir;

class GameDir : public ScratchDir {
  public:
    GameDir() {
        write("VAR_OZOR.DB", read_file_bytes(SNAPFIT_GAME_DATA));
        write("esc.txt", "6500 Esc\n");
    }
};

// The names in the folder that a writer may have left: anything hidden.
std::string hidden_files(const std::string& folder) {
    std::string names;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string()[0] == '.') names += e.path().filename().string() + " ";
    return names;
}

// The game under a file size limit (KiB; 0: none) and a time limit, as a hang must fail; with
// piped, its standard output goes into a pipe, whose reader copies it to ours.
testing_support::RunResult run_game(const GameDir& dir, const std::vector<std::string>& outputs,
                                    int limit_kib, bool piped = false) {
    const std::string limit = limit_kib ? std::to_string(limit_kib) : "unlimited";
    std::vector<std::string> args = {"-c",
                                     "set -o pipefail; ulimit -f " + limit +
                                         " && trap '' XFSZ && timeout -s KILL 20 \"$0\" \"$@\"" +
                                         (piped ? " | cat" : ""),
                                     SNAPFIT_GAME_EXE,
                                     "--headless",
                                     "--keys",
                                     "esc.txt"};
    args.insert(args.end(), outputs.begin(), outputs.end());
    return run_program("/bin/bash", args, dir.path());
}

TEST(OutputFiles, PipesDevicesLinksAndFailedWritesAreHandledWithoutHangsOrPartialFiles) {
    struct Case {
        const char* what;
        std::function<void(const GameDir&)> setup;
        std::vector<std::string> outputs;
        int limit_kib;
        bool piped;
        int status;
        const char* says;
        // After the run: the file and what it must hold ("" for absent, "PNG", "RIFF", or the old text).
        const char* file;
        const char* holds;
    };
    auto fifo = [](const GameDir& d) { ASSERT_EQ(mkfifo(d.file("out").c_str(), 0600), 0); };
    auto old = [](const GameDir& d) { d.write("out", "old contents"); };
    auto link = [](const GameDir& d) {
        d.write("real", "old contents");
        fs::create_symlink("real", d.file("out"));
    };
    auto nothing = [](const GameDir&) {};
    const Case cases[] = {
        {"a snapshot into a pipe nobody reads",
         fifo,
         {"--snap", "100:out"},
         0,
         false,
         1,
         "no program reads",
         "",
         ""},
        {"a WAV into a pipe nobody reads", fifo, {"--wav", "out"}, 0, false, 2, "no program reads", "", ""},
        {"a recording into a pipe nobody reads",
         fifo,
         {"--record", "out"},
         0,
         false,
         2,
         "no program reads",
         "",
         ""},
        {"a WAV into the standard output's pipe",
         nothing,
         {"--wav", "/dev/stdout"},
         0,
         true,
         2,
         "a pipe",
         "",
         ""},
        {"a snapshot that runs out of room",
         old,
         {"--snap", "6000:out"},
         1,
         false,
         1,
         "File too large",
         "out",
         "old contents"},
        {"a WAV that runs out of room",
         old,
         {"--wav", "out"},
         1,
         false,
         1,
         "File too large",
         "out",
         "old contents"},
        {"a snapshot replacing a file", old, {"--snap", "6000:out"}, 0, false, 0, "", "out", "PNG"},
        {"a WAV through a link", link, {"--wav", "out"}, 0, false, 0, "", "real", "RIFF"},
        {"a WAV to a device that can seek", nothing, {"--wav", "/dev/null"}, 0, false, 0, "", "", ""},
        {"a recording over an old file",
         old,
         {"--record", "out"},
         0,
         false,
         0,
         "",
         "out",
         "# recorded session"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameDir dir;
        c.setup(dir);
        const auto r = run_game(dir, c.outputs, c.limit_kib, c.piped);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // Nothing half-written reaches the standard output either.
        EXPECT_EQ(r.out.size(), 0u);
        EXPECT_EQ(hidden_files(dir.path()), "");
        if (*c.file == '\0') continue;
        // A link stays a link: the file behind it is replaced.
        if (std::string(c.file) == "real") {
            EXPECT_TRUE(fs::is_symlink(dir.file("out")));
        }
        const std::string bytes = read_file_bytes(dir.file(c.file));
        const std::string want = c.holds;
        if (want == "PNG")
            EXPECT_EQ(bytes.substr(1, 3), "PNG");
        else if (want == "RIFF")
            EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        else if (want.starts_with("#"))
            EXPECT_TRUE(bytes.starts_with(want)) << bytes;
        else
            EXPECT_EQ(bytes, want);
    }
}

// A named pipe that a program does read gets the PNG as a stream.
TEST(OutputFiles, ASnapshotGoesIntoAPipeThatIsRead) {
    GameDir dir;
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    const int reader = ::open(dir.file("pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const auto r = run_game(dir, {"--snap", "100:pipe"}, 0);
    EXPECT_EQ(r.status, 0) << r.err;
    char head[8] = {};
    EXPECT_EQ(::read(reader, head, sizeof head), 8);
    ::close(reader);
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
}

}  // namespace
