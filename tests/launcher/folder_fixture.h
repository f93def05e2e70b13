// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// What the player's-folder tests share: files written and read whole, distinct bytes, the
// leftovers in a folder, a folder with a fake install beside it, a private TMPDIR, and a child
// process to run what may hang.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher/user_folder.h"
#include "pc/shared_files.h"
#include "tests/support/child_process.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace folder_test {

namespace fs = std::filesystem;
using launcher::InstallPaths;
using testing_support::ScratchDir;

inline std::string read_bytes(const fs::path& path) {
    return testing_support::read_file_bytes(path.string());
}

inline void write_bytes(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Distinct, deterministic bytes; the data file is large enough that a copy takes a while.
inline std::string pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xFF);
    return bytes;
}

// The folder's entries other than the two files and the lock: leftovers of a launcher.
inline std::vector<std::string> strays(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name != "VAR_OZOR.DB" && name != "QOB_ZANH.DB" && name != ".snapfit.lock") found.push_back(name);
    }
    return found;
}

class PrepareFolder : public testing::Test {
  protected:
    void SetUp() override {
        write_bytes(install.shipped_data / "VAR_OZOR.DB", data);
        write_bytes(install.fresh_scores / "QOB_ZANH.DB", fresh);
    }
    // The install's data file is the process's to read from here on: not past this test.
    void TearDown() override { pc::unshare_files(); }
    fs::path at(const std::string& name) const { return fs::path(dir.path()) / name; }

    ScratchDir dir;
    const std::string data = pattern(200000, 2);
    const std::string old_data = pattern(190000, 1);
    const std::string fresh = pattern(5060, 3);
    const std::string players = pattern(5060, 4);
    InstallPaths install{at("install/data"), at("install/fresh")};
};

class Scratch : public PrepareFolder {
  protected:
    void SetUp() override {
        PrepareFolder::SetUp();
        fs::create_directories(tmp);
        const char* old = std::getenv("TMPDIR");
        old_tmpdir = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        PrepareFolder::TearDown();
        if (old_tmpdir) {
            ::setenv("TMPDIR", old_tmpdir->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    fs::path tmp = at("tmp");
    std::optional<std::string> old_tmpdir;
};

using testing_support::in_child;

}  // namespace folder_test
