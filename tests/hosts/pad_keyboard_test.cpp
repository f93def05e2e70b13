// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The pad's side of the on-screen keyboard, as every host works it: which buttons it takes,
// the stick's steps, and the game port kept at rest while the keyboard has the pad.
#include "hosts/core/pad_keyboard.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "hosts/core/pad_mapping.h"

namespace {

using host::PadButton;
using host::PadKeyboard;

// Drives PadKeyboard as a host would: buttons, stick axes and taps go in, and what comes back is
// whether the keyboard took the input and which keystroke, if any, it typed. The model inside it
// tells whether the keyboard is open and which key is lit. Joystick readings pass through a filter
// that remembers earlier presses, so the order of calls matters in these cases. The joystick cases
// also use the one shared pc::Machine and a file-level switch, which they set before they ask for
// a key.
const pc::TypedField name_field{40, 40, 64, 8, 'a'};

pc::JoystickState pushed_right() {
    host::PadReading r;
    r.left_x = 32767;
    return host::stick_for_pad(r);
}

// A centred pad, built through the same mapping as pushed_right(), so that the two differ only in
// the deflection. It is what the port must show while the keyboard has the pad.
pc::JoystickState at_rest() {
    return host::stick_for_pad(host::PadReading{});
}

TEST(PadKeyboardButtons, BackTogglesAnywhereAndTheOthersAreTakenOnlyWhileOpen) {
    struct Case {
        const char* what;
        bool open_first;
        PadButton button;
        bool taken, open_after;
        // Empty means that the press must type nothing, which is checked apart from whether the
        // press was taken.
        std::optional<uint8_t> typed_ascii;
    };
    const std::vector<Case> cases = {
        {"Back opens it", false, PadButton::back, true, true, std::nullopt},
        {"Back shuts it", true, PadButton::back, true, false, std::nullopt},
        {"Start with it shut is the host's", false, PadButton::start, false, false, std::nullopt},
        {"A with it shut is the PC's", false, PadButton::a, false, false, std::nullopt},
        {"Start with it open is Enter", true, PadButton::start, true, true, uint8_t{13}},
        {"B with it open is Backspace", true, PadButton::b, true, true, uint8_t{8}},
        {"A types the highlighted key: the row's Space", true, PadButton::a, true, true, uint8_t{' '}},
        {"right moves the highlight only", true, PadButton::right, true, true, std::nullopt},
    };
    for (const Case& c : cases) {
        PadKeyboard pad;
        pad.input_from(host::InputSource::pad);
        std::optional<pc::KeyStroke> typed;
        // No field is shown here, so Back brings up the one-row keyboard with Space lit; that is
        // why the A case expects ' '.
        if (c.open_first) pad.button_down(PadButton::back, typed);
        ASSERT_EQ(pad.model().is_open(), c.open_first) << c.what;
        EXPECT_EQ(pad.button_down(c.button, typed), c.taken) << c.what;
        EXPECT_EQ(pad.model().is_open(), c.open_after) << c.what;
        EXPECT_EQ(typed.has_value(), c.typed_ascii.has_value()) << c.what;
        if (typed && c.typed_ascii) {
            EXPECT_EQ(typed->ascii, *c.typed_ascii) << c.what;
        }
    }
}

TEST(PadKeyboardButtons, AtAScreenThatWaitsForTypingNoButtonIsADeadEnd) {
    const pc::TypedField page{0, 0, 0, 0, ' ', ' '};
    struct Case {
        const char* what;
        pc::TypedField field;
        PadButton button;
        bool open_after;
        std::optional<uint8_t> typed_ascii;
    };
    const std::vector<Case> cases = {
        // Shut by Back as the field came: every button brings it back, and types nothing.
        {"A at a name", name_field, PadButton::a, true, std::nullopt},
        {"B at a name", name_field, PadButton::b, true, std::nullopt},
        {"Start at a name", name_field, PadButton::start, true, std::nullopt},
        {"the d-pad at a name", name_field, PadButton::down, true, std::nullopt},
        {"a button of no use at a name", name_field, PadButton::other, true, std::nullopt},
        {"Back at a name", name_field, PadButton::back, true, std::nullopt},
        // A page: A turns it, the keyboard stays off it; the other buttons bring it.
        {"A on a page", page, PadButton::a, false, uint8_t{' '}},
        {"B on a page", page, PadButton::b, true, std::nullopt},
        {"Back on a page", page, PadButton::back, true, std::nullopt},
    };
    for (const Case& c : cases) {
        PadKeyboard pad;
        pad.input_from(host::InputSource::pad);
        pad.field_shown(c.field);
        std::optional<pc::KeyStroke> typed;
        // At a name the keyboard has opened by itself and Back shuts it. On a page it stays shut,
        // and a Back there would open it, so the press is made only when needed.
        if (pad.model().is_open()) pad.button_down(PadButton::back, typed);
        ASSERT_FALSE(pad.model().is_open()) << c.what;
        EXPECT_TRUE(pad.button_down(c.button, typed)) << c.what;
        EXPECT_EQ(pad.model().is_open(), c.open_after) << c.what;
        EXPECT_EQ(typed.has_value(), c.typed_ascii.has_value()) << c.what;
        if (typed && c.typed_ascii) {
            EXPECT_EQ(typed->ascii, *c.typed_ascii) << c.what;
        }
        // This holds for A on a page too, where the keyboard never opened: a press that was taken
        // keeps the port at rest even with the keyboard shut.
        EXPECT_EQ(pad.filter(pushed_right()), at_rest()) << c.what << ": the press was not the joystick's";
    }
}

TEST(PadKeyboardButtons, ThePressThatBringsThePadInAtAFieldOnlyOpensTheKeyboard) {
    // Back is in the list because it normally toggles: if the pad's arrival opened the keyboard
    // and Back then toggled it, the press would leave it shut again.
    for (const PadButton b : {PadButton::back, PadButton::a, PadButton::start}) {
        PadKeyboard pad;
        pad.input_from(host::InputSource::keyboard);
        pad.field_shown(name_field);
        ASSERT_FALSE(pad.model().is_open());
        std::optional<pc::KeyStroke> typed;
        EXPECT_TRUE(pad.button_down(b, typed));
        EXPECT_TRUE(pad.model().is_open()) << static_cast<int>(b);
        EXPECT_FALSE(typed.has_value()) << static_cast<int>(b);
        EXPECT_TRUE(pad.button_down(PadButton::a, typed));
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(typed->ascii, 'a') << "the next press types, from the field's first key";
    }
}

TEST(PadKeyboardStick, EachCrossingOfHalfDeflectionMovesOneKey) {
    PadKeyboard pad;
    pad.input_from(host::InputSource::pad);
    pad.field_shown(name_field);  // open by itself, on "a"
    ASSERT_TRUE(pad.model().is_open());
    // Steps are counted from this index. Neighbours in the row have neighbouring indexes, so one
    // step right is a + 1.
    const size_t a = pad.model().highlighted();
    // Readings of a host that polls: the same deflection again and again is one step.
    for (const int16_t x : {20000, 20000, 32767, 20000}) EXPECT_TRUE(pad.stick(0, x));
    EXPECT_EQ(pad.model().highlighted(), a + 1);
    EXPECT_TRUE(pad.stick(0, 1000));   // back past half: no step
    // 16384 is half of the 32768 range and already counts as over. The 1000 before it was needed:
    // without a reading below half, this would be the same push and no step.
    EXPECT_TRUE(pad.stick(0, 16384));  // and over again: the next
    EXPECT_EQ(pad.model().highlighted(), a + 2);
    // Crossing to the other side needs no reading near the centre in between, and it gives one
    // step, not two.
    EXPECT_TRUE(pad.stick(0, -16384));  // straight to the other side: one step back
    EXPECT_EQ(pad.model().highlighted(), a + 1);
    EXPECT_FALSE(pad.stick(2, 32767)) << "another axis is none of the keyboard's";
}

TEST(PadKeyboardPort, ThePortRestsWhileTheKeyboardHasThePadAndUntilItIsLetGo) {
    PadKeyboard pad;
    std::optional<pc::KeyStroke> typed;
    // The filter is stateful, so the readings below form one sequence: shut, open, shut while
    // still pushed, let go, pushed again.
    EXPECT_EQ(pad.filter(pushed_right()), pushed_right()) << "shut, the pad is the PC's";
    pad.button_down(PadButton::back, typed);
    EXPECT_EQ(pad.filter(pushed_right()), at_rest()) << "open, the port rests";
    pad.button_down(PadButton::back, typed);
    EXPECT_EQ(pad.filter(pushed_right()), at_rest()) << "shut but still pushed: the push was the keyboard's";
    // This reading is the release the filter waits for. Without it the next push would still be
    // held back.
    EXPECT_EQ(pad.filter(at_rest()), at_rest());
    EXPECT_EQ(pad.filter(pushed_right()), pushed_right()) << "let go once, the pad is the PC's again";
    // Without a pad the port shows no stick, the keyboard open or not: no change to record.
    pad.button_down(PadButton::back, typed);
    // A default JoystickState means no pad here. It must come through unchanged even with the
    // keyboard open, not be turned into a pad at rest.
    EXPECT_EQ(pad.filter(pc::JoystickState{}), pc::JoystickState{});
}

// ProgramInfo is given the address of a plain function, which can capture nothing, so its answer
// lives at file level. The value outlasts a test, and each joystick test sets it first.
bool joystick_switched = false;
bool joystick_on() {
    return joystick_switched;
}

TEST(PadKeyboardJoystick, TheHostTypesF2WhenThePadNeedsTheGamesJoystick) {
    const host::ProgramInfo game{"game", nullptr, nullptr, &joystick_on};
    const host::ProgramInfo title{"title", nullptr, nullptr};
    struct Case {
        const char* what;
        const host::ProgramInfo* program;
        host::InputSource source;
        bool switched, field;
        size_t host_waiting;
        std::optional<pc::KeyStroke> typed_ahead;  // left in the type-ahead, read as far as its 0
        bool half_read;
        bool f2;
    };
    const pc::KeyStroke space{0x39, ' '};
    // The first case is the one that yields F2. Each of the others changes one circumstance of it,
    // so a failure points at the condition that was not respected.
    const std::vector<Case> cases = {
        {"the pad where nothing is typed", &game, host::InputSource::pad, false, false, 0, {}, false, true},
        {"already on", &game, host::InputSource::pad, true, false, 0, {}, false, false},
        {"a program whose joystick no pad needs",
         &title,
         host::InputSource::pad,
         false,
         false,
         0,
         {},
         false,
         false},
        {"a keyboard's player", &game, host::InputSource::keyboard, false, false, 0, {}, false, false},
        {"a pointer's player", &game, host::InputSource::pointer, false, false, 0, {}, false, false},
        {"a field waits", &game, host::InputSource::pad, false, true, 0, {}, false, false},
        {"a key of the host's on its way", &game, host::InputSource::pad, false, false, 1, {}, false, false},
        {"a key typed ahead", &game, host::InputSource::pad, false, false, 0, space, false, false},
        {"an F2 read as far as its 0", &game, host::InputSource::pad, false, false, 0, pc::KeyStroke{0x3C, 0},
         true, false},
    };
    for (const Case& c : cases) {
        // The machine is shared by all cases, and a key typed ahead in one would otherwise hold
        // back F2 in the next.
        pc::reset_machine();
        pc::Machine& m = pc::machine();
        if (c.typed_ahead) m.push_key(*c.typed_ahead);
        if (c.half_read) {
            // F2 has no character, so the program reads it in two polls, 0 and then the scan code
            // 0x3C. After this poll the scan code is still due, and another key must not come in
            // between.
            ASSERT_EQ(m.dos_direct_input(), 0) << c.what;
        }
        joystick_switched = c.switched;
        PadKeyboard pad;
        pad.program_started(*c.program);
        pad.input_from(c.source);
        if (c.field) pad.field_shown(name_field);
        const auto k = pad.joystick_key(m, c.host_waiting);
        EXPECT_EQ(k.has_value(), c.f2) << c.what;
        if (k) {
            EXPECT_EQ(k->scan, 0x3C) << c.what;
            EXPECT_EQ(k->ascii, 0) << c.what;
        }
        // The notice goes with the key: it is raised when F2 is handed out and not in the cases
        // that give none.
        EXPECT_EQ(pad.take_joystick_notice(), c.f2) << c.what;
    }
}

TEST(PadKeyboardJoystick, ItIsSaidOnceAndStartNoLongerSwitchesItOff) {
    const host::ProgramInfo game{"game", nullptr, nullptr, &joystick_on};
    pc::reset_machine();
    joystick_switched = false;
    PadKeyboard pad;
    pad.program_started(game);
    pad.input_from(host::InputSource::pad);
    // The test never pushes the returned key into the machine or sets joystick_switched. To
    // PadKeyboard the joystick therefore stays off with nothing waiting, and the next call offers
    // F2 again.
    ASSERT_TRUE(pad.joystick_key(pc::machine(), 0));
    EXPECT_TRUE(pad.take_joystick_notice());
    // Flushed before the game read it: typed again, and not said again.
    ASSERT_TRUE(pad.joystick_key(pc::machine(), 0));
    EXPECT_FALSE(pad.take_joystick_notice());
    // The next game of the session starts with it off: switched on again, silently.
    pad.program_started(game);
    // Starting a program does not bring the notice back: it is given once in the life of the
    // PadKeyboard, while F2 is offered as often as the joystick is found off.
    ASSERT_TRUE(pad.joystick_key(pc::machine(), 0));
    EXPECT_FALSE(pad.take_joystick_notice());
    std::optional<pc::KeyStroke> typed;
    // The press is taken but types nothing. Were it left to the host as F2, it would switch off
    // the joystick that was just switched on.
    EXPECT_TRUE(pad.button_down(PadButton::start, typed)) << "Start is not F2 in the game";
    EXPECT_FALSE(typed.has_value());
    // This program gives no joystick function, so Start is not taken and stays with the host.
    pad.program_started(host::ProgramInfo{"title", nullptr, nullptr});
    EXPECT_FALSE(pad.button_down(PadButton::start, typed)) << "in the title Start is F2, as before";
}

TEST(PadKeyboardOpening, AFieldOpensItForThePadAndTheKeyboardShutsIt) {
    PadKeyboard pad;
    pad.input_from(host::InputSource::pad);
    pad.field_shown(name_field);
    EXPECT_TRUE(pad.model().is_open());
    EXPECT_EQ(pad.filter(pushed_right()), at_rest());
    pad.input_from(host::InputSource::keyboard);
    EXPECT_FALSE(pad.model().is_open());
    // The field has to end first. While one waits, a tap anywhere brings the keyboard back, and
    // the tap below would not show that the corner's button works.
    pad.field_done();
    std::optional<pc::KeyStroke> typed;
    EXPECT_TRUE(pad.tap(300, 190, typed)) << "the corner's button opens it for a pointer";
    EXPECT_TRUE(pad.model().is_open());
    EXPECT_FALSE(typed.has_value());
}

}  // namespace
