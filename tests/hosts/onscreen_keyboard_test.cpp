// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The on-screen keyboard: what each key types (as the program reads it), the highlight a pad
// moves, taps, where it stands, and when it opens and closes by itself.
#include "hosts/core/onscreen_keyboard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using host::InputSource;
using host::OnscreenKeyboard;
using host::PadButton;

// What the program's polls read for a keystroke: the character, or 0 and then the scan code.
std::vector<int> program_reads(pc::KeyStroke k) {
    pc::reset_machine();
    pc::Machine& m = pc::machine();
    m.push_key(k);
    std::vector<int> codes{m.dos_direct_input()};
    if (codes[0] == 0) codes.push_back(m.dos_direct_input());
    return codes;
}

const host::OskKey* find(std::string_view label) {
    for (const host::OskKey& k : OnscreenKeyboard::keys())
        if (k.label == label) return &k;
    return nullptr;
}

TEST(OnscreenKeyboardKeys, EachKeyTypesWhatThePcKeyboardTypes) {
    struct Case {
        std::string_view label;
        bool caps;
        uint8_t scan, ascii;    // the keystroke in the type-ahead
        std::vector<int> read;  // what the program's polls read
    };
    const std::vector<Case> cases = {
        {"1", false, 0x02, '1', {'1'}},    {"5", false, 0x06, '5', {'5'}},
        {"9", false, 0x0A, '9', {'9'}},    {"0", false, 0x0B, '0', {'0'}},
        {"a", false, 0x1E, 'a', {'a'}},    {"a", true, 0x1E, 'A', {'A'}},
        {"c", true, 0x2E, 'C', {'C'}},     {"j", false, 0x24, 'j', {'j'}},
        {"n", false, 0x31, 'n', {'n'}},    {"p", false, 0x19, 'p', {'p'}},
        {"q", true, 0x10, 'Q', {'Q'}},     {"y", false, 0x15, 'y', {'y'}},
        {"z", false, 0x2C, 'z', {'z'}},    {"space", false, 0x39, ' ', {' '}},
        {"space", true, 0x39, ' ', {' '}}, {"enter", false, 0x1C, 13, {13}},
        {"bksp", false, 0x0E, 8, {8}},     {"f1", false, 0x3B, 0, {0, 59}},
        {"f2", true, 0x3C, 0, {0, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.label) + (c.caps ? " with caps" : ""));
        const host::OskKey* k = find(c.label);
        ASSERT_NE(k, nullptr);
        const auto s = OnscreenKeyboard::stroke_of(*k, c.caps);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->scan, c.scan);
        EXPECT_EQ(s->ascii, c.ascii);
        EXPECT_EQ(program_reads(*s), c.read);
    }
    // Every letter and digit is there, each once; caps and close type nothing, nor does Esc,
    // which is the host's (below).
    for (char ch : std::string("abcdefghijklmnopqrstuvwxyz0123456789"))
        EXPECT_NE(find(std::string(1, ch)), nullptr) << ch;
    EXPECT_FALSE(OnscreenKeyboard::stroke_of(*find("caps"), false));
    EXPECT_FALSE(OnscreenKeyboard::stroke_of(*find("close"), false));
    EXPECT_FALSE(OnscreenKeyboard::stroke_of(*find("esc"), false));
}

TEST(OnscreenKeyboardKeys, TheRowHasTheArrowsAndSpaceInAPlaceOfTheirOwn) {
    struct Case {
        std::string_view label;
        std::vector<int> read;
    };
    const Case cases[] = {
        {"\x02", {0, 75}}, {"\x03", {0, 72}}, {"\x04", {0, 80}}, {"\x05", {0, 77}}, {"space", {' '}},
    };
    const auto row = OnscreenKeyboard::row_keys();
    std::vector<int> columns;
    for (const host::OskKey& k : row) columns.push_back(k.column);
    EXPECT_EQ(columns, (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    for (const Case& c : cases) {
        auto k =
            std::find_if(row.begin(), row.end(), [&](const host::OskKey& r) { return r.label == c.label; });
        ASSERT_NE(k, row.end()) << c.label;
        EXPECT_EQ(program_reads(*OnscreenKeyboard::stroke_of(*k, false)), c.read) << c.label;
    }
}

TEST(OnscreenKeyboardKeys, TheGridHasNoGapsAndNoOverlaps) {
    std::vector<std::vector<int>> cover(OnscreenKeyboard::rows,
                                        std::vector<int>(OnscreenKeyboard::columns, 0));
    for (const host::OskKey& k : OnscreenKeyboard::keys())
        for (int c = k.column; c < k.column + k.span; ++c) ++cover.at(k.row).at(static_cast<size_t>(c));
    for (const auto& row : cover)
        for (int n : row) EXPECT_EQ(n, 1);
}

std::string label_of(const OnscreenKeyboard& k) {
    return std::string(k.shown_keys()[k.highlighted()].label);
}

TEST(OnscreenKeyboardPad, TheHighlightMovesRoundTheRowsAndButtonsHaveOneMeaning) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pad);
    k.field_shown(pc::TypedField{152, 65, 64, 8, 'a'});
    ASSERT_TRUE(k.is_open());
    EXPECT_EQ(label_of(k), "a");
    struct Step {
        PadButton b;
        std::string_view then;  // the highlighted key
    };
    const Step steps[] = {
        {PadButton::left, "j"},      {PadButton::right, "a"},  {PadButton::up, "1"},
        {PadButton::up, "esc"},      {PadButton::down, "1"},   {PadButton::down, "a"},
        {PadButton::down, "k"},      {PadButton::down, "u"},   {PadButton::down, "esc"},
        {PadButton::right, "f1"},    {PadButton::right, "f2"}, {PadButton::right, "caps"},
        {PadButton::right, "space"}, {PadButton::up, "z"},     {PadButton::right, "bksp"},
        {PadButton::right, "enter"}, {PadButton::right, "u"},
    };
    for (const Step& s : steps) {
        EXPECT_FALSE(k.pad(s.b).has_value());
        EXPECT_EQ(label_of(k), s.then);
    }
    // A types the highlighted key; B is Backspace, Start is Enter, X switches caps.
    EXPECT_EQ(k.pad(PadButton::a)->ascii, 'u');
    EXPECT_EQ(k.pad(PadButton::b)->scan, 0x0E);
    EXPECT_EQ(k.pad(PadButton::start)->scan, 0x1C);
    EXPECT_FALSE(k.pad(PadButton::x).has_value());
    EXPECT_EQ(k.pad(PadButton::a)->ascii, 'U');
    // Back shuts it; a shut keyboard takes no button.
    EXPECT_FALSE(k.pad(PadButton::back).has_value());
    EXPECT_FALSE(k.is_open());
    EXPECT_FALSE(k.pad(PadButton::a).has_value());
}

TEST(OnscreenKeyboardPlace, ItNeverCoversTheFieldAndStartsOnTheKeyTheFieldWants) {
    struct Case {
        pc::TypedField field;
        int want_y;
        std::string_view first;
    };
    const int bottom = 200 - OnscreenKeyboard::height;
    const Case cases[] = {
        {{64, 75, 176, 36, 'p'}, bottom, "p"},      // the title's menu
        {{152, 80, 64, 8, 'a'}, bottom, "a"},       // the second name
        {{228, 126, 8, 8, '1'}, 0, "1"},            // the level, low on the screen
        {{4, 80, 312, 46, 'y'}, 0, "y"},            // play again, down to the bottom of its N line
        {{0, 0, 0, 0, ' ', ' '}, bottom, "space"},  // a page, once asked for: anywhere will do
        {{0, 0, 0, 0, 'c', ' '}, bottom, "c"},      // the score table, asked for: its one letter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        OnscreenKeyboard k;
        k.input_from(InputSource::pointer);
        k.field_shown(c.field);
        if (c.field.go_on != 0) {
            EXPECT_FALSE(k.is_open()) << "a screen that waits for one key stays uncovered";
            k.toggle();
        }
        ASSERT_TRUE(k.is_open());
        EXPECT_FALSE(k.is_row());
        EXPECT_EQ(k.area().y, c.want_y);
        EXPECT_EQ(label_of(k), c.first);
        const host::OskRect a = k.area(), f{c.field.x, c.field.y, c.field.w, c.field.h};
        EXPECT_FALSE(a.x < f.x + f.w && f.x < a.x + a.w && a.y < f.y + f.h && f.y < a.y + a.h);
        EXPECT_GE(a.x, 0);
        EXPECT_LE(a.x + a.w, 320);
    }
}

TEST(OnscreenKeyboardPlace, WhereNothingIsTypedItIsOneRowAboveTheBoard) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pointer);
    k.toggle();
    ASSERT_TRUE(k.is_open());
    ASSERT_TRUE(k.is_row());
    const host::OskRect a = k.area();
    EXPECT_EQ(a.y, 0);
    EXPECT_EQ(a.x + a.w, 320);
    // Above the clock (from line 15) and the board (from line 42), and right of the message
    // panel's name line (8 characters from column 2: pixels 8 to 71).
    EXPECT_LE(a.y + a.h, 15);
    EXPECT_GE(a.x, 72);
    for (size_t i = 0; i < k.shown_keys().size(); ++i) {
        const host::OskRect r = k.key_rect(i);
        EXPECT_TRUE(r.x >= a.x && r.y >= a.y && r.x + r.w <= a.x + a.w && r.y + r.h <= a.y + a.h) << i;
    }
    EXPECT_EQ(k.shown_keys()[k.highlighted()].label, "space");
    // A field coming takes the whole keyboard; its end shuts it.
    k.field_shown(pc::TypedField{152, 65, 64, 8, 'a'});
    EXPECT_TRUE(k.is_open());
    EXPECT_FALSE(k.is_row());
    k.field_done();
    EXPECT_FALSE(k.is_open());
}

TEST(OnscreenKeyboardPlace, AFieldMetAgainLightsTheKeyTypedThereLast) {
    // The title's menu: "i" for the pages, then the menu again.
    const pc::TypedField menu{64, 75, 176, 36, 'p'}, page{0, 0, 0, 0, ' ', ' '};
    OnscreenKeyboard k;
    k.input_from(InputSource::pad);
    k.field_shown(menu);
    EXPECT_EQ(label_of(k), "p");
    k.pad(PadButton::up);  // p -> f
    for (int i = 0; i < 3; ++i) k.pad(PadButton::right);
    ASSERT_EQ(label_of(k), "i");
    EXPECT_EQ(k.pad(PadButton::a)->ascii, 'i');
    k.field_done();
    k.field_shown(page);
    EXPECT_FALSE(k.is_open());
    k.field_done();
    k.field_shown(menu);
    ASSERT_TRUE(k.is_open());
    EXPECT_EQ(label_of(k), "i") << "an A past the last page opens the pages again, not the game";
    // Another field starts on its own first key.
    k.field_done();
    k.field_shown(pc::TypedField{152, 65, 64, 8, 'a'});
    EXPECT_EQ(label_of(k), "a");
}

TEST(OnscreenKeyboardOpening, ItOpensByItselfOnlyForAPlayerWithoutAKeyboard) {
    const pc::TypedField name{152, 65, 64, 8, 'a'};
    OnscreenKeyboard k;
    k.field_shown(name);  // nothing used yet
    EXPECT_FALSE(k.is_open());
    k.input_from(InputSource::pad);  // the pad taken up while the field waits
    EXPECT_TRUE(k.is_open());
    k.input_from(InputSource::keyboard);  // a key typed: the player has a keyboard
    EXPECT_FALSE(k.is_open());
    k.field_done();
    k.field_shown(name);
    EXPECT_FALSE(k.is_open());
    k.input_from(InputSource::pointer);
    EXPECT_TRUE(k.is_open());
    k.field_done();  // the field is done: it goes
    EXPECT_FALSE(k.is_open());
    k.toggle();  // its own button opens it anywhere, and shuts it
    EXPECT_TRUE(k.is_open());
    k.toggle();
    EXPECT_FALSE(k.is_open());
    // A screen that waits for one key to go on stays uncovered, also for the pad.
    k.input_from(InputSource::pad);
    k.field_shown(pc::TypedField{0, 0, 0, 0, ' ', ' '});
    EXPECT_FALSE(k.is_open());
    ASSERT_TRUE(k.go_on_key().has_value());
    EXPECT_EQ(k.go_on_key()->ascii, ' ');
    k.input_from(InputSource::pointer);
    EXPECT_FALSE(k.is_open());
    // The row a pointer's player had open goes for it.
    k.field_done();
    k.toggle();
    ASSERT_TRUE(k.is_row());
    k.field_shown(pc::TypedField{0, 0, 0, 0, 'c', ' '});
    EXPECT_FALSE(k.is_open());
}

// Taps key `label` of the keyboard as it shows; false when it shows none.
bool tap_key(OnscreenKeyboard& k, std::string_view label, std::optional<pc::KeyStroke>& typed) {
    const auto keys = k.shown_keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].label != label) continue;
        const host::OskRect r = k.key_rect(i);
        return k.tap(r.x + r.w / 2, r.y + r.h / 2, typed);
    }
    return false;
}

TEST(OnscreenKeyboardOpening, ItsEscIsTheHostsAndTypesNothing) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pointer);
    k.field_shown(pc::TypedField{152, 65, 64, 8, 'a'});
    std::optional<pc::KeyStroke> typed;
    EXPECT_FALSE(k.take_quit());
    ASSERT_TRUE(tap_key(k, "esc", typed));
    EXPECT_FALSE(typed.has_value());
    EXPECT_TRUE(k.take_quit());
    EXPECT_FALSE(k.take_quit()) << "asked once";
}

TEST(OnscreenKeyboardOpening, TheRowsAbcBringsTheWholeKeyboardWhoseSpaceGivesTheBoardItsRoom) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pointer);
    k.toggle();
    ASSERT_TRUE(k.is_row());
    std::optional<pc::KeyStroke> typed;
    ASSERT_TRUE(tap_key(k, "abc", typed));
    EXPECT_FALSE(typed.has_value());
    ASSERT_TRUE(k.is_open());
    EXPECT_FALSE(k.is_row());
    EXPECT_EQ(k.area().y, 200 - OnscreenKeyboard::height);
    // Every key is there where nothing is typed: a letter typed ahead of its field, F1, Esc.
    ASSERT_TRUE(tap_key(k, "f1", typed));
    ASSERT_TRUE(typed.has_value());
    EXPECT_FALSE(k.is_row());
    // Space goes on from a message to the board: the row again, off the board.
    ASSERT_TRUE(tap_key(k, "space", typed));
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->ascii, ' ');
    EXPECT_TRUE(k.is_open());
    EXPECT_TRUE(k.is_row());
    // At a field the whole keyboard's Space is only a key.
    k.field_shown(pc::TypedField{152, 65, 64, 8, 'a'});
    ASSERT_TRUE(tap_key(k, "space", typed));
    EXPECT_FALSE(k.is_row());
    EXPECT_TRUE(k.is_open());
}

TEST(OnscreenKeyboardTap, ATapTypesTheKeyUnderItAndTheButtonOpensIt) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pointer);
    std::optional<pc::KeyStroke> typed;
    EXPECT_FALSE(k.tap(100, 100, typed));  // shut, where nothing is typed: the picture is no key
    const pc::TypedField name{152, 65, 64, 8, 'a'};
    k.field_shown(name);
    ASSERT_TRUE(k.is_open());
    const auto keys = OnscreenKeyboard::keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].action != host::OskKey::Action::type) continue;
        SCOPED_TRACE(keys[i].label);
        const host::OskRect r = k.key_rect(i);
        for (auto [x, y] : {std::pair{r.x + 1, r.y + 1}, std::pair{r.x + r.w - 2, r.y + r.h - 2}}) {
            ASSERT_TRUE(k.tap(x, y, typed));
            ASSERT_TRUE(typed.has_value());
            EXPECT_EQ(typed->scan, keys[i].stroke.scan);
            EXPECT_EQ(k.highlighted(), i);
        }
    }
    EXPECT_FALSE(k.tap(k.area().x + 5, k.area().y - 5, typed));  // above it: the picture's
    const host::OskRect close = k.key_rect(keys.size() - 1);
    EXPECT_TRUE(k.tap(close.x + 3, close.y + 3, typed));
    EXPECT_FALSE(typed.has_value());
    EXPECT_FALSE(k.is_open());
    // Shut while the field waits: a tap anywhere brings it back, and types nothing.
    EXPECT_TRUE(k.tap(100, 100, typed));
    EXPECT_TRUE(k.is_open());
    EXPECT_FALSE(typed.has_value());
}

TEST(OnscreenKeyboardTap, WhereOneKeyGoesOnATapIsThatKeyAndTheButtonOpensTheKeyboard) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pointer);
    k.field_shown(pc::TypedField{0, 0, 0, 0, 'c', ' '});  // the score table
    std::optional<pc::KeyStroke> typed;
    EXPECT_TRUE(k.tap(100, 100, typed));
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->ascii, ' ');
    EXPECT_FALSE(k.is_open());
    const host::OskRect b = OnscreenKeyboard::button_rect();
    EXPECT_TRUE(k.tap(b.x + 2, b.y + 2, typed));
    EXPECT_FALSE(typed.has_value());
    ASSERT_TRUE(k.is_open());
    EXPECT_EQ(label_of(k), "c");
}

TEST(OnscreenKeyboardTap, TheRowTypesTheArrowsWhereNothingIsTyped) {
    OnscreenKeyboard k;
    k.input_from(InputSource::pointer);
    const host::OskRect b = OnscreenKeyboard::button_rect();
    std::optional<pc::KeyStroke> typed;
    EXPECT_TRUE(k.tap(b.x + 2, b.y + 2, typed));
    ASSERT_TRUE(k.is_row());
    const auto row = k.shown_keys();
    for (size_t i = 0; i + 2 < row.size(); ++i) {  // all but abc and close
        SCOPED_TRACE(i);
        const host::OskRect r = k.key_rect(i);
        ASSERT_TRUE(k.tap(r.x + r.w / 2, r.y + r.h / 2, typed));
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(typed->scan, row[i].stroke.scan);
        EXPECT_TRUE(k.is_open()) << "the row stays for the next move";
    }
    EXPECT_FALSE(k.tap(160, 100, typed)) << "the board is the picture's";
    const host::OskRect close = k.key_rect(row.size() - 1);
    EXPECT_TRUE(k.tap(close.x + 3, close.y + 3, typed));
    EXPECT_FALSE(k.is_open());
}

}  // namespace
