// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The 61 shapes. Each is drawn on a 72 x 51 canvas (the pixels are taller than wide, so a
// circle is 1.2 times wider than tall) in its body colour, with details in its ink colour;
// an outline in ink goes round every piece. A form that would look the same turned over or
// mirrored carries a mark (a dot, a shine) off its axes, so that a player can tell which way
// round it is.
#include "art/shapes.h"

#include <cmath>
#include <numbers>

#include "art/layout.h"

namespace art {

namespace {

// Makes the picture of each puzzle piece and of the slot it fits. piece_picture() takes a row of
// the shape table, lets its function paint on an empty canvas in the colours handed to it, fills
// the pockets that the parts close in and then draws the outline. slot_picture() works from that
// finished picture, not from the table, so the hole follows the piece pixel by pixel. Colour 0
// stands for "no piece here" throughout: shape functions paint with it to cut parts away, and a
// later part may cover a cut again, so the order of calls within a shape matters.
constexpr uint8_t green = 1, red = 2, yellow = 3;

using Poly = std::vector<Point>;

// A round dot of vertical radius r.
void dot(Canvas& c, int x, int y, int r, uint8_t colour) {
    // Whole-number division: a radius of 5 or 6 gets one extra pixel on each side, while radii
    // below 5 stay as they are.
    c.ellipse(x, y, r + r / 5, r, colour);
}

// A regular polygon of n corners around (cx, cy), the first one straight up.
Poly regular(int n, int cx, int cy, int rx, int ry, double turn = 0) {
    Poly p;
    for (int i = 0; i < n; ++i) {
        // The angle is counted from straight up and grows clockwise on the screen, since x takes
        // the sine and y the negative cosine; turn is in radians. For the pentagon (centre 36, 27,
        // radii 34 and 26) the first corner is (36, 1) and the second, at 72 degrees, is (68, 19).
        const double a = turn + 2 * std::numbers::pi * i / n;
        p.push_back({cx + static_cast<int>(std::lround(rx * std::sin(a))),
                     cy - static_cast<int>(std::lround(ry * std::cos(a)))});
    }
    return p;
}

// An egg: an ellipse narrowed towards its top.
Poly egg_outline(int cx, int cy, int rx, int ry) {
    Poly p;
    for (int k = 0; k < 48; ++k) {
        const double a = 2 * std::numbers::pi * k / 48;
        // The cosine is positive in the upper half, where it shrinks the width, and negative in
        // the lower half, where it widens it. With rx = 29 the outline is 18 pixels from the axis
        // at 45 degrees and 23 at 135 degrees.
        p.push_back({cx + static_cast<int>(std::lround(rx * std::sin(a) * (1 - 0.18 * std::cos(a)))),
                     cy - static_cast<int>(std::lround(ry * std::cos(a)))});
    }
    return p;
}

// Clears every row from y down: cuts a round form flat.
void cut_below(Canvas& c, int y) {
    // Wipes the full width, whatever was painted there, so legs, stems and handles that hang below
    // the cut have to be drawn after it.
    c.fill_rect(0, y, layout::piece_w, layout::piece_h - y, 0);
}

// Square blocks on a grid, each framed in ink, like the falling-block toys.
void blocks(Canvas& c, std::initializer_list<Point> cells, uint8_t body, uint8_t ink) {
    // Room for three cells across and two down: 3 + 3 * 22 = 69 of 72 pixels and 2 + 2 * 23 = 48
    // of 51 lines. Cells touch without a gap, so neighbours join into one solid piece; the frames
    // sit 3 pixels inside each cell. Cell (2, 1) starts at (47, 25).
    constexpr int cw = 22, ch = 23, x0 = 3, y0 = 2;
    for (const Point& q : cells) c.fill_rect(x0 + q.x * cw, y0 + q.y * ch, cw, ch, body);
    for (const Point& q : cells) c.frame(x0 + q.x * cw + 3, y0 + q.y * ch + 3, cw - 6, ch - 6, ink);
}

// A glyph of the game's font blown up to fill the piece.
void letter(Canvas& c, char ch, uint8_t body) {
    // The glyphs' 7 used columns become 70 pixels at ten times the width, filling pixels 1 to 70
    // of the 72.
    c.text(1, 1, std::string_view(&ch, 1), body, -1, 10, 7);
}

// A piece is solid: any see-through pocket that its parts close in (between a butterfly's
// wings, say) is filled with the body colour.
void fill_pockets(Canvas& c, uint8_t body) {
    // Has to run after all parts are drawn, since a pocket exists only once they surround it. It
    // is also why a hole meant to be seen, such as the eye of the key, is painted in ink: left at
    // colour 0 it would be filled.
    for (const Point& q : c.enclosed_pockets()) c.set(q.x, q.y, body);
}

// One row of the table. The row's index is the shape number used everywhere: shape s is entry 30 +
// s of the game data file and its slot entry 91 + s, and the instruction pages pick their examples
// by it, so reordering rows changes both.
struct Shape {
    const char* name;
    // Also decides the ink, which piece_picture() derives from it.
    uint8_t body;
    // A plain function pointer, so the lambdas in the table cannot capture anything; they get the
    // canvas and both colours as arguments.
    void (*draw)(Canvas& c, uint8_t body, uint8_t ink);
};

// clang-format off
const Shape shapes[shape_count] = {
    {"square", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        // The dot tells the four positions apart: at (22, 13) as drawn, it moves to (22, 37) when
        // turned over and to (49, 13) when mirrored.
        c.fill_rect(10, 3, 52, 45, b); dot(c, 22, 13, 4, i); }},
    {"circle", red, [](Canvas& c, uint8_t b, uint8_t i) {
        // Radii of 29 and 24 keep the ratio of about 1.2 that makes this look round on the screen.
        c.ellipse(36, 25, 29, 24, b); c.ellipse(24, 14, 7, 4, i); }},
    {"triangle", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{36, 1}, {70, 50}, {2, 50}}, b); dot(c, 22, 40, 4, i); }},
    {"diamond", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{36, 0}, {69, 25}, {36, 51}, {3, 25}}, b); dot(c, 28, 17, 4, i); }},
    {"pentagon", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon(regular(5, 36, 27, 34, 26), b); dot(c, 24, 18, 4, i); }},
    {"hexagon", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{18, 1}, {54, 1}, {71, 25}, {54, 50}, {18, 50}, {1, 25}}, b); dot(c, 22, 14, 4, i); }},
    {"star", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        Poly p;
        // The inner corners are turned by half a step, pi / 5, so each lies between two points of
        // the star. Taking outer and inner corners by turns gives one outline of ten corners,
        // starting (36, 0), (44, 19).
        const Poly outer = regular(5, 36, 28, 36, 28), inner = regular(5, 36, 28, 14, 11, std::numbers::pi / 5);
        for (int k = 0; k < 5; ++k) p.push_back(outer[k]), p.push_back(inner[k]);
        c.polygon(p, b); dot(c, 30, 24, 3, i); }},
    {"moon", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        // The second ellipse is painted in colour 0 and bites the crescent out of the first, so it
        // has to follow it. The dot sits in what is left, since the bite starts at pixel 28.
        c.ellipse(34, 25, 30, 25, b); c.ellipse(52, 18, 24, 22, 0); dot(c, 14, 24, 3, i); }},
    {"heart", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(20, 15, 18, 14, b); c.ellipse(52, 15, 18, 14, b);
        c.polygon({{3, 20}, {69, 20}, {36, 51}}, b); c.ellipse(14, 11, 5, 3, i); }},
    {"cross", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(26, 0, 20, 51, b); c.fill_rect(2, 16, 68, 19, b); dot(c, 12, 21, 3, i); }},
    {"arrow", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{1, 17}, {38, 17}, {38, 2}, {71, 25}, {38, 49}, {38, 33}, {1, 33}}, b); dot(c, 46, 18, 3, i); }},
    {"trapezoid", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{18, 3}, {54, 3}, {71, 49}, {1, 49}}, b); dot(c, 24, 13, 4, i); }},
    {"parallelogram", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{22, 3}, {71, 3}, {50, 48}, {1, 48}}, b); dot(c, 28, 13, 4, i); }},
    {"dome", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(36, 49, 35, 48, b); cut_below(c, 50); dot(c, 20, 34, 4, i); }},
    {"octagon", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{22, 1}, {50, 1}, {71, 15}, {71, 36}, {50, 50}, {22, 50}, {1, 36}, {1, 15}}, b);
        dot(c, 20, 16, 4, i); }},
    {"egg", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon(egg_outline(36, 26, 29, 25), b); dot(c, 26, 20, 3, i); dot(c, 30, 34, 2, i); }},
    {"right triangle", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{3, 1}, {3, 50}, {71, 50}}, b); dot(c, 14, 38, 4, i); }},
    {"corner block", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        // Cells are column and row, counted from the top left. This shape needs no extra mark, as
        // its single upper block is at one end.
        blocks(c, {{0, 0}, {0, 1}, {1, 1}, {2, 1}}, b, i); }},
    {"tee block", red, [](Canvas& c, uint8_t b, uint8_t i) {
        blocks(c, {{0, 0}, {1, 0}, {2, 0}, {1, 1}}, b, i); dot(c, 14, 13, 3, i); }},
    {"step block", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        blocks(c, {{1, 0}, {2, 0}, {0, 1}, {1, 1}}, b, i); dot(c, 58, 13, 3, i); }},
    {"house", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(50, 3, 9, 16, b); c.polygon({{3, 23}, {36, 1}, {69, 23}, {64, 23}, {64, 50}, {8, 50}, {8, 23}}, b);
        c.fill_rect(30, 32, 12, 18, i); c.fill_rect(14, 28, 10, 9, i); }},
    {"letter F", yellow, [](Canvas& c, uint8_t b, uint8_t) { letter(c, 'F', b); }},
    {"letter G", red, [](Canvas& c, uint8_t b, uint8_t) { letter(c, 'G', b); }},
    {"letter J", yellow, [](Canvas& c, uint8_t b, uint8_t) { letter(c, 'J', b); }},
    {"letter K", red, [](Canvas& c, uint8_t b, uint8_t i) {
         letter(c, 'K', b);
         dot(c, 61, 8, 3, i);
     }},
    {"digit 2", yellow, [](Canvas& c, uint8_t b, uint8_t) { letter(c, '2', b); }},
    {"digit 5", red, [](Canvas& c, uint8_t b, uint8_t) { letter(c, '5', b); }},
    {"digit 7", yellow, [](Canvas& c, uint8_t b, uint8_t) { letter(c, '7', b); }},
    {"letter E", red, [](Canvas& c, uint8_t b, uint8_t i) { letter(c, 'E', b); dot(c, 10, 10, 3, i); }},
    {"hammer", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(10, 2, 40, 15, b); c.polygon({{49, 2}, {70, 0}, {60, 9}, {49, 16}}, b);
        c.fill_rect(26, 16, 11, 35, b); for (int y = 32; y < 50; y += 4) c.fill_rect(26, y, 11, 2, i); }},
    {"wrench", red, [](Canvas& c, uint8_t b, uint8_t i) {
        // The jaw is cut out with colour 0 after the head is drawn. The cut reaches the top line
        // and so stays open to the outside; a closed one would be filled again as a pocket.
        c.line({14, 40}, {54, 14}, b, 10); c.ellipse(56, 12, 15, 12, b); c.fill_rect(52, 0, 9, 11, 0);
        c.ellipse(13, 40, 12, 10, b); dot(c, 13, 40, 4, i); }},
    {"key", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        // The bow's eye is ink and not a real hole, so it counts as part of the piece and the slot
        // has no island there.
        c.ellipse(17, 25, 16, 17, b); c.fill_rect(28, 20, 43, 10, b);
        c.fill_rect(50, 29, 7, 12, b); c.fill_rect(62, 29, 7, 17, b); c.ellipse(14, 25, 6, 6, i); }},
    {"screwdriver", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(10, 25, 8, 13, b); c.fill_rect(10, 12, 20, 27, b); c.ellipse(30, 25, 5, 13, b);
        c.fill_rect(34, 21, 28, 9, b); c.polygon({{62, 19}, {71, 23}, {71, 27}, {62, 31}}, b);
        for (int y = 16; y < 36; y += 5) c.fill_rect(8, y, 22, 2, i); }},
    {"axe", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(27, 3, 9, 48, b); c.fill_rect(16, 5, 12, 13, b);
        c.polygon({{35, 5}, {50, 6}, {61, 0}, {66, 12}, {66, 22}, {61, 34}, {50, 21}, {35, 18}}, b);
        c.polyline({{61, 3}, {64, 12}, {64, 22}, {61, 31}}, i, 1); c.fill_rect(27, 38, 9, 2, i); c.fill_rect(27, 44, 9, 2, i); }},
    {"pencil", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(4, 14, 54, 23, b); c.polygon({{58, 14}, {71, 25}, {58, 37}}, b);
        c.fill_rect(4, 14, 10, 23, i); c.fill_rect(4, 22, 54, 2, i); dot(c, 67, 25, 2, i); }},
    {"shovel", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(20, 0, 32, 7, b); c.fill_rect(31, 0, 10, 22, b);
        c.polygon({{12, 19}, {60, 19}, {60, 36}, {36, 51}, {12, 36}}, b); dot(c, 24, 28, 3, i);
        c.fill_rect(33, 22, 6, 14, i); }},
    {"saw", red, [](Canvas& c, uint8_t b, uint8_t i) {
        Poly blade = {{20, 8}, {71, 16}, {71, 32}};
        // Adds the teeth along the lower edge from right to left, going on round the outline from
        // (71, 32): x runs 68, 60, down to 28, which makes six teeth. The handle drawn afterwards
        // covers the blade's left end.
        for (int x = 68; x > 22; x -= 8) blade.push_back({x, 40}), blade.push_back({x - 4, 34});
        blade.push_back({20, 40});
        c.polygon(blade, b); c.fill_rect(1, 4, 22, 40, b); c.ellipse(11, 20, 5, 8, i); }},
    {"fish", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(30, 25, 25, 17, b); c.polygon({{48, 25}, {71, 6}, {66, 25}, {71, 44}}, b);
        c.polygon({{24, 9}, {40, 2}, {40, 12}}, b); dot(c, 15, 20, 3, i); c.line({24, 30}, {30, 36}, i, 2); }},
    {"bird", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(32, 30, 22, 14, b); c.ellipse(52, 16, 11, 10, b);
        c.polygon({{61, 12}, {71, 17}, {61, 21}}, b); c.polygon({{13, 26}, {0, 14}, {4, 36}}, b);
        c.fill_rect(28, 43, 3, 8, b); c.fill_rect(37, 43, 3, 8, b);
        dot(c, 54, 14, 2, i); c.polyline({{20, 26}, {32, 34}, {44, 26}}, i, 2); }},
    {"cat", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(36, 31, 27, 19, b); c.polygon({{12, 22}, {14, 0}, {30, 14}}, b);
        c.polygon({{42, 14}, {58, 0}, {60, 22}}, b);
        // One eye is a line and the other a dot, which makes an otherwise even face differ from
        // its mirror image.
        c.line({20, 27}, {30, 27}, i, 2); dot(c, 46, 27, 3, i); dot(c, 36, 36, 2, i);
        c.line({30, 42}, {42, 42}, i, 1); }},
    {"rabbit", red, [](Canvas& c, uint8_t b, uint8_t i) {
        // The ears have half-heights of 15 and 12; the longer one marks the left side.
        c.ellipse(36, 37, 22, 14, b); c.ellipse(26, 15, 6, 15, b); c.ellipse(46, 12, 6, 12, b);
        dot(c, 28, 34, 2, i); dot(c, 44, 34, 2, i); c.fill_rect(34, 44, 4, 5, i); }},
    {"snail", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(2, 43, 64, 8, b); c.ellipse(62, 38, 8, 12, b); c.ellipse(28, 24, 24, 21, b);
        c.line({60, 28}, {56, 12}, b, 3); c.line({66, 28}, {70, 14}, b, 3);
        c.ellipse_outline(28, 24, 16, 14, i); c.ellipse_outline(30, 26, 8, 7, i); dot(c, 64, 36, 2, i); }},
    {"butterfly", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(19, 16, 17, 14, b); c.ellipse(53, 16, 17, 14, b); c.ellipse(22, 38, 13, 11, b);
        c.ellipse(50, 38, 13, 11, b); c.fill_rect(29, 6, 14, 42, b);
        c.line({33, 6}, {26, 0}, b, 2); c.line({38, 6}, {45, 0}, b, 2);
        // The spots differ in size, 6 against 3, to tell left from right. The gaps that the wings
        // close in against the body are filled later by fill_pockets().
        c.fill_rect(34, 8, 4, 38, i); dot(c, 18, 14, 6, i); dot(c, 54, 16, 3, i); }},
    {"turtle", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(32, 32, 26, 22, b); cut_below(c, 38); c.fill_rect(4, 36, 56, 5, b);
        c.ellipse(62, 32, 9, 8, b); c.fill_rect(10, 40, 9, 10, b); c.fill_rect(44, 40, 9, 10, b);
        c.polygon({{4, 36}, {0, 42}, {8, 40}}, b);
        c.ellipse_outline(32, 30, 12, 8, i); dot(c, 64, 30, 2, i); }},
    {"whale", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(40, 33, 31, 17, b); c.polygon({{14, 32}, {0, 12}, {10, 14}, {20, 26}}, b);
        c.polygon({{14, 32}, {2, 40}, {18, 36}}, b); c.fill_rect(48, 6, 3, 12, b); c.fill_rect(42, 2, 15, 4, b);
        dot(c, 58, 30, 2, i); c.line({46, 42}, {66, 38}, i, 1); }},
    {"lightning", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{40, 0}, {10, 28}, {32, 28}, {22, 51}, {64, 18}, {42, 18}, {56, 0}}, b);
        c.line({42, 4}, {22, 24}, i, 1); }},
    {"music note", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(20, 40, 15, 10, b); c.fill_rect(29, 2, 7, 38, b);
        c.polygon({{35, 2}, {64, 14}, {64, 28}, {35, 16}}, b); c.ellipse(16, 38, 4, 2, i); }},
    {"pine tree", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{36, 0}, {56, 16}, {16, 16}}, b); c.polygon({{36, 8}, {64, 31}, {8, 31}}, b);
        c.polygon({{36, 18}, {71, 44}, {1, 44}}, b); c.fill_rect(30, 44, 12, 7, b);
        dot(c, 28, 14, 2, i); dot(c, 46, 26, 2, i); dot(c, 20, 38, 2, i); dot(c, 54, 40, 2, i); }},
    {"mushroom", red, [](Canvas& c, uint8_t b, uint8_t i) {
        // The stem is drawn after the cut that flattens the cap, and in ink. Ink counts as piece
        // just like the body colour, so the slot has a hole for the stem too.
        c.ellipse(36, 26, 35, 25, b); cut_below(c, 27); c.fill_rect(24, 26, 22, 25, i);
        dot(c, 18, 16, 4, i); dot(c, 40, 8, 3, i); dot(c, 54, 18, 3, i); }},
    {"apple", red, [](Canvas& c, uint8_t b, uint8_t i) {
        // The stalk and leaf are green, neither body nor ink. The slot still includes them, as it
        // asks only whether a pixel differs from 0.
        c.ellipse(28, 31, 21, 19, b); c.ellipse(44, 31, 21, 19, b); c.fill_rect(34, 3, 4, 12, green);
        c.ellipse(48, 8, 9, 4, green); c.ellipse(20, 24, 4, 6, i); }},
    {"umbrella", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(36, 25, 35, 24, b); cut_below(c, 26);
        // Three ellipses of colour 0, at x = 12, 36 and 60, scallop the lower edge. The shaft
        // comes after them because the middle one would otherwise cut through it.
        for (int x = 12; x < 70; x += 24) c.ellipse(x, 26, 10, 4, 0);
        c.fill_rect(34, 20, 5, 26, b); c.fill_rect(22, 46, 17, 5, b); c.fill_rect(22, 40, 5, 9, b);
        c.line({36, 2}, {24, 20}, i, 1); c.line({36, 2}, {48, 20}, i, 1); }},
    {"bell", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{24, 5}, {48, 5}, {54, 20}, {58, 36}, {70, 43}, {2, 43}, {14, 36}, {18, 20}}, b);
        c.ellipse(36, 4, 6, 4, b); c.ellipse(36, 46, 7, 5, b); c.line({22, 12}, {18, 32}, i, 2); }},
    {"light bulb", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(36, 19, 26, 19, b); c.polygon({{22, 32}, {50, 32}, {46, 40}, {26, 40}}, b);
        c.fill_rect(27, 40, 18, 11, b); for (int y = 42; y < 50; y += 3) c.fill_rect(27, y, 18, 1, i);
        c.polyline({{28, 30}, {31, 16}, {36, 24}, {41, 16}, {44, 30}}, i, 1); c.ellipse(22, 13, 4, 6, i); }},
    {"mug", red, [](Canvas& c, uint8_t b, uint8_t i) {
        // Order makes the handle: a full ellipse, an ink ellipse for its opening, then the mug's
        // body over the left part of both.
        c.ellipse(54, 25, 17, 15, b); c.ellipse(54, 25, 8, 7, i); c.fill_rect(4, 3, 46, 47, b);
        c.fill_rect(10, 12, 30, 4, i); }},
    {"anchor", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        // Subtracting the upper ellipse leaves a crescent 8 lines thick at the bottom. The next
        // line clears the top 24 lines, so only the curved arms remain; the flukes, shank,
        // crossbar and ring reach into that cleared area and have to follow.
        c.ellipse(36, 32, 34, 19, b); c.ellipse(36, 26, 26, 17, 0); cut_below(c, 51);
        c.fill_rect(0, 0, layout::piece_w, 24, 0); c.polygon({{0, 22}, {14, 22}, {6, 34}}, b);
        c.polygon({{58, 22}, {72, 22}, {66, 34}}, b); c.fill_rect(32, 8, 8, 40, b);
        c.fill_rect(20, 12, 32, 6, b); c.ellipse(36, 5, 7, 5, b); dot(c, 36, 5, 2, i); dot(c, 36, 38, 2, i);
        c.fill_rect(22, 14, 6, 2, i); }},
    {"crown", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{3, 49}, {3, 8}, {19, 28}, {36, 2}, {53, 28}, {69, 8}, {69, 49}}, b);
        // The jewels at the sides have radii of 3 and 2, so the crown does not look the same
        // mirrored.
        c.fill_rect(3, 40, 67, 3, i); dot(c, 20, 34, 3, i); dot(c, 36, 20, 4, i); dot(c, 52, 34, 2, i); }},
    {"flag", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.fill_rect(5, 0, 6, 51, b); c.polygon({{11, 2}, {40, 6}, {70, 4}, {60, 18}, {70, 32}, {40, 30}, {11, 32}}, b);
        dot(c, 30, 16, 5, i); }},
    {"cloud", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.ellipse(18, 34, 16, 13, b); c.ellipse(36, 21, 20, 18, b); c.ellipse(56, 31, 15, 14, b);
        c.fill_rect(16, 34, 42, 13, b); c.ellipse(30, 14, 6, 4, i); }},
    {"car", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{1, 24}, {16, 21}, {24, 6}, {50, 6}, {60, 21}, {71, 25}, {71, 40}, {1, 40}}, b);
        c.ellipse(17, 40, 10, 10, b); c.ellipse(55, 40, 10, 10, b); dot(c, 17, 40, 4, i); dot(c, 55, 40, 4, i);
        c.polygon({{28, 10}, {36, 10}, {36, 20}, {22, 20}}, i); c.polygon({{40, 10}, {48, 10}, {55, 20}, {40, 20}}, i); }},
    {"boat", red, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{1, 31}, {71, 31}, {58, 48}, {12, 48}}, b); c.fill_rect(32, 1, 5, 31, b);
        // The right sail is the larger one, which tells the boat from its mirror image.
        c.polygon({{37, 4}, {64, 27}, {37, 27}}, b); c.polygon({{32, 8}, {14, 27}, {32, 27}}, b);
        dot(c, 20, 39, 3, i); dot(c, 34, 39, 3, i); dot(c, 48, 39, 3, i); }},
    {"rocket", yellow, [](Canvas& c, uint8_t b, uint8_t i) {
        c.polygon({{36, 0}, {47, 13}, {47, 40}, {25, 40}, {25, 13}}, b);
        c.polygon({{25, 24}, {10, 44}, {25, 40}}, b); c.polygon({{47, 24}, {62, 44}, {47, 40}}, b);
        c.polygon({{29, 40}, {43, 40}, {36, 51}}, i); dot(c, 36, 18, 4, i); c.fill_rect(47, 36, 10, 3, i); }},
};
// clang-format on

}  // namespace

// s has to be from 0 to shape_count - 1; it is not checked here. The name is a string literal, so
// the pointer stays valid for the whole run.
const char* shape_name(int s) {
    return shapes[s].name;
}

// Builds the picture afresh on each call from the table alone, so the same s gives the same
// pixels. The range of s is the same as for shape_name().
Canvas piece_picture(int s) {
    const Shape& shape = shapes[s];
    // Keeps details and outline apart from the body: red on a yellow piece, yellow on any other.
    const uint8_t ink = shape.body == yellow ? red : yellow;
    Canvas c(layout::piece_w, layout::piece_h);
    shape.draw(c, shape.body, ink);
    // Pockets are filled before the outline is drawn; the other way round, the inner edges of a
    // pocket would count as edges and be inked too.
    fill_pockets(c, shape.body);
    c.outline_edges(ink);
    return c;
}

// Expects a finished piece, outline included: every pixel that is not 0 becomes hole and the rest
// becomes plate. Both pictures have the same size, so drawn at the same place they cover each
// other exactly. The result has to be drawn with its colour 0, or the hole is lost.
Canvas slot_picture(const Canvas& piece) {
    Canvas c(piece.width(), piece.height(), plate_colour);
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x)
            if (piece.at(x, y) != 0) c.set(x, y, 0);
    return c;
}

}  // namespace art
