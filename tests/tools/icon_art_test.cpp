// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The icons drawn from the game's pictures: sharp at every size, the figure whole, outlined and
// with its details, in the screen's proportions.
#include "tools/dbtool/icon_art.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/shapes.h"
#include "pc/cga_colours.h"

namespace {

constexpr int fish = 37;
// The fish in the game's colours 0-3, as CGA colour numbers (the game's palette).
const uint32_t yellow = pc::cga_rgb[14], light_red = pc::cga_rgb[12], light_green = pc::cga_rgb[10];

// One drawn icon: side x side pixels, row by row from the top, four bytes each (red, green, blue,
// alpha), so pixel (x, y) starts at byte (y * side + x) * 4.
struct Icon {
    int side = 0;
    std::vector<uint8_t> rgba;
    // Positions outside the icon count as clear, so edge() and groups() may ask about neighbours
    // without checking bounds, and a figure touching the border has an edge there.
    bool opaque(int x, int y) const {
        return x >= 0 && y >= 0 && x < side && y < side &&
               rgba[(static_cast<size_t>(y) * side + x) * 4 + 3] != 0;
    }
    // Packs red into the high byte to compare with pc::cga_rgb. Unlike opaque(), it does not check
    // bounds, so x and y must lie inside the icon.
    uint32_t rgb(int x, int y) const {
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * side + x) * 4];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    }
    // An opaque pixel with a clear neighbour left, right, above or below; a clear pixel that
    // touches it only diagonally does not count.
    bool edge(int x, int y) const {
        return opaque(x, y) &&
               (!opaque(x - 1, y) || !opaque(x + 1, y) || !opaque(x, y - 1) || !opaque(x, y + 1));
    }
};

Icon draw(const art::Canvas& picture, int side) {
    Icon icon{side, {}};
    std::string error;
    EXPECT_TRUE(dbtool::draw_icon(picture.to_bitmap(), static_cast<uint32_t>(side), icon.rgba, error))
        << error;
    EXPECT_EQ(icon.rgba.size(), static_cast<size_t>(side) * side * 4);
    return icon;
}

// How many 4-connected groups the opaque pixels make.
int groups(const Icon& icon) {
    // A flood fill from each opaque pixel not yet seen; each such start is a new group. Pixels
    // that meet only at a corner fall into different groups.
    std::vector<bool> seen(static_cast<size_t>(icon.side) * icon.side, false);
    int n = 0;
    for (int start = 0; start < icon.side * icon.side; ++start) {
        if (seen[start] || !icon.opaque(start % icon.side, start / icon.side)) continue;
        ++n;
        std::vector<int> todo = {start};
        seen[start] = true;
        while (!todo.empty()) {
            const int i = todo.back();
            todo.pop_back();
            const int x = i % icon.side, y = i / icon.side;
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
                if (icon.opaque(nx, ny) && !seen[ny * icon.side + nx]) {
                    // Marked when pushed, not when popped, so a pixel reached from two sides
                    // enters the list once. opaque() is asked first because it keeps the index
                    // into seen within range.
                    seen[ny * icon.side + nx] = true;
                    todo.push_back(ny * icon.side + nx);
                }
        }
    }
    return n;
}

TEST(Icon, TheFishIsSharpWholeOutlinedAndInProportionAtEverySize) {
    const art::Canvas picture = art::piece_picture(fish);
    // The fish's extent in the picture, and so the proportions it has on the PC's screen.
    int left = picture.width(), right = 0, top = picture.height(), bottom = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.at(x, y) != 0)
                left = std::min(left, x), right = std::max(right, x), top = std::min(top, y),
                bottom = std::max(bottom, y);
    // A pixel of the PC's screen is 1.2 times as high as it is wide, so the height in pixels is
    // stretched before the division.
    const double screen_shape = (bottom - top + 1) * 1.2 / (right - left + 1);

    for (const int side : {16, 24, 32, 48, 64, 128, 192, 256, 512}) {
        SCOPED_TRACE("side " + std::to_string(side));
        const Icon icon = draw(picture, side);
        // The extent starts inside out, so the first opaque pixel sets all four bounds.
        int x0 = side, x1 = -1, y0 = side, y1 = -1, eye = 0;
        bool sharp = true, outlined = true;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const uint8_t alpha = icon.rgba[(static_cast<size_t>(y) * side + x) * 4 + 3];
                if (alpha == 0) continue;
                const uint32_t c = icon.rgb(x, y);
                // Blended colours and partial alpha, the marks of smooth scaling, both fail here.
                sharp &= alpha == 255 && (c == yellow || c == light_red || c == light_green);
                x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                // Light red is both the outline and the eye: on an edge it is required, and away
                // from the edges it is counted as the eye.
                if (icon.edge(x, y))
                    outlined &= c == light_red;
                else
                    eye += c == light_red;
            }
        EXPECT_TRUE(sharp) << "a pixel neither clear nor one of the game's colours";
        EXPECT_TRUE(outlined) << "an edge pixel that is not the outline's colour";
        EXPECT_GT(eye, 0) << "the eye is lost";
        EXPECT_EQ(groups(icon), 1) << "the fish falls apart into specks";
        // A sixteenth of the side, at least one pixel: 1 at side 16 and 24, 4 at 64, 32 at 512.
        const int margin = std::max(1, side / 16);
        EXPECT_GE(std::min(x0, y0), margin);
        EXPECT_LT(std::max(x1, y1), side - margin);
        EXPECT_GE(x1 - x0 + 1, side * 7 / 10) << "the fish does not fill the icon";
        EXPECT_NEAR((y1 - y0 + 1) / static_cast<double>(x1 - x0 + 1), screen_shape, 0.12);
        // x0 + x1 + 1 - side is the left gap minus the right gap. With side 16, x0 = 1 and x1 =
        // 13, the gaps are 1 and 2 and the result is -1.
        EXPECT_LE(std::abs((x0 + x1 + 1) - side), 2) << "not centred across";
        EXPECT_LE(std::abs((y0 + y1 + 1) - side), 2) << "not centred down";
    }
}

TEST(Icon, GrowsInWholeBlocksOfTheScreensProportions) {
    // 8 x 5 pixels, every pixel its own colour pattern; 64 leaves 56 pixels inside the margin: 7
    // across and 8 (7 x 1.2, rounded) down for each pixel.
    art::Canvas picture(8, 5);
    // Colours run from 1 to 3, so no pixel is clear, and neighbours across or down differ: (0,0)
    // is 1, (1,0) is 2, (0,1) is 3. A block of the wrong size or place therefore shows.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 8; ++x) picture.set(x, y, static_cast<uint8_t>(1 + (x + 2 * y) % 3));
    const Icon icon = draw(picture, 64);
    const uint32_t colours[4] = {0, light_green, light_red, yellow};
    // The blocks cover 56 x 40 pixels, which puts the corner at (4, 12).
    const int left = (64 - 56) / 2, top = (64 - 40) / 2;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= left && x < left + 56 && y >= top && y < top + 40;
            ASSERT_EQ(icon.opaque(x, y), inside) << x << "," << y;
            if (!inside) continue;
            // Whole-number division finds the source pixel: x from 4 to 10 gives column 0, and x =
            // 11 starts column 1.
            ASSERT_EQ(icon.rgb(x, y), colours[picture.at((x - left) / 7, (y - top) / 8)]) << x << "," << y;
        }
}

TEST(Icon, RefusesWhatCannotBeAnIcon) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bitmap;
        uint32_t side;
        const char* message;
    };
    const art::Canvas fish_picture = art::piece_picture(fish);
    // The sides 15 and 1025 lie just outside the accepted range. Each message is only a part of
    // the error that must be found in it.
    const Case cases[] = {
        {"too small", fish_picture.to_bitmap(), 15, "16 to 1024 pixels square, not 15"},
        {"too large", fish_picture.to_bitmap(), 1025, "not 1025"},
        {"nothing drawn", art::Canvas(8, 4).to_bitmap(), 32, "all colour 0"},
        {"not a bitmap", {2, 0, 1, 0, 9, 0, 0xFF}, 32, "not a picture"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> rgba;
        std::string error;
        EXPECT_FALSE(dbtool::draw_icon(c.bitmap, c.side, rgba, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
}

}  // namespace
