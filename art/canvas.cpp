// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "library/graphics/font.h"

namespace art {

// Shapes are drawn as one stored byte per pixel, colours 0 to 3, and packed four pixels to a byte
// only by to_bitmap, which from_bitmap undoes. Rectangles, lines, polygons and text all end in
// span, which clips a row once; ellipses, flood fill and recolouring go through set and are
// clipped pixel by pixel. Both ask Paint::at for the colour at the canvas position, so painting a
// pixel twice with one paint changes nothing. The copying functions move stored colours without a
// Paint.
uint8_t Paint::at(int x, int y) const {
    switch (pattern) {
        case Pattern::solid:
            return a;
        case Pattern::checker:
            return ((x + y) & 1) ? b : a;
        case Pattern::rows:
            return (y & 1) ? b : a;
        case Pattern::sparse:
            // The last test shifts every second dotted line by four pixels, so b falls on (0, 0),
            // (8, 0), (4, 2) and (12, 2), but not on (4, 0).
            return ((x & 3) == 0 && (y & 1) == 0 && ((x >> 2) + (y >> 1)) % 2 == 0) ? b : a;
        case Pattern::diagonal:
            // Stepping one right and one down leaves x - y unchanged, which keeps a stripe
            // together; the mask also works for negative differences.
            return ((x - y) & 3) == 0 ? b : a;
    }
    return a;
}

// Negative sizes become 0, so the pixel count can't wrap to a huge number. The fill colour is
// stored as given and must already be 0 to 3.
Canvas::Canvas(int width, int height, uint8_t fill)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      pixels_(static_cast<size_t>(width_) * height_, fill) {}

void Canvas::set(int x, int y, const Paint& p) {
    if (inside(x, y)) pixels_[index(x, y)] = p.at(x, y) & 3;
}

// Both ends are inclusive, and a span with x1 below x0 draws nothing. Callers rely on this for
// empty and fully clipped shapes.
void Canvas::span(int x0, int x1, int y, const Paint& p) {
    if (y < 0 || y >= height_) return;
    x0 = std::max(x0, 0);
    x1 = std::min(x1, width_ - 1);
    for (int x = x0; x <= x1; ++x) pixels_[index(x, y)] = p.at(x, y) & 3;
}

void Canvas::fill_rect(int x, int y, int w, int h, const Paint& p) {
    for (int row = y; row < y + h; ++row) span(x, x + w - 1, row, p);
}

// The border grows inwards from the rectangle, so thickness never widens the outer size.
void Canvas::frame(int x, int y, int w, int h, const Paint& p, int thickness) {
    fill_rect(x, y, w, thickness, p);
    fill_rect(x, y + h - thickness, w, thickness, p);
    fill_rect(x, y, thickness, h, p);
    fill_rect(x + w - thickness, y, thickness, h, p);
}

void Canvas::line(Point a, Point b, const Paint& p, int thickness) {
    const int dx = std::abs(b.x - a.x), dy = -std::abs(b.y - a.y);
    const int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    // The pen covers offsets lo to hi: 0 to 0 for thickness 1, 0 to 1 for 2, -1 to 1 for 3. An
    // even pen reaches one pixel further right and down.
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    // Bresenham's method with dy kept negative, so one error term serves all directions. From (0,
    // 0) to (3, 1) err starts at 2 and the pen visits (0, 0), (1, 0), (2, 1), (3, 1).
    int err = dx + dy;
    for (Point at = a;;) {
        fill_rect(at.x + lo, at.y + lo, hi - lo + 1, hi - lo + 1, p);
        if (at.x == b.x && at.y == b.y) break;
        // Both tests need the error from before this step; the first one may change err, hence the
        // copy.
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, at.x += sx;
        if (e2 <= dx) err += dx, at.y += sy;
    }
}

// The path isn't closed: repeat the first point to join the ends. Fewer than two points draw
// nothing.
void Canvas::polyline(const std::vector<Point>& points, const Paint& p, int thickness) {
    for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i], p, thickness);
}

void Canvas::polygon(const std::vector<Point>& points, const Paint& p) {
    if (points.size() < 3) return;
    int top = points[0].y, bottom = points[0].y;
    for (const Point& q : points) top = std::min(top, q.y), bottom = std::max(bottom, q.y);
    std::vector<double> xs;
    for (int y = top; y <= bottom; ++y) {
        // Sample each line at its pixel centres, half a pixel down, so that a vertex on the
        // line is never counted twice.
        const double yc = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < points.size(); ++i) {
            const Point& a = points[i];
            const Point& b = points[(i + 1) % points.size()];
            // An edge counts only if its ends lie on different sides of the sample line. This also
            // drops horizontal edges, so the division below never has a zero divisor.
            if ((a.y <= yc) == (b.y <= yc)) continue;
            xs.push_back(a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y));
        }
        std::sort(xs.begin(), xs.end());
        // A closed outline crosses the sample line an even number of times, so the sorted
        // crossings pair up as entry and exit.
        for (size_t i = 0; i + 1 < xs.size(); i += 2) {
            // A pixel belongs to the span when its centre is at or right of the entry and left of
            // the exit. Crossings at 2.0 and 5.0 paint columns 2 to 4, and a neighbour starting at
            // 5.0 begins at column 5 without overlap.
            const int x0 = static_cast<int>(std::ceil(xs[i] - 0.5));
            const int x1 = static_cast<int>(std::ceil(xs[i + 1] - 0.5)) - 1;
            span(x0, x1, y, p);
        }
    }
}

namespace {

bool in_ellipse(int x, int y, int cx, int cy, int rx, int ry) {
    // Half a pixel more than the radius, so that small ellipses keep their poles.
    const double u = (x - cx) / (rx + 0.5), v = (y - cy) / (ry + 0.5);
    return u * u + v * v <= 1.0;
}

}  // namespace

void Canvas::ellipse(int cx, int cy, int rx, int ry, const Paint& p) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x)
            if (in_ellipse(x, y, cx, cy, rx, ry)) set(x, y, p);
}

// Neighbours are tested against the ellipse itself, not the canvas, so an ellipse cut off by the
// canvas edge gets no line along the cut.
void Canvas::ellipse_outline(int cx, int cy, int rx, int ry, const Paint& p) {
    for (int y = cy - ry; y <= cy + ry; ++y)
        for (int x = cx - rx; x <= cx + rx; ++x)
            if (in_ellipse(x, y, cx, cy, rx, ry) &&
                (!in_ellipse(x - 1, y, cx, cy, rx, ry) || !in_ellipse(x + 1, y, cx, cy, rx, ry) ||
                 !in_ellipse(x, y - 1, cx, cy, rx, ry) || !in_ellipse(x, y + 1, cx, cy, rx, ry)))
                set(x, y, p);
}

void Canvas::flood_fill(int x, int y, const Paint& p) {
    if (!inside(x, y)) return;
    const uint8_t target = at(x, y);
    // A dithered paint may contain the target colour, so colour alone can't tell painted pixels
    // from waiting ones. Marking pixels when they are pushed puts each on the stack once and
    // guarantees an end.
    std::vector<uint8_t> seen(pixels_.size(), 0);
    std::vector<Point> todo{{x, y}};
    seen[index(x, y)] = 1;
    while (!todo.empty()) {
        const Point q = todo.back();
        todo.pop_back();
        for (const Point n :
             {Point{q.x + 1, q.y}, Point{q.x - 1, q.y}, Point{q.x, q.y + 1}, Point{q.x, q.y - 1}}) {
            if (!inside(n.x, n.y) || seen[index(n.x, n.y)] || at(n.x, n.y) != target) continue;
            seen[index(n.x, n.y)] = 1;
            todo.push_back(n);
        }
        set(q.x, q.y, p);
    }
}

void Canvas::replace(uint8_t from, const Paint& p) {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (at(x, y) == from) set(x, y, p);
}

int Canvas::text(int x, int y, std::string_view s, uint8_t fg, int bg, int scale_x, int scale_y) {
    int cx = x;
    for (const char ch : s) {
        // Without the unsigned cast, characters above 127 could become negative codes.
        const int code = static_cast<unsigned char>(ch);
        if (code >= lib::first_glyph && code <= lib::last_glyph) {
            for (int row = 0; row < 8; ++row) {
                const uint8_t bits = lib::font_glyphs[(code - lib::first_glyph) * 8 + row];
                for (int col = 0; col < 8; ++col) {
                    const bool on = bits & (0x80 >> col);
                    if (!on && bg < 0) continue;
                    fill_rect(cx + col * scale_x, y + row * scale_y, scale_x, scale_y,
                              on ? fg : static_cast<uint8_t>(bg));
                }
            }
        }
        // Characters outside the font draw nothing but still take a cell, which keeps the returned
        // width equal to text_width.
        cx += 8 * scale_x;
    }
    return cx - x;
}

void Canvas::text_centred(int cx, int y, std::string_view s, uint8_t fg, int bg, int scale_x, int scale_y) {
    text(cx - text_width(s, scale_x) / 2, y, s, fg, bg, scale_x, scale_y);
}

void Canvas::draw(const Canvas& src, int x, int y, bool transparent_zero) {
    // The limits are in source coordinates: with x = -5 copying starts at source column 5, and
    // with x = 310 on a 320-pixel canvas it stops before source column 10.
    const int x0 = std::max(0, -x), x1 = std::min(src.width_, width_ - x);
    const int y0 = std::max(0, -y), y1 = std::min(src.height_, height_ - y);
    for (int sy = y0; sy < y1; ++sy)
        for (int sx = x0; sx < x1; ++sx) {
            const uint8_t c = src.pixels_[src.index(sx, sy)];
            if (c != 0 || !transparent_zero) pixels_[index(x + sx, y + sy)] = c;
        }
}

Canvas Canvas::crop(int x, int y, int w, int h) const {
    Canvas out(w, h);
    // The negative offset brings (x, y) to the new canvas's corner. Parts of the rectangle beyond
    // this canvas stay colour 0.
    out.draw(*this, -x, -y);
    return out;
}

Canvas Canvas::flipped() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.pixels_[index(x, y)] = at(x, height_ - 1 - y);
    return out;
}

Canvas Canvas::mirrored() const {
    Canvas out(width_, height_);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) out.pixels_[index(x, y)] = at(width_ - 1 - x, y);
    return out;
}

void Canvas::outline_edges(uint8_t c) {
    // Edges are judged on a copy, so painting with colour 0 peels off one layer instead of eating
    // further inwards.
    const Canvas before = *this;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (before.at(x, y) != 0 &&
                (!before.inside(x - 1, y) || before.at(x - 1, y) == 0 || !before.inside(x + 1, y) ||
                 before.at(x + 1, y) == 0 || !before.inside(x, y - 1) || before.at(x, y - 1) == 0 ||
                 !before.inside(x, y + 1) || before.at(x, y + 1) == 0))
                set(x, y, c);
}

std::vector<Point> Canvas::enclosed_pockets() const {
    // The figure's mask inside an open one-pixel frame, so that all of the outside is one area.
    Canvas around(width_ + 2, height_ + 2, 0);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) around.pixels_[around.index(x + 1, y + 1)] = at(x, y) ? 1 : 0;
    // After the fill 2 is outside, 1 is figure, and any 0 left is a pocket. A ring of eight pixels
    // round one empty pixel yields just that pixel.
    around.flood_fill(0, 0, 2);
    std::vector<Point> pockets;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (around.at(x + 1, y + 1) == 0) pockets.push_back({x, y});
    return pockets;
}

Entry Canvas::to_bitmap() const {
    const int bytes = width_ / 4;
    const uint32_t size = static_cast<uint32_t>(bytes) * height_;
    // Three 16-bit words, low byte first: bytes per line, lines, pixel bytes. A 320x200 picture
    // gives 80, 200 and 16000; the pixel bytes must fit in 16 bits.
    Entry e{static_cast<uint8_t>(bytes),   static_cast<uint8_t>(bytes >> 8),
            static_cast<uint8_t>(height_), static_cast<uint8_t>(height_ >> 8),
            static_cast<uint8_t>(size),    static_cast<uint8_t>(size >> 8)};
    e.reserve(6 + size);
    for (int y = 0; y < height_; ++y)
        for (int b = 0; b < bytes; ++b) {
            uint8_t v = 0;
            // The leftmost pixel ends up in the top two bits: colours 1, 2, 3, 0 pack to 0x6C.
            for (int k = 0; k < 4; ++k) v = static_cast<uint8_t>((v << 2) | at(b * 4 + k, y));
            e.push_back(v);
        }
    return e;
}

Canvas Canvas::from_bitmap(const Entry& e) {
    if (e.size() < 6) return Canvas(0, 0);
    const int bytes = e[0] | (e[1] << 8), height = e[2] | (e[3] << 8), size = e[4] | (e[5] << 8);
    // The exact length match keeps every read below within the entry, and refuses trailing bytes
    // as well as missing ones.
    if (size != bytes * height || e.size() != static_cast<size_t>(6 + size)) return Canvas(0, 0);
    Canvas out(bytes * 4, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < bytes * 4; ++x) {
            const uint8_t v = e[6 + static_cast<size_t>(y) * bytes + x / 4];
            out.pixels_[out.index(x, y)] = (v >> (6 - 2 * (x % 4))) & 3;
        }
    return out;
}

int pixel_difference(const Canvas& a, const Canvas& b) {
    if (a.width_ != b.width_ || a.height_ != b.height_)
        return std::max(a.width_ * a.height_, b.width_ * b.height_);
    int n = 0;
    for (size_t i = 0; i < a.pixels_.size(); ++i) n += a.pixels_[i] != b.pixels_[i];
    return n;
}

}  // namespace art
