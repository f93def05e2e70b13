// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "title/title_animation.h"

#include "library/graphics/graphics.h"
#include "library/resource/resource.h"
#include "library/sound/sound.h"
#include "title/title_drawing.h"
#include "title/title_tune_player.h"

namespace title {

namespace {

namespace e = lib::entries;
// The dance flips between the two poses of each figure: 7 and 9 at the left, 8 and 10 at the right.
static_assert((e::title_left_pose_1 ^ 14) == e::title_left_pose_2 &&
              (e::title_right_pose_1 ^ 2) == e::title_right_pose_2);

// Where the figures stand once in place.
constexpr int16_t left_x = 2, left_y = 65;
constexpr int16_t right_x = 43, right_y = 64;

// The last frame, 77, leaves the right figure at 77 - 34 = 43 and the left one at 79 - 77 = 2,
// which are right_x and left_x.
constexpr int16_t slide_frames = 78;
constexpr int16_t place_frames = 16;
constexpr int16_t reveal_columns = 27;

constexpr uint16_t frame_steps = 15, frame_delay = 150;
constexpr uint16_t reveal_steps = 30, reveal_delay = 200;
constexpr uint16_t dance_delay = 300;
constexpr uint16_t closing_pause = 3;

}  // namespace

void slide_in_frame(const TitlePictures& pictures, int16_t i) {
    // Nothing is erased: each figure moves a byte a frame and covers its own trail.
    put_bitmap_clipped(static_cast<int16_t>(i - 34), 49, pictures[e::title_right_figure]);
    // Starts at the last byte column of the 80-byte line and moves left. Drawn second, it lies on
    // top where the two figures cross.
    put_bitmap_clipped(static_cast<int16_t>(79 - i), 80, pictures[e::title_left_figure]);
}

void slide_in(const TitlePictures& pictures) {
    for (int16_t i = 0; i < slide_frames; ++i) {
        slide_in_frame(pictures, i);
        play_tune_steps(frame_steps, frame_delay);
    }
}

// Frame 0 repeats the position where slide_in stopped, so the figures join without a jump and then
// travel 15 lines, the right one down and the left one up.
void take_places(const TitlePictures& pictures) {
    for (int16_t i = 0; i < place_frames; ++i) {
        put_bitmap_unclipped(right_x, static_cast<int16_t>(49 + i), pictures[e::title_right_figure]);
        put_bitmap_unclipped(left_x, static_cast<int16_t>(80 - i), pictures[e::title_left_figure]);
        play_tune_steps(frame_steps, frame_delay);
    }
}

void show_still_pictures(const TitlePictures& pictures) {
    put_bitmap_unclipped(74, 65, pictures[e::title_picture_5]);
    put_bitmap_unclipped(39, 80, pictures[e::title_picture_6]);
}

void reveal(const TitlePictures& pictures) {
    for (int16_t i = 0; i < reveal_columns; ++i) {
        // Shows one column a frame, from the picture's right edge to its left. Screen and picture
        // columns fall together, 72 and 26 down to 46 and 0, so their difference stays 46 and the
        // strips join into one picture.
        put_bitmap_part(static_cast<int16_t>(72 - i), 110, static_cast<int16_t>(26 - i), 0, 1, 62,
                        pictures[e::title_reveal]);
        play_tune_steps(reveal_steps, reveal_delay);
    }
}

// Flips both figures at each marker in the tune until the divisor becomes 0. If it is 0 on entry,
// nothing is drawn.
void dance(const TitlePictures& pictures) {
    lib::TunePlayer& player = lib::tune_player();
    int right = e::title_right_pose_1;
    int left = e::title_left_pose_1;
    while (player.divisor != 0) {
        // Tests the divisor as well, or a tune ending without another marker would leave this loop
        // waiting forever. In that case one last flip is still drawn.
        while (player.divisor != 0 && player.tune_marker == 0) {
            lib::tune_step();
            lib::delay(dance_delay);
        }
        // Cleared here so that the next flip waits for a new marker.
        player.tune_marker = 0;
        right ^= 2;
        put_bitmap_unclipped(right_x, right_y, pictures[right]);
        // The exclusive or goes back and forth between the poses: 7 ^ 14 = 9 and 9 ^ 14 = 7.
        left ^= 14;
        put_bitmap_unclipped(left_x, left_y, pictures[left]);
    }
}

void play_title_animation(const TitlePictures& pictures) {
    lib::graphics_setup();
    put_bitmap_unclipped(0, 0, pictures[e::title_backdrop]);
    slide_in(pictures);
    take_places(pictures);
    show_still_pictures(pictures);
    reveal(pictures);
    put_bitmap_unclipped(15, 140, pictures[e::title_picture_4]);
    dance(pictures);
    // The dance can stop on either pose, so the standing figures are put back before the pause.
    put_bitmap_unclipped(right_x, right_y, pictures[e::title_right_figure]);
    put_bitmap_unclipped(left_x, left_y, pictures[e::title_left_figure]);
    lib::long_delay(closing_pause);
}

void title_animation() {
    TitlePictures pictures;
    // k is both the array index and the entry number, so the title's pictures must be the first
    // entries, without gaps.
    for (int k = 0; k < title_picture_count; ++k)
        pictures[k] = lib::Bitmap(lib::load_game_picture(static_cast<uint16_t>(k)));
    play_title_animation(pictures);
}

}  // namespace title
