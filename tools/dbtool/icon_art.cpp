// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tools/dbtool/icon_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "pc/cga_colours.h"
#include "tools/dbtool/png_io.h"

namespace dbtool {

namespace {

// The CGA colour numbers the game's palette gives pixel values 0-3.
constexpr std::array<uint8_t, 4> game_colours = {1, 10, 12, 14};
// 320 x 200 pixels fill a 4:3 screen, so each is 1.2 times as tall as wide.
constexpr double pixel_aspect = 1.2;

// A picture's pixels (values 0-3), cropped to what is not colour 0.
struct Figure {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> px;
    uint8_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : px[static_cast<size_t>(y) * width + x];
    }
    // A pixel of the figure's edge: drawn, with a see-through pixel beside it.
    bool edge(int x, int y) const {
        return at(x, y) != 0 && (!at(x - 1, y) || !at(x + 1, y) || !at(x, y - 1) || !at(x, y + 1));
    }
};

bool read_figure(const Bytes& b, Figure& f, std::string& error) {
    if (!is_bitmap(b) || b[0] == 0 || b[2] == 0) {
        error = "the entry is not a picture";
        return false;
    }
    const int bytes_wide = b[0] | (b[1] << 8), h = b[2] | (b[3] << 8), w = bytes_wide * 4;
    auto pixel = [&](int x, int y) -> uint8_t {
        return (b[6 + static_cast<size_t>(y) * bytes_wide + x / 4] >> (6 - 2 * (x % 4))) & 3;
    };
    int left = w, right = -1, top = h, bottom = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (pixel(x, y) != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    if (right < 0) {
        error = "the picture is all colour 0, so the icon would be empty";
        return false;
    }
    f.width = right - left + 1;
    f.height = bottom - top + 1;
    f.px.resize(static_cast<size_t>(f.width) * f.height);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            f.px[static_cast<size_t>(y) * f.width + x] = pixel(left + x, top + y);
    return true;
}

uint8_t most_common(const std::array<int, 4>& counts) {
    uint8_t best = 1;
    for (uint8_t c = 2; c < 4; ++c)
        if (counts[c] > counts[best]) best = c;
    return best;
}

// Whole blocks of kx by ky icon pixels for each pixel of the figure.
Figure blocks(const Figure& f, int kx, int ky) {
    Figure out{f.width * kx, f.height * ky, {}};
    out.px.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.px[static_cast<size_t>(y) * out.width + x] = f.at(x / kx, y / ky);
    return out;
}

// A thin tip (a fin's) drawn small leaves a few pixels apart from the figure, which read as
// dirt: every 4-connected group of fewer than four pixels goes.
void drop_specks(Figure& f) {
    std::vector<bool> seen(f.px.size(), false);
    std::vector<size_t> group, todo;
    for (size_t start = 0; start < f.px.size(); ++start) {
        if (seen[start] || f.px[start] == 0) continue;
        group.clear();
        todo.assign(1, start);
        seen[start] = true;
        while (!todo.empty()) {
            const size_t i = todo.back();
            todo.pop_back();
            group.push_back(i);
            const int x = static_cast<int>(i % f.width), y = static_cast<int>(i / f.width);
            for (const auto& [nx, ny] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}}) {
                const size_t n = static_cast<size_t>(ny) * f.width + nx;
                if (f.at(nx, ny) != 0 && !seen[n]) seen[n] = true, todo.push_back(n);
            }
        }
        if (group.size() < 4)
            for (const size_t i : group) f.px[i] = 0;
    }
}

// The figure drawn anew at width x height icon pixels: the body and details from what covers each
// icon pixel, without the old outline (it would thicken the edge or vanish), then a new outline
// one pixel wide in the old one's colour.
Figure redrawn(const Figure& f, int width, int height) {
    std::array<int, 4> edge_colours{}, inner_colours{};
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) ++(f.edge(x, y) ? edge_colours : inner_colours)[f.at(x, y)];
    const uint8_t outline = most_common(edge_colours);
    inner_colours[0] = 0;
    const uint8_t body =
        inner_colours[1] + inner_colours[2] + inner_colours[3] ? most_common(inner_colours) : outline;
    Figure plain = f;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x)
            if (f.edge(x, y)) plain.px[static_cast<size_t>(y) * f.width + x] = body;

    const double sx = static_cast<double>(f.width) / width, sy = static_cast<double>(f.height) / height;
    const double area = sx * sy;
    Figure drawn{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, 0)};
    for (int ty = 0; ty < height; ++ty)
        for (int tx = 0; tx < width; ++tx) {
            // How much of the icon pixel each colour covers, the figure's pixels as unit squares.
            std::array<double, 4> cover{};
            const double x0 = tx * sx, x1 = x0 + sx, y0 = ty * sy, y1 = y0 + sy;
            for (int y = static_cast<int>(y0); y < y1; ++y)
                for (int x = static_cast<int>(x0); x < x1; ++x)
                    cover[plain.at(x, y)] += (std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x))) *
                                             (std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y)));
            if (cover[0] > area / 2) continue;
            uint8_t colour = body;
            double best = area / 3;
            for (uint8_t c = 1; c < 4; ++c)
                if (c != body && cover[c] >= best) colour = c, best = cover[c];
            drawn.px[static_cast<size_t>(ty) * width + tx] = colour;
        }
    drop_specks(drawn);
    Figure outlined = drawn;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (drawn.edge(x, y)) outlined.px[static_cast<size_t>(y) * width + x] = outline;
    return outlined;
}

}  // namespace

bool draw_icon(const Bytes& bitmap, uint32_t side, std::vector<uint8_t>& rgba, std::string& error) {
    if (side < icon_min_side || side > icon_max_side) {
        error = "an icon is " + std::to_string(icon_min_side) + " to " + std::to_string(icon_max_side) +
                " pixels square, not " + std::to_string(side);
        return false;
    }
    Figure f;
    if (!read_figure(bitmap, f, error)) return false;
    const int margin = std::max(1, static_cast<int>(side) / 16), room = static_cast<int>(side) - 2 * margin;

    // Whole blocks from three times on: blocks of 2 x 2 or 2 x 3 would be far from the screen's
    // proportions.
    Figure icon;
    int kx = room / f.width, ky = 0;
    for (; kx >= 3; --kx) {
        ky = static_cast<int>(std::lround(kx * pixel_aspect));
        if (ky * f.height <= room) break;
    }
    if (kx >= 3) {
        icon = blocks(f, kx, ky);
    } else {
        const double scale = std::min(static_cast<double>(room) / f.width, room / (f.height * pixel_aspect));
        icon = redrawn(f, std::max(1, static_cast<int>(std::lround(f.width * scale))),
                       std::max(1, static_cast<int>(std::lround(f.height * pixel_aspect * scale))));
    }

    const int left = (static_cast<int>(side) - icon.width) / 2,
              top = (static_cast<int>(side) - icon.height) / 2;
    rgba.assign(static_cast<size_t>(side) * side * 4, 0);
    for (int y = 0; y < icon.height; ++y)
        for (int x = 0; x < icon.width; ++x) {
            const uint8_t v = icon.at(x, y);
            if (v == 0) continue;
            const uint32_t rgb = pc::cga_rgb[game_colours[v]];
            uint8_t* p = &rgba[(static_cast<size_t>(top + y) * side + left + x) * 4];
            p[0] = static_cast<uint8_t>(rgb >> 16);
            p[1] = static_cast<uint8_t>(rgb >> 8);
            p[2] = static_cast<uint8_t>(rgb);
            p[3] = 255;
        }
    return true;
}

}  // namespace dbtool
