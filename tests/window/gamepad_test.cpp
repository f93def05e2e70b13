// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The gamepad as the PC's joystick, on SDL's virtual joysticks (no device is needed).
#include "hosts/window/gamepad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/input/joystick.h"

namespace {

using host::axis_count;

// Whether the game's poll takes a count as a direction: below 10 or above 200.
int direction(uint16_t count) {
    // Both comparisons are strict: a count equal to either threshold is still the centre.
    return count < lib::joystick_low ? -1 : count > lib::joystick_high ? 1 : 0;
}

// Turns a share of full deflection into SDL's axis value. The range has one more step on the
// negative side, hence two factors: -1.0 gives -32768, 1.0 gives 32767, and 0.5 gives 16384. The
// clamp keeps the cast in range.
int16_t deflection(double share) {
    return static_cast<int16_t>(std::lround(std::clamp(share, -1.0, 1.0) * (share < 0 ? 32768 : 32767)));
}

TEST(GamepadAxis, AboutHalfDeflectionCrossesTheGamesThresholdsEitherWay) {
    struct Case {
        double share;
        int want;
    };
    // The change to a direction must fall between 0.45 (14745) and 0.5 (16384) of full deflection,
    // on both sides.
    const Case cases[] = {
        {0.0, 0},  {0.09, 0},  {-0.09, 0},  // the dead zone
        {0.45, 0}, {-0.45, 0}, {0.5, 1},   {-0.5, -1},
        {0.6, 1},  {-0.6, -1}, {0.707, 1}, {-0.707, -1},  // a round gate's full diagonal, on each axis
        {1.0, 1},  {-1.0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.share);
        EXPECT_EQ(direction(axis_count(deflection(c.share))), c.want);
    }
    // At rest, halfway between the thresholds; the dead zone does not move it.
    EXPECT_EQ(axis_count(0) - lib::joystick_low, lib::joystick_high - axis_count(0));
    EXPECT_EQ(axis_count(3000), axis_count(0));
    EXPECT_EQ(axis_count(-3000), axis_count(0));
    // Monotonic across the whole range, and every count a real read.
    int last = 0;
    // v is an int, so the step past 32767 ends the loop instead of wrapping. Starting last at 0
    // lets the first count pass any positive value.
    for (int v = -32768; v <= 32767; v += 128) {
        const int c = axis_count(static_cast<int16_t>(v));
        EXPECT_GE(c, last);
        EXPECT_GE(c, 1);
        last = c;
    }
}

// Starts and stops SDL around each test, so no virtual device outlives its test. pad is a member:
// it is constructed before SetUp() starts SDL and destroyed after TearDown() has quit it.
class VirtualPads : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override { SDL_Quit(); }

    // Lets SDL see the device changes; returns the keystrokes the pad typed.
    std::vector<pc::KeyStroke> pump() {
        // Values set on a virtual joystick take effect only when SDL next updates its joysticks,
        // which pumping does. So each test sets its axes and buttons, calls pump(), and only then
        // reads pad.state().
        std::vector<pc::KeyStroke> typed;
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (auto k = pad.handle(e)) typed.push_back(*k);
        return typed;
    }
    // Adds a virtual device with no hats, so a d-pad can only come from buttons. The index is a
    // place in the device list; the instance ID made from it identifies the device itself.
    SDL_Joystick* attach(SDL_JoystickType type, int axes, int buttons) {
        const int index = SDL_JoystickAttachVirtual(type, axes, buttons, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        // SDL finds a joystick by instance ID only once it is open, and nothing in the fixture
        // opens it. The pointer is there because pad opened the device while handling the events
        // pumped here.
        pump();
        SDL_Joystick* j = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
        EXPECT_NE(j, nullptr);
        return j;
    }

    host::Gamepad pad;
};

TEST_F(VirtualPads, AMappedControllerDropsWithAEntersWithBAndSteersWithStickAndDpad) {
    // SDL maps a virtual device of this type by itself, axis for axis and button for button, so
    // the SDL_CONTROLLER_ constants serve as raw indices below.
    SDL_Joystick* j =
        attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX);
    ASSERT_TRUE(pad.mapped());
    struct Case {
        const char* what;
        int axis_x, axis_y;  // left stick
        int button;          // held, or -1
        int want_x, want_y;  // directions
        bool want_b1, want_b2;
    };
    // -16500 is just over half of the range, past the threshold. 9000 is about 27 per cent:
    // outside the dead zone, yet no direction. 23170 is about 0.707 of full deflection on each
    // axis.
    const Case cases[] = {
        {"at rest", 0, 0, -1, 0, 0, false, false},
        {"A: the PC's button 2, Space", 0, 0, SDL_CONTROLLER_BUTTON_A, 0, 0, false, true},
        {"B: the PC's button 1, Enter", 0, 0, SDL_CONTROLLER_BUTTON_B, 0, 0, true, false},
        {"stick half left", -16500, 0, -1, -1, 0, false, false},
        {"stick a little down", 0, 9000, -1, 0, 0, false, false},
        {"stick round-gate diagonal", 23170, 23170, -1, 1, 1, false, false},
        {"d-pad up", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, -1, false, false},
        {"d-pad right", 0, 0, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1, 0, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, static_cast<Sint16>(c.axis_x));
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTY, static_cast<Sint16>(c.axis_y));
        // Sets every button, not just the one under test, so nothing stays held from the case
        // before; -1 matches no button and releases them all.
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) SDL_JoystickSetVirtualButton(j, b, b == c.button);
        pump();
        const pc::JoystickState s = pad.state();
        EXPECT_TRUE(s.attached);
        EXPECT_EQ(direction(s.x_count), c.want_x);
        EXPECT_EQ(direction(s.y_count), c.want_y);
        EXPECT_EQ(s.button1, c.want_b1);
        EXPECT_EQ(s.button2, c.want_b2);
    }
}

TEST_F(VirtualPads, StartTypesF2EachTimeItIsPressed) {
    SDL_Joystick* j =
        attach(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX, SDL_CONTROLLER_BUTTON_MAX);
    std::vector<pc::KeyStroke> typed;
    // The events are pumped after the press and again after the release, so a total of two strokes
    // shows that a release types nothing.
    for (int press = 0; press < 2; ++press) {
        SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 1);
        for (const pc::KeyStroke& k : pump()) typed.push_back(k);
        SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_START, 0);
        for (const pc::KeyStroke& k : pump()) typed.push_back(k);
    }
    ASSERT_EQ(typed.size(), 2u);
    for (const pc::KeyStroke& k : typed) {
        EXPECT_EQ(k.scan, 0x3C);  // F2: the program switches its joystick on, then off
        EXPECT_EQ(k.ascii, 0);
    }
    // Other buttons type nothing.
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    EXPECT_TRUE(pump().empty());
}

TEST_F(VirtualPads, AnUnmappedJoystickGivesItsFirstTwoAxesAndButtonsAndGoesWhenUnplugged) {
    // With an unknown type SDL has no controller mapping for the device, so pad must read the raw
    // axes and buttons.
    SDL_Joystick* j = attach(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 2);
    ASSERT_FALSE(pad.mapped());
    SDL_JoystickSetVirtualAxis(j, 0, 32767);
    SDL_JoystickSetVirtualAxis(j, 1, -20000);
    SDL_JoystickSetVirtualButton(j, 0, 1);
    pump();
    pc::JoystickState s = pad.state();
    EXPECT_TRUE(s.attached);
    EXPECT_EQ(direction(s.x_count), 1);
    EXPECT_EQ(direction(s.y_count), -1);
    EXPECT_TRUE(s.button2);  // the first button drops, like A
    EXPECT_FALSE(s.button1);
    // Button 0 is let go first, so button1 can only come from raw button 1.
    SDL_JoystickSetVirtualButton(j, 0, 0);
    SDL_JoystickSetVirtualButton(j, 1, 1);
    pump();
    EXPECT_TRUE(pad.state().button1);
    // Takes a device index, not an instance ID. The pad learns of the removal from the event in
    // the next pump().
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);
    pump();
    EXPECT_FALSE(pad.state().attached);
}

TEST(GamepadMappings, APlayersFileIsReadAndABadOneIsNamed) {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0);
    // The process ID keeps test runs at the same time out of each other's directory, and what an
    // earlier run left is removed first.
    const std::string dir = ::testing::TempDir() + "snapfit-pads-" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    EXPECT_EQ(host::load_player_mappings(dir), "");  // no file: nothing to say
    const std::string guid = "03000000aaaa0000bbbb000000000000";
    {
        std::FILE* f = std::fopen((dir + "/gamecontrollerdb.txt").c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fprintf(f, "%s,Test Pad,a:b1,b:b0,start:b9,leftx:a0,lefty:a1,platform:Linux,\n", guid.c_str());
        std::fclose(f);
    }
    EXPECT_EQ(host::load_player_mappings(dir), "");
    // An empty result alone would not show that the file was read, so SDL itself is asked for the
    // mapping. The string belongs to the caller and goes back through SDL_free().
    char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid.c_str()));
    ASSERT_NE(mapping, nullptr);
    EXPECT_NE(std::string(mapping).find("Test Pad"), std::string::npos);
    SDL_free(mapping);
    // A directory in the file's place cannot be read as a file whatever the user's rights; cleared
    // permission bits would not stop root.
    std::filesystem::remove(dir + "/gamecontrollerdb.txt");
    std::filesystem::create_directory(dir + "/gamecontrollerdb.txt");  // there, but unreadable
    EXPECT_NE(host::load_player_mappings(dir).find("gamecontrollerdb.txt"), std::string::npos);
    std::filesystem::remove_all(dir);
    SDL_Quit();
}

}  // namespace
