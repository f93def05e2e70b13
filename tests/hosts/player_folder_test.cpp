// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Where the player's folder is.
#include "hosts/core/player_folder.h"

#include <gtest/gtest.h>

namespace {

// Runs pairs of XDG and home values through host::player_folder: an absolute first value wins,
// anything else falls back to the home folder, and with neither the result is empty.
TEST(PlayerFolder, XdgDataHomeWhenAbsoluteElseHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* want;
    };
    const Case cases[] = {
        {"/data", "/home/pat", "/data/snapfit"},
        {nullptr, "/home/pat", "/home/pat/.local/share/snapfit"},
        {"", "/home/pat", "/home/pat/.local/share/snapfit"},
        {"data", "/home/pat", "/home/pat/.local/share/snapfit"},  // relative: ignored
        {"data", nullptr, ""},
        {nullptr, "", ""},
    };
    for (const Case& c : cases) {
        // std::string must not be built from a null pointer; "(unset)" also tells null from an
        // empty value in a failure.
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
        EXPECT_EQ(host::player_folder(c.xdg, c.home), c.want);
    }
}

}  // namespace
