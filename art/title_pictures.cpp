// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The title program's pictures: the stage, two dancing figures (a block and a ball), the
// name sign that is revealed column by column, the fitting demonstration and the closing
// picture.
#include "art/layout.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace art {

namespace lo = layout;

namespace {

// The figures' sizes. Each carries a blank margin on the sides it moves away from while it
// slides in, so that it wipes out its own trail: the left figure its right column and bottom
// line, the right figure its left column and top line. The right figure slides in on line 49
// and the left one on line 80; at 31 lines the right figure's box ends just above the left
// one's, so that as they cross neither box hides any of the other figure.
constexpr int left_w = 24 * 4, left_h = 74;
constexpr int right_w = 24 * 4, right_h = 31;

enum class Pose { rest, arms_up, kick };

void limb(Canvas& c, Point a, Point b, uint8_t colour) {
    c.line(a, b, colour, 3);
}

// The block: a yellow square with a face, standing on two legs.
Canvas block_figure(Pose pose) {
    Canvas c(left_w, left_h);
    const int cx = 48, top = 16, body_w = 40, body_h = 34, hip = top + body_h;
    // Arms first, so that the body covers their roots.
    const int sh = top + 10;
    switch (pose) {
        case Pose::rest:
            limb(c, {cx - 20, sh}, {cx - 30, sh + 22}, c_red);
            limb(c, {cx + 19, sh}, {cx + 29, sh + 22}, c_red);
            break;
        case Pose::arms_up:
            limb(c, {cx - 20, sh}, {cx - 34, sh - 20}, c_red);
            limb(c, {cx + 19, sh}, {cx + 33, sh - 20}, c_red);
            break;
        case Pose::kick:
            limb(c, {cx - 20, sh}, {cx - 36, sh + 4}, c_red);
            limb(c, {cx + 19, sh}, {cx + 30, sh - 18}, c_red);
            break;
    }
    c.fill_rect(cx - 20, top, body_w, body_h, c_yellow);
    c.frame(cx - 20, top, body_w, body_h, c_red, 2);
    c.fill_rect(cx - 10, top + 9, 5, 6, c_back);
    c.fill_rect(cx + 5, top + 9, 5, 6, c_back);
    c.polyline({{cx - 10, top + 22}, {cx - 6, top + 26}, {cx + 6, top + 26}, {cx + 10, top + 22}}, c_red, 2);
    // A green cap with its peak to one side.
    c.fill_rect(cx - 20, top - 6, body_w, 6, c_green);
    c.fill_rect(cx + 14, top - 2, 14, 3, c_green);
    const int foot = left_h - 3;
    const int spread = pose == Pose::arms_up ? 10 : 2;
    limb(c, {cx - 10, hip}, {cx - 10 - spread, foot}, c_red);
    c.fill_rect(cx - 10 - spread - 8, foot - 2, 10, 4, c_green);
    if (pose == Pose::kick) {
        limb(c, {cx + 10, hip}, {cx + 26, hip + 12}, c_red);
        c.fill_rect(cx + 24, hip + 8, 10, 5, c_green);
    } else {
        limb(c, {cx + 10, hip}, {cx + 10 + spread, foot}, c_red);
        c.fill_rect(cx + 10 + spread - 2, foot - 2, 10, 4, c_green);
    }
    // The margin stays clear: right column and bottom line.
    c.fill_rect(c.width() - 1, 0, 1, c.height(), c_back);
    c.fill_rect(0, c.height() - 1, c.width(), 1, c_back);
    return c;
}

// The ball: a red round body with a face, hopping on short legs.
Canvas ball_figure(Pose pose) {
    Canvas c(right_w, right_h);
    const int cx = 52, cy = 13, rx = 15, ry = 11;
    const int sh = cy + 1;
    switch (pose) {
        case Pose::rest:
            limb(c, {cx - 15, sh}, {cx - 25, sh + 9}, c_yellow);
            limb(c, {cx + 15, sh}, {cx + 25, sh + 9}, c_yellow);
            break;
        case Pose::arms_up:
            limb(c, {cx - 15, sh}, {cx - 26, sh - 11}, c_yellow);
            limb(c, {cx + 15, sh}, {cx + 26, sh - 11}, c_yellow);
            break;
        case Pose::kick:
            limb(c, {cx - 15, sh}, {cx - 26, sh - 10}, c_yellow);
            limb(c, {cx + 15, sh}, {cx + 29, sh + 1}, c_yellow);
            break;
    }
    c.ellipse(cx, cy, rx, ry, c_red);
    c.ellipse_outline(cx, cy, rx, ry, c_yellow);
    c.fill_rect(cx - 7, cy - 5, 3, 4, c_back);
    c.fill_rect(cx + 5, cy - 5, 3, 4, c_back);
    c.ellipse(cx, cy + 4, 5, 2, c_yellow);
    c.ellipse(cx, cy + 3, 5, 1, c_red);
    const int foot = right_h - 2;
    const int lift = pose == Pose::kick ? 4 : 0;
    limb(c, {cx - 6, cy + ry}, {cx - 8, foot}, c_yellow);
    limb(c, {cx + 6, cy + ry}, {cx + 9 + lift, foot - lift}, c_yellow);
    c.fill_rect(cx - 15, foot - 1, 8, 3, c_green);
    c.fill_rect(cx + 8 + lift, foot - 1 - lift, 8, 3, c_green);
    // The margin stays clear: left column and top line.
    c.fill_rect(0, 0, 1, c.height(), c_back);
    c.fill_rect(0, 0, c.width(), 1, c_back);
    return c;
}

// A line of little flags hanging from a rope across the top of the screen.
void bunting(Canvas& c) {
    std::vector<Point> rope;
    for (int x = 0; x <= lo::screen_w; x += 8) {
        const int u = (x % 160) - 80;
        rope.push_back({x, 4 + 14 - u * u * 14 / 6400});
    }
    c.polyline(rope, c_yellow);
    const uint8_t flag_colours[3] = {c_red, c_green, c_yellow};
    for (int k = 0; k < 20; ++k) {
        const int x = 4 + k * 16, u = ((x + 4) % 160) - 80, y = 4 + 14 - u * u * 14 / 6400;
        c.polygon({{x, y}, {x + 10, y}, {x + 5, y + 12}}, flag_colours[k % 3]);
    }
}

// The stage: bunting across the top, a floor along the bottom, and nothing in between where
// the figures slide.
Canvas title_backdrop() {
    Canvas c(lo::screen_w, lo::screen_h, c_back);
    bunting(c);
    // Twinkling stars above the stage, clear of the slide paths.
    const Point stars[] = {{20, 34},  {70, 28},  {128, 38}, {190, 30},
                           {250, 36}, {300, 26}, {100, 24}, {224, 24}};
    for (const Point& s : stars) {
        c.fill_rect(s.x - 2, s.y, 5, 1, c_yellow);
        c.fill_rect(s.x, s.y - 1, 1, 3, c_yellow);
    }
    // The floor: a yellow edge and a checked board.
    c.fill_rect(0, 172, lo::screen_w, 2, c_yellow);
    c.fill_rect(0, 174, lo::screen_w, 26, Paint(c_green, c_back, Pattern::checker));
    for (int x = 0; x < lo::screen_w; x += 32) c.fill_rect(x, 174, 1, 26, c_yellow);
    return c;
}

// The game's name on a red sign, revealed a column at a time.
Canvas name_sign() {
    Canvas c(lo::reveal_w, lo::reveal_h, c_red);
    c.frame(0, 0, c.width(), c.height(), c_yellow, 2);
    c.frame(3, 3, c.width() - 6, c.height() - 6, c_back, 1);
    // Shadows in blue, then the letters.
    c.text_centred(c.width() / 2 + 2, 8, "SNAP", c_back, -1, 3, 3);
    c.text_centred(c.width() / 2, 6, "SNAP", c_yellow, -1, 3, 3);
    c.text_centred(c.width() / 2 + 2, 33, "FIT", c_back, -1, 3, 3);
    c.text_centred(c.width() / 2, 31, "FIT", c_green, -1, 3, 3);
    return c;
}

// A plaque in front of the left figure's feet.
Canvas plaque() {
    Canvas c(31 * 4, 30, c_back);
    c.frame(0, 0, c.width(), c.height(), c_yellow, 2);
    c.frame(3, 3, c.width() - 6, c.height() - 6, c_red, 1);
    c.text_centred(c.width() / 2, 6, "Fit each shape", c_yellow);
    c.text_centred(c.width() / 2, 16, "into its slot!", c_green);
    return c;
}

// Two notes of music beside the ball.
Canvas music_notes() {
    Canvas c(6 * 4, 40, c_back);
    c.ellipse(6, 33, 5, 4, c_green);
    c.fill_rect(10, 8, 2, 26, c_green);
    c.ellipse(18, 27, 5, 4, c_yellow);
    c.fill_rect(22, 2, 2, 26, c_yellow);
    c.line({11, 8}, {23, 2}, c_yellow, 3);
    return c;
}

// A small star between the figures.
Canvas little_star() {
    Canvas c(4 * 4, 20, c_back);
    c.polygon({{8, 0}, {10, 7}, {16, 7}, {11, 11}, {13, 19}, {8, 14}, {3, 19}, {5, 11}, {0, 7}, {6, 7}},
              c_yellow);
    return c;
}

// A hole for the demonstration, in colour 0, inside a slot of the plate.
Canvas demo_slot(int k) {
    Canvas c(lo::demo_slot_w, lo::demo_slot_h, c_red);
    switch (k) {
        case 0:
            c.polygon({{12, 4}, {22, 36}, {2, 36}}, c_back);
            break;
        case 1:
            c.ellipse(12, 20, 10, 14, c_back);
            break;
        default:
            c.fill_rect(8, 3, 8, 34, c_back);
            c.fill_rect(2, 12, 20, 8, c_back);
            break;
    }
    return c;
}

// The fitting demonstration: three holes in a plate, which the silhouettes fly into.
Canvas demo_backdrop() {
    Canvas c(lo::screen_w, lo::screen_h, c_back);
    bunting(c);
    c.text_centred(lo::screen_w / 2 + 16, 40, "WATCH THE SHAPES FIT", c_yellow, -1, 1, 2);
    c.text_centred(lo::screen_w / 2 + 16, 62, "Each shape has its own slot", c_green);
    // Where the shapes come from: a chute at the top left.
    c.frame(12, 40, 40, 60, c_yellow);
    c.fill_rect(13, 41, 38, 58, Paint(c_back, c_green, Pattern::sparse));
    const int px = lo::demo_slot_x[0] - 10, py = lo::demo_slot_y - 10;
    const int pw = lo::demo_slot_x[2] + lo::demo_slot_w + 10 - px, ph = lo::demo_slot_h + 20;
    c.fill_rect(px, py, pw, ph, c_red);
    c.frame(px, py, pw, ph, c_yellow, 2);
    for (int k = 0; k < 3; ++k) c.draw(demo_slot(k), lo::demo_slot_x[k], lo::demo_slot_y);
    c.text(16, 150, "Steer each piece", c_yellow);
    c.text(16, 160, "to the hole that", c_yellow);
    c.text(16, 170, "it fits...", c_yellow);
    // A floor under the plate, as on the stage.
    c.fill_rect(0, 190, lo::screen_w, 1, c_red);
    c.fill_rect(0, 192, lo::screen_w, 8, Paint(c_back, c_red, Pattern::checker));
    return c;
}

// The closing picture: pieces all round a call to play.
Canvas closing_picture() {
    Canvas c(lo::screen_w, lo::screen_h, c_back);
    const struct {
        int shape, x, y;
    } around[] = {{6, 8, 6}, {8, 124, 4}, {37, 240, 6}, {47, 8, 142}, {58, 124, 146}, {60, 240, 142}};
    for (const auto& a : around) c.draw(piece_picture(a.shape), a.x, a.y, true);
    c.text_centred(lo::screen_w / 2, 68, "NOW IT'S", c_yellow, -1, 3, 3);
    c.text_centred(lo::screen_w / 2, 98, "YOUR TURN!", c_green, -1, 3, 3);
    c.text_centred(lo::screen_w / 2, 128, "Good luck!", c_red, -1, 1, 1);
    return c;
}

}  // namespace

std::vector<Canvas> title_pictures() {
    return {title_backdrop(),
            block_figure(Pose::rest),
            ball_figure(Pose::rest),
            name_sign(),
            plaque(),
            music_notes(),
            little_star(),
            block_figure(Pose::arms_up),
            ball_figure(Pose::arms_up),
            block_figure(Pose::kick),
            ball_figure(Pose::kick),
            demo_backdrop(),
            closing_picture()};
}

}  // namespace art
