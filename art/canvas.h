// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A small four-colour drawing surface: the pictures are drawn here in pixels (colours 0-3) and
// then packed into the screen's byte format, four pixels a byte.
#include <cstdint>
#include <string_view>
#include <vector>

#include "art/art.h"

namespace art {

struct Point {
    int x = 0;
    int y = 0;
};

// How an area is painted: one colour, or two colours in a dither pattern fixed to the
// canvas's own coordinates (so neighbouring fills line up).
enum class Pattern : uint8_t {
    solid,     // a everywhere
    checker,   // a and b alternate like a chessboard
    rows,      // a on even lines, b on odd lines
    sparse,    // b on one pixel in eight, a elsewhere
    diagonal,  // stripes of b running down to the right, every fourth pixel
};

struct Paint {
    Paint(uint8_t colour) : a(colour), b(colour) {}  // NOLINT: a plain colour is a paint
    Paint(uint8_t first, uint8_t second, Pattern p) : a(first), b(second), pattern(p) {}
    uint8_t at(int x, int y) const;

    uint8_t a;
    uint8_t b;
    Pattern pattern = Pattern::solid;
};

class Canvas {
  public:
    Canvas(int width, int height, uint8_t fill = 0);

    int width() const { return width_; }
    int height() const { return height_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    // Colour of a pixel; outside the canvas, colour 0.
    uint8_t at(int x, int y) const { return inside(x, y) ? pixels_[index(x, y)] : 0; }
    // Every drawing operation clips to the canvas.
    void set(int x, int y, const Paint& p);

    void fill(const Paint& p) { fill_rect(0, 0, width_, height_, p); }
    void fill_rect(int x, int y, int w, int h, const Paint& p);
    void frame(int x, int y, int w, int h, const Paint& p, int thickness = 1);
    // A straight line, thickness pixels across (a square pen).
    void line(Point a, Point b, const Paint& p, int thickness = 1);
    void polyline(const std::vector<Point>& points, const Paint& p, int thickness = 1);
    // Filled polygon: a pixel is inside when its centre is (even-odd rule).
    void polygon(const std::vector<Point>& points, const Paint& p);
    // Filled ellipse and its outline, centre (cx, cy), radii rx across and ry down.
    void ellipse(int cx, int cy, int rx, int ry, const Paint& p);
    void ellipse_outline(int cx, int cy, int rx, int ry, const Paint& p);
    // Repaints the 4-connected area of one colour around (x, y).
    void flood_fill(int x, int y, const Paint& p);
    // Repaints every pixel of colour `from`.
    void replace(uint8_t from, const Paint& p);

    // Text in the game's 8x8 font, each font pixel scale_x by scale_y canvas pixels. Returns
    // the width drawn. Background pixels of the cells are left alone when bg is negative.
    int text(int x, int y, std::string_view s, uint8_t fg, int bg = -1, int scale_x = 1, int scale_y = 1);
    static int text_width(std::string_view s, int scale_x = 1) {
        return static_cast<int>(s.size()) * 8 * scale_x;
    }
    // Text centred on column cx.
    void text_centred(int cx, int y, std::string_view s, uint8_t fg, int bg = -1, int scale_x = 1,
                      int scale_y = 1);

    // Copies another canvas with its top-left at (x, y); with transparent_zero its colour-0
    // pixels leave this canvas as it was.
    void draw(const Canvas& src, int x, int y, bool transparent_zero = false);
    Canvas crop(int x, int y, int w, int h) const;
    Canvas flipped() const;   // upside down
    Canvas mirrored() const;  // left to right
    // The colour-0 pixels that no 4-connected path of colour 0 links to the canvas's edge:
    // the see-through pockets a figure closes in.
    std::vector<Point> enclosed_pockets() const;
    // A solid 1-pixel border in colour c around every non-zero area, drawn on its own edge pixels.
    void outline_edges(uint8_t c);

    // The bitmap entry: header then pixels. The width must be a multiple of 4.
    Entry to_bitmap() const;
    // Reads a bitmap entry back; a malformed one gives an empty (0 x 0) canvas.
    static Canvas from_bitmap(const Entry& e);

    bool operator==(const Canvas& o) const = default;
    friend int pixel_difference(const Canvas& a, const Canvas& b);

  private:
    size_t index(int x, int y) const { return static_cast<size_t>(y) * width_ + x; }
    void span(int x0, int x1, int y, const Paint& p);

    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

// How many pixels two canvases of the same size differ in (all of them if the sizes differ).
int pixel_difference(const Canvas& a, const Canvas& b);

}  // namespace art
