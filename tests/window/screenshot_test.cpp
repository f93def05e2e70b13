// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// F12's screenshots: a file made new under the first free name, never through a planted link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "hosts/window/screenshot.h"
#include "tests/support/png_read.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;

TEST(Screenshot, PlantedLinksAtTheComingNamesArePassedOverAndNothingIsWrittenThroughThem) {
    testing_support::ScratchDir dir;
    const std::string folder = dir.file("screenshots");
    fs::create_directories(folder);
    const std::time_t when = 1700000000;
    dir.write("victim", "the player's own file");
    // A link to a file that is not there yet, and one to a file that is.
    fs::create_symlink(dir.file("made-elsewhere"), folder + "/" + host::screenshot_name(when, 1));
    fs::create_symlink(dir.file("victim"), folder + "/" + host::screenshot_name(when, 2));
    pc::ScreenState screen{};
    std::string path, error;
    ASSERT_TRUE(host::save_screenshot(screen, folder, when, path, error)) << error;
    EXPECT_EQ(path, folder + "/" + host::screenshot_name(when, 3));
    EXPECT_FALSE(fs::exists(dir.file("made-elsewhere")));
    EXPECT_EQ(testing_support::read_file_bytes(dir.file("victim")), "the player's own file");
    testing_support::Image shot;
    ASSERT_TRUE(testing_support::read_png(path, shot));
    EXPECT_EQ(shot.width, 320);
}

}  // namespace
