// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A file replaced whole: the new bytes and the asked permissions in place, or the old file and
// no temporary, whichever way the replacement goes wrong.
#include "files/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

class FileReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("snapfit-replace-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        put("old", "old contents");
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string file(const std::string& name) const { return (dir / name).string(); }
    void put(const std::string& name, const std::string& bytes) const {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::string text(const std::string& name) const {
        std::ifstream in(dir / name, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // What a replacement may have left: anything hidden.
    std::string hidden() const {
        std::string names;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string()[0] == '.') names += e.path().filename().string() + " ";
        return names;
    }

    fs::path dir;
};

TEST_F(FileReplacementTest, TheNewBytesStandWithTheModeAskedForWhateverTheSync) {
    for (const files::FileSync sync :
         {files::FileSync::none, files::FileSync::data_where_possible, files::FileSync::data_and_folder}) {
        SCOPED_TRACE(static_cast<int>(sync));
        const std::string bytes = "new contents " + std::to_string(static_cast<int>(sync));
        EXPECT_EQ(files::replace_file(file("old"), bytes.data(), bytes.size(), 0640, sync), 0);
        EXPECT_EQ(text("old"), bytes);
        struct stat st {};
        ASSERT_EQ(::stat(file("old").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
        EXPECT_EQ(hidden(), "");
    }
    // In a folder given by no path at all, the current one.
    const fs::path here = fs::current_path();
    fs::current_path(dir);
    EXPECT_EQ(files::replace_file("plain", "x", 1, files::new_file_mode(), files::FileSync::data_and_folder),
              0);
    fs::current_path(here);
    EXPECT_EQ(text("plain"), "x");
    EXPECT_EQ(hidden(), "");
}

// A stream writes the temporary itself and closes it; the replacement then only renames it.
TEST_F(FileReplacementTest, AStreamFillsTheTemporaryAndTheCommitPutsItInPlace) {
    files::FileReplacement r;
    ASSERT_EQ(r.create(file("old"), files::new_file_mode()), 0);
    std::FILE* f = ::fdopen(r.release_fd(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("streamed", f);
    ASSERT_EQ(std::fclose(f), 0);
    EXPECT_EQ(text("old"), "old contents") << "in place before the commit";
    EXPECT_EQ(r.commit(files::FileSync::none), 0);
    EXPECT_EQ(text("old"), "streamed");
    EXPECT_FALSE(r.active());
    EXPECT_EQ(hidden(), "");
}

TEST_F(FileReplacementTest, AFailureLeavesTheOldFileAndNoTemporary) {
    fs::create_directories(dir / "folder" / "inside");
    struct Case {
        const char* what;
        std::string target;
        bool release;  // the descriptor handed on, yet a sync asked for
        int error;
    };
    const Case cases[] = {
        {"a folder at the target's name", file("folder"), false, EISDIR},
        {"no folder for the target", file("nowhere/old"), false, ENOENT},
        {"a sync without the descriptor", file("old"), true, EBADF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        files::FileReplacement r;
        int e = r.create(c.target, 0644);
        if (e == 0) e = r.write("new", 3);
        if (e == 0 && c.release) ::close(r.release_fd());
        if (e == 0) e = r.commit(files::FileSync::data_and_folder);
        EXPECT_EQ(e, c.error);
        EXPECT_FALSE(r.active());
        EXPECT_EQ(text("old"), "old contents");
        EXPECT_TRUE(fs::is_directory(dir / "folder" / "inside"));
        EXPECT_EQ(hidden(), "");
    }
}

// The tests' kill leaves what a killed process would: the old file, and the temporary once made.
TEST_F(FileReplacementTest, AKillStopsEverythingAfterIt) {
    int calls = 0;
    for (int kill_at = 1;; ++kill_at) {
        put("old", "old contents");
        calls = 0;
        files::set_replace_watch([&](const char*) { return ++calls != kill_at; });
        const int e = files::replace_file(file("old"), "new", 3, 0644, files::FileSync::data_and_folder);
        files::set_replace_watch({});
        if (calls < kill_at) {
            EXPECT_EQ(e, 0);
            break;
        }
        EXPECT_EQ(e, files::replace_killed) << "kill at call " << kill_at;
        const std::string now = text("old");
        EXPECT_TRUE(now == "old contents" || now == "new") << now;
        // Made and not yet renamed: left for whoever cleans up after a kill.
        const bool left = kill_at > 1 && now == "old contents";
        EXPECT_EQ(hidden().empty(), !left) << "kill at call " << kill_at << ": " << hidden();
        for (const auto& f : fs::directory_iterator(dir))
            if (f.path().filename().string()[0] == '.') fs::remove(f.path());
    }
    EXPECT_EQ(calls, 7) << "create, fchmod, write, fsync, close, rename, fsync folder";
}

}  // namespace
