// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The drawing surface the art is made on: its packing into the screen's byte format, its turns
// (which must agree with the game's own), and the drawing operations' edges.
#include "art/canvas.h"

#include <gtest/gtest.h>

#include "library/graphics/bitmap_ops.h"
#include "library/graphics/font.h"

namespace {

using art::Canvas;

// A canvas with every colour in every position, so that turns and packing show any slip.
Canvas varied(int w, int h) {
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) c.set(x, y, static_cast<uint8_t>((x * 7 + y * 3 + x * y) % 4));
    return c;
}

int count(const Canvas& c, uint8_t colour) {
    int n = 0;
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) n += c.at(x, y) == colour;
    return n;
}

TEST(Canvas, PacksFourPixelsAByteLeftmostInTheTopBits) {
    Canvas c(8, 2);
    c.set(0, 0, 3);
    c.set(3, 0, 1);
    c.set(5, 1, 2);
    const art::Entry e = c.to_bitmap();
    const art::Entry want = {2, 0, 2, 0, 4, 0, 0xC1, 0x00, 0x00, 0x20};
    EXPECT_EQ(e, want);
    EXPECT_EQ(Canvas::from_bitmap(e), c);
}

TEST(Canvas, ReadsBackOnlyWellFormedBitmaps) {
    const art::Entry good = varied(12, 5).to_bitmap();
    EXPECT_EQ(Canvas::from_bitmap(good), varied(12, 5));
    art::Entry short_header(good.begin(), good.begin() + 4);
    art::Entry wrong_size = good;
    wrong_size[4] = 14;
    art::Entry missing_bytes(good.begin(), good.end() - 1);
    for (const art::Entry& bad : {short_header, wrong_size, missing_bytes}) {
        const Canvas c = Canvas::from_bitmap(bad);
        EXPECT_EQ(c.width(), 0);
        EXPECT_EQ(c.height(), 0);
    }
}

TEST(Canvas, TurnsAsTheGameTurnsAPiece) {
    const Canvas c = varied(16, 7);
    art::Entry flipped = c.to_bitmap(), mirrored = c.to_bitmap();
    std::vector<uint8_t> scratch(6 + flipped.size());
    lib::flip_bitmap(lib::Bitmap(flipped.data()), lib::Bitmap(scratch.data()));
    lib::mirror_bitmap(lib::Bitmap(mirrored.data()), lib::Bitmap(scratch.data()));
    EXPECT_EQ(c.flipped().to_bitmap(), flipped);
    EXPECT_EQ(c.mirrored().to_bitmap(), mirrored);
    EXPECT_EQ(c.flipped().flipped(), c);
    EXPECT_EQ(c.mirrored().mirrored(), c);
}

TEST(Canvas, PolygonsFillTheirInsideOnce) {
    Canvas c(20, 20);
    c.polygon({{2, 3}, {12, 3}, {12, 9}, {2, 9}}, 1);
    EXPECT_EQ(count(c, 1), 10 * 6);
    EXPECT_EQ(c.at(2, 3), 1);
    EXPECT_EQ(c.at(11, 8), 1);
    EXPECT_EQ(c.at(12, 8), 0);
    // A diamond's corners lie on pixel lines: every row is one span, nothing doubled or lost.
    Canvas d(21, 21);
    d.polygon({{10, 0}, {20, 10}, {10, 20}, {0, 10}}, 2);
    for (int y = 0; y < 20; ++y) {
        int first = -1, last = -1, n = 0;
        for (int x = 0; x < 21; ++x)
            if (d.at(x, y)) n++, last = x, first = first < 0 ? x : first;
        EXPECT_EQ(n, last - first + 1) << "row " << y;
        EXPECT_GT(n, 0) << "row " << y;
    }
}

TEST(Canvas, FloodFillStaysInsideItsBorder) {
    Canvas c(12, 10);
    c.frame(2, 2, 8, 6, 3);
    c.flood_fill(5, 5, 1);
    EXPECT_EQ(count(c, 1), 6 * 4);
    EXPECT_EQ(c.at(0, 0), 0);
    // A fill with a pattern that contains the old colour still ends.
    c.flood_fill(0, 0, art::Paint(0, 2, art::Pattern::checker));
    EXPECT_EQ(count(c, 1), 6 * 4);
    EXPECT_EQ(c.at(1, 0), 2);
    EXPECT_EQ(c.at(0, 0), 0);
}

TEST(Canvas, EllipsesAreSymmetricAndInsideTheirBox) {
    Canvas c(40, 30);
    c.ellipse(20, 15, 12, 9, 2);
    // Symmetric about the centre pixel (20, 15).
    EXPECT_EQ(c.mirrored().crop(0, 0, 39, 30), c.crop(1, 0, 39, 30));
    EXPECT_EQ(c.flipped().crop(0, 0, 40, 29), c.crop(0, 1, 40, 29));
    EXPECT_EQ(c.at(20, 6), 2);
    EXPECT_EQ(c.at(20, 5), 0);
    EXPECT_EQ(c.at(8, 15), 2);
    EXPECT_EQ(c.at(7, 15), 0);
    Canvas o(40, 30);
    o.ellipse_outline(20, 15, 12, 9, 1);
    EXPECT_EQ(o.at(20, 15), 0);
    EXPECT_EQ(o.at(8, 15), 1);
}

TEST(Canvas, TextUsesTheGamesFont) {
    Canvas c(16, 16);
    const int w = c.text(0, 0, "A", 3, 0);
    EXPECT_EQ(w, 8);
    const int a = ('A' - lib::first_glyph) * 8;
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            EXPECT_EQ(c.at(col, row), (lib::font_glyphs[a + row] & (0x80 >> col)) ? 3 : 0)
                << row << "," << col;
    // Scaled, each font pixel becomes a block; without a background the cell lets through.
    Canvas big(32, 32, 1);
    big.text(0, 0, "A", 2, -1, 2, 3);
    EXPECT_EQ(big.at(4, 0), 2);
    EXPECT_EQ(big.at(5, 2), 2);
    EXPECT_EQ(big.at(0, 0), 1);
}

TEST(Canvas, DrawsWithOrWithoutSeeThroughAndClips) {
    Canvas dst(8, 4, 1), src(4, 2, 0);
    src.set(1, 0, 3);
    dst.draw(src, 6, 3, true);
    EXPECT_EQ(dst.at(7, 3), 3);
    EXPECT_EQ(dst.at(6, 3), 1);
    dst.draw(src, 0, 0, false);
    EXPECT_EQ(dst.at(0, 0), 0);
    EXPECT_EQ(dst.at(1, 0), 3);
    EXPECT_EQ(art::pixel_difference(dst, dst), 0);
    EXPECT_EQ(art::pixel_difference(dst, src), 32);
}

}  // namespace
