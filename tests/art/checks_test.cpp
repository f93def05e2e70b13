// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The art's own rules: the real pictures keep them, and each rule catches the fault it is for.
#include "art/checks.h"

#include <gtest/gtest.h>

#include <functional>

#include "art/canvas.h"
#include "art/layout.h"
#include "art/shapes.h"
#include "library/resource/entries.h"

namespace {

namespace en = lib::entries;
namespace lo = art::layout;
using art::Canvas;
using art::Entry;

// Built on first use and shared by the tests, so it stays const; a test that damages entries works
// on its own copy.
const std::vector<Entry>& real_entries() {
    static const std::vector<Entry> e = art::game_data_entries();
    return e;
}

// An entry that is not a well-formed bitmap comes back as a 0 x 0 canvas, not as an error.
Canvas picture(const std::vector<Entry>& e, size_t n) {
    return Canvas::from_bitmap(e[n]);
}

// Replaces shape s's piece, and gives it the slot that matches it.
void set_piece(std::vector<Entry>& e, int s, const Canvas& piece) {
    e[en::piece(static_cast<uint16_t>(s))] = piece.to_bitmap();
    // Without a new slot, the old one could be reported as not fitting, which would blur a case
    // that is about the piece alone.
    e[en::slot(static_cast<uint16_t>(s))] = art::slot_picture(piece).to_bitmap();
}

// The right figure at rest made 46 lines tall, blank below or with a block of feet in its new
// lines.
void stretch_right_figure(std::vector<Entry>& e, bool feet) {
    Canvas tall(96, 46);
    tall.draw(picture(e, en::title_right_figure), 0, 0);
    if (feet) tall.fill_rect(40, 31, 20, 14, 1);
    e[en::title_right_figure] = tall.to_bitmap();
}

// No messages give an empty string, so comparing with "" both tests for a clean result and prints
// every complaint on failure.
std::string joined(const std::vector<std::string>& v) {
    std::string all;
    for (const std::string& s : v) all += s + "\n";
    return all;
}

TEST(ArtChecks, TheRealPicturesKeepEveryRule) {
    EXPECT_EQ(joined(art::check_game_data(real_entries())), "");
    const std::vector<Entry> scores = art::score_file_entries();
    // The entries are indexed below, so a wrong count must end the test here.
    ASSERT_EQ(scores.size(), 3u);
    EXPECT_EQ(joined(art::check_score_picture(scores[0])), "");
    EXPECT_EQ(scores[1], Entry(en::score_names_size, 0));
    EXPECT_EQ(scores[2], Entry(en::score_values_size, 0));
    EXPECT_EQ(real_entries().size(), en::game_data_count);
}

struct Fault {
    const char* name;
    // Damages the copy of the real entries that it is handed.
    std::function<void(std::vector<Entry>&)> make;
    const char* reported;  // a piece of the message it must give
};

// Each case starts from the real pictures and breaks them in one way, so the expected message can
// be traced to that change. Pixel sizes are multiples of 4 because a byte holds four pixels, and
// the messages give widths in bytes.
TEST(ArtChecks, EachRuleCatchesItsFault) {
    const Fault faults[] = {
        {"a piece that is the same turned over",
         [](auto& e) {
             Canvas p(72, 51);
             // The margin is 4 pixels on all sides (4 + 64 + 4 = 72 and 4 + 43 + 4 = 51), so the
             // piece is the same either way up.
             p.fill_rect(4, 4, 64, 43, 3);
             set_piece(e, 0, p);
         },
         "looks the same as it fits and upside down"},
        {"a piece whose mark is too small to see",
         [](auto& e) {
             Canvas p(72, 51);
             p.fill_rect(4, 4, 64, 43, 3);
             p.set(10, 10, 2);
             set_piece(e, 0, p);
         },
         "(2 pixels differ)"},
        {"a piece that is another one mirrored",
         [](auto& e) { set_piece(e, 5, picture(e, en::piece(4)).mirrored()); },
         "shapes 4 and 5 (mirrored) look alike"},
        {"a piece with a see-through hole",
         [](auto& e) {
             Canvas p = picture(e, en::piece(0));
             // The hole is 4 x 4, hence the 16 pixels in the message; it has to lie wholly inside
             // the piece for the count to hold.
             p.fill_rect(30, 20, 4, 4, 0);
             set_piece(e, 0, p);
         },
         "has 16 see-through pixels"},
        {"a piece in two parts",
         [](auto& e) {
             Canvas p = picture(e, en::piece(2));
             // The block in the corner must not touch the piece, or the two would count as one
             // figure.
             p.fill_rect(0, 0, 3, 3, 1);
             set_piece(e, 2, p);
         },
         "is 2 separate figures"},
        {"a slot whose hole is smaller than its piece",
         [](auto& e) {
             Canvas slot = picture(e, en::slot(3));
             // This is the middle of a 72 x 51 picture, where the piece covers the slot.
             slot.set(36, 25, art::plate_colour);
             e[en::slot(3)] = slot.to_bitmap();
         },
         "slot of shape 3 (entry 94): 1 pixels under the piece are not hole"},
        {"a slot that does not match the board round its hole",
         [](auto& e) {
             Canvas slot = picture(e, en::slot(3));
             // This one changed pixel is expected to count 9 times, while the changed board pixel
             // in the next case counts once.
             slot.set(0, 0, 3);
             e[en::slot(3)] = slot.to_bitmap();
         },
         "slot of shape 3 (entry 94): 9 pixels round the hole do not match the board"},
        {"a board that differs at one cell",
         [](auto& e) {
             Canvas board = picture(e, en::board);
             // Slot positions are screen coordinates; taking off the board's origin gives the
             // pixel within the board's picture.
             board.set(lo::slot_x[4] - lo::board_x, lo::slot_y[4] - lo::board_y, 2);
             e[en::board] = board.to_bitmap();
         },
         "1 pixels round the hole do not match the board"},
        {"a board with colour 0 round the holes",
         [](auto& e) {
             Canvas board = picture(e, en::board);
             board.set(lo::slot_x[0] - lo::board_x, lo::slot_y[0] - lo::board_y, 0);
             e[en::board] = board.to_bitmap();
         },
         "the board has colour 0 round the hole"},
        {"a slot too wide for the grid",
         [](auto& e) {
             Canvas p(80, 51);
             p.polygon({{0, 0}, {79, 10}, {0, 50}}, 3);
             set_piece(e, 7, p);
         },
         "larger than a cell of the slot grid"},
        {"a board short of the right edge",
         [](auto& e) { e[en::board] = picture(e, en::board).crop(0, 0, 236, 159).to_bitmap(); },
         "the board must reach"},
        {"a name-entry picture too wide for its place",
         [](auto& e) { e[en::entry_picture] = Canvas(32, 20, 3).to_bitmap(); },
         "left of \"C = Computer Player\""},
        {"a sliding figure without its margin",
         [](auto& e) {
             Canvas left = picture(e, en::title_left_figure);
             // Colours five pixels of the rightmost column, which the rule wants blank so that the
             // moving figure wipes its own edge.
             left.fill_rect(left.width() - 1, 30, 1, 5, 3);
             e[en::title_left_figure] = left.to_bitmap();
         },
         "leave a trail"},
        // The two figures cross on lines 49 and 80: a right figure taller than 31 lines meets
        // the left figure's box, whichever of the two is blank there.
        {"a right figure whose feet reach the left figure's path",
         [](auto& e) { stretch_right_figure(e, true); }, "the left figure (entry 1) hides up to 280 of the "},
        {"a right figure whose blank lower part covers the left figure's cap for a moment",
         [](auto& e) { stretch_right_figure(e, false); }, "the right figure (entry 2) hides up to"},
        {"a dance pose of another size",
         [](auto& e) {
             // 92 pixels are 23 bytes, the width the message reports.
             e[en::title_left_pose_2] = picture(e, en::title_left_pose_2).crop(0, 0, 92, 74).to_bitmap();
         },
         "dance pose entry 9 is 23x74"},
        {"a figure that covers the name sign",
         [](auto& e) {
             // All three pictures of the figure get the same size, so that the rule on dance poses
             // of another size is not what fails.
             for (size_t n : {en::title_right_figure, en::title_right_pose_1, en::title_right_pose_2})
                 e[n] = picture(e, n).crop(0, 0, 96, 50).to_bitmap();
         },
         "a title figure covers entry 3"},
        {"a picture off the screen", [](auto& e) { e[en::title_picture_5] = Canvas(32, 10).to_bitmap(); },
         "entry 5 (8x10) does not fit"},
        {"a demonstration slot without a hole",
         [](auto& e) {
             Canvas demo = picture(e, en::demo_backdrop);
             // 47 is a byte column, so the block starts at pixel 188; colour 2 paints over the
             // slot's colour-0 hole.
             demo.fill_rect(47 * 4, 130, 24, 40, 2);
             e[en::demo_backdrop] = demo.to_bitmap();
         },
         "demonstration slot 2 of entry 11 has no colour-0 hole"},
        {"an entry that is not a bitmap", [](auto& e) { e[40].pop_back(); }, "entry 40 is not a bitmap"},
        {"too few entries", [](auto& e) { e.resize(151); }, "has 151 entries, needs 152"},
    };
    for (const Fault& f : faults) {
        std::vector<Entry> e = real_entries();
        f.make(e);
        // One change may break several rules, so the expected text need only appear somewhere
        // among the messages. The last two cases also need the check to report a short entry or a
        // short list instead of failing on it.
        const std::string found = joined(art::check_game_data(e));
        EXPECT_NE(found.find(f.reported), std::string::npos) << f.name << ":\n" << found;
    }
}

TEST(ArtChecks, TheScorePictureLeavesTheTablePlain) {
    Canvas c = Canvas::from_bitmap(art::score_file_entries()[0]);
    // Flipping the low bit swaps colours 0 and 1, or 2 and 3, so the pixel changes whatever it was
    // and stays a valid colour.
    c.set(22 * 4 + 10, 150, c.at(22 * 4 + 10, 150) ^ 1);
    const std::string found = joined(art::check_score_picture(c.to_bitmap()));
    EXPECT_NE(found.find("1 pixels drawn where the table goes"), std::string::npos) << found;
    // 316 pixels are 79 bytes a line, one byte less than the 320-pixel screen.
    EXPECT_NE(joined(art::check_score_picture(Canvas(316, 200).to_bitmap())).find("not a full screen"),
              std::string::npos);
    // Just outside the table's columns the picture may hold anything.
    Canvas edge = Canvas::from_bitmap(art::score_file_entries()[0]);
    // The table covers byte columns 22 to 55, pixels 88 to 223; these two marks are at 87 and 224.
    edge.set(22 * 4 - 1, 150, 2);
    edge.set(56 * 4, 150, 2);
    EXPECT_EQ(joined(art::check_score_picture(edge.to_bitmap())), "");
}

}  // namespace
