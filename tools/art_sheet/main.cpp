// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Writes the review pictures of docs/art from the two built data files: a contact sheet of
// every shape (its slot, its piece, and the piece turned each way), the puzzle screen as a
// player sees it, and one PNG per title picture and instruction page, each in the colours
// the programs show it in.
#include <array>
#include <cstdio>
#include <string>

#include "art/canvas.h"
#include "art/layout.h"
#include "art/pictures.h"
#include "art/shapes.h"
#include "hosts/core/png_writer.h"
#include "library/resource/entries.h"
#include "tools/dbtool/data_file.h"

namespace {

namespace en = lib::entries;
namespace lo = art::layout;
using art::Canvas;
using Palette = std::array<uint32_t, 4>;

// Pixel value 0 is blue in the game and on the title screens, black in the fitting
// demonstration, light blue on the instruction pages.
constexpr Palette game_colours = {0x0000AA, 0x55FF55, 0xFF5555, 0xFFFF55};
constexpr Palette demo_colours = {0x000000, 0x55FF55, 0xFF5555, 0xFFFF55};
constexpr Palette page_colours = {0x5555FF, 0x55FF55, 0xFF5555, 0xFFFF55};

bool write(const Canvas& c, const Palette& p, const std::string& path, std::string& error) {
    std::string rgb;
    rgb.reserve(static_cast<size_t>(c.width()) * c.height() * 3);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x) {
            const uint32_t v = p[c.at(x, y)];
            rgb.push_back(static_cast<char>(v >> 16));
            rgb.push_back(static_cast<char>(v >> 8));
            rgb.push_back(static_cast<char>(v));
        }
    if (!host::write_png_rgb(path, reinterpret_cast<const uint8_t*>(rgb.data()), c.width(), c.height(),
                             error))
        return false;
    std::printf("wrote %s\n", path.c_str());
    return true;
}

bool read_entries(const std::string& path, std::vector<art::Canvas>& out, std::string& error) {
    dbtool::Bytes bytes;
    dbtool::DataFile f;
    if (!dbtool::load_file(path, bytes, error) || !dbtool::read_data_file(bytes, f, error)) {
        error = path + ": " + error;
        return false;
    }
    for (const dbtool::StoredEntry& e : f.entries) {
        dbtool::Bytes b;
        if (!dbtool::unpack_entry(e, b, error)) return false;
        out.push_back(Canvas::from_bitmap(b));
    }
    return true;
}

Canvas contact_sheet(const std::vector<Canvas>& e) {
    constexpr int columns = 3, gap = 4, label = 10;
    constexpr int cell_w = 5 * lo::piece_w + 4 * gap, cell_h = label + lo::piece_h;
    constexpr int rows = (art::shape_count + columns - 1) / columns;
    Canvas sheet(columns * (cell_w + 3 * gap) + 2 * gap, rows * (cell_h + 2 * gap) + 2 * gap,
                 art::plate_colour);
    sheet.fill(art::c_back);
    for (int s = 0; s < art::shape_count; ++s) {
        const int x = 2 * gap + (s % columns) * (cell_w + 3 * gap),
                  y = 2 * gap + (s / columns) * (cell_h + 2 * gap);
        sheet.text(x, y, std::to_string(s) + " " + art::shape_name(s), art::c_yellow);
        const Canvas& piece = e[en::piece(static_cast<uint16_t>(s))];
        const Canvas views[] = {e[en::slot(static_cast<uint16_t>(s))], piece, piece.flipped(),
                                piece.mirrored(), piece.flipped().mirrored()};
        for (int k = 0; k < 5; ++k) {
            // The pieces over the board's plate, as they are seen while they move.
            if (k > 0)
                sheet.fill_rect(x + k * (lo::piece_w + gap), y + label, lo::piece_w, lo::piece_h,
                                art::plate_colour);
            sheet.draw(views[k], x + k * (lo::piece_w + gap), y + label, k > 0);
        }
    }
    return sheet;
}

// The puzzle screen of a level-3 puzzle: board, flip zones, five slots, two pieces placed and
// one on its way.
Canvas puzzle_screen(const std::vector<Canvas>& e) {
    Canvas s(lo::screen_w, lo::screen_h);
    s.draw(e[en::board], lo::board_x, lo::board_y);
    s.draw(e[en::zone_strip], lo::zone_x, lo::zone_y);
    const int shapes[5] = {6, 31, 37, 48, 58}, slots[5] = {0, 4, 2, 6, 8};
    for (int k = 0; k < 5; ++k)
        s.draw(e[en::slot(static_cast<uint16_t>(shapes[k]))], lo::slot_x[slots[k]], lo::slot_y[slots[k]]);
    for (int k = 0; k < 2; ++k)
        s.draw(e[en::piece(static_cast<uint16_t>(shapes[k]))], lo::slot_x[slots[k]], lo::slot_y[slots[k]],
               true);
    s.draw(e[en::piece(static_cast<uint16_t>(shapes[2]))].mirrored(), 4, 120, true);
    for (const int x : {0, 2, 3, 76, 77, 79}) s.fill_rect(x, 0, 1, 93, art::c_yellow);
    s.text(62 * 4, 32, "puzzle #1", art::c_yellow);
    return s;
}

// The title screen once everything is in place, before the dance.
Canvas title_screen(const std::vector<Canvas>& e) {
    Canvas s(lo::screen_w, lo::screen_h);
    s.draw(e[en::title_backdrop], 0, 0);
    s.draw(e[en::title_right_figure], lo::right_figure_x, lo::right_figure_y);
    s.draw(e[en::title_left_figure], lo::left_figure_x, lo::left_figure_y);
    s.draw(e[en::title_picture_5], lo::picture5_x, lo::picture5_y);
    s.draw(e[en::title_picture_6], lo::picture6_x, lo::picture6_y);
    s.draw(e[en::title_reveal], lo::reveal_x, lo::reveal_y);
    s.draw(e[en::title_picture_4], lo::picture4_x, lo::picture4_y);
    return s;
}

// The name-entry screen with the game's own prompts.
Canvas entry_screen(const std::vector<Canvas>& e) {
    Canvas s(lo::screen_w, lo::screen_h);
    s.text(20 * 4, 41, "Type Name For Player", art::c_yellow);
    s.text(26 * 4, 65, "Name: >-------", art::c_yellow);
    s.text(26 * 4, 80, "Name: --------", art::c_yellow);
    s.text(21 * 4, 100, "C = Computer Player", art::c_yellow);
    s.text(21 * 4, 126, "Level (1,2 or 3): -", art::c_yellow);
    s.draw(e[en::entry_picture], 15 * 4, 91);
    s.draw(e[en::entry_picture], 59 * 4, 91);
    return s;
}

// The high-score screen with two places taken, in the table's colour 2 on colour 3.
Canvas score_screen(const std::vector<Canvas>& scores) {
    Canvas s = scores[en::score_picture];
    const char* rows[2][2] = {{"ANNA", " 1210"}, {"TOM", "  620"}};
    for (int k = 0; k < 2; ++k) {
        s.text(22 * 4, 120 + 8 * k, rows[k][0], art::c_red, art::c_yellow);
        s.text(46 * 4, 120 + 8 * k, rows[k][1], art::c_red, art::c_yellow);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: art_sheet VAR_OZOR.DB QOB_ZANH.DB OUTDIR\n");
        return 2;
    }
    const std::string out = argv[3];
    std::vector<Canvas> game, scores;
    std::string error;
    bool ok = read_entries(argv[1], game, error) && read_entries(argv[2], scores, error);
    if (ok && (game.size() < en::game_data_count || scores.empty())) {
        error = "the data files have too few entries";
        ok = false;
    }
    ok = ok && write(contact_sheet(game), game_colours, out + "/shapes.png", error);
    ok = ok && write(puzzle_screen(game), game_colours, out + "/puzzle_screen.png", error);
    ok = ok && write(entry_screen(game), game_colours, out + "/entry_screen.png", error);
    ok = ok && write(title_screen(game), game_colours, out + "/title_screen.png", error);
    for (uint16_t n = 0; ok && n <= en::closing_picture; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "/title_%02u.png", n);
        ok = write(game[n], n == en::demo_backdrop ? demo_colours : game_colours, out + name, error);
    }
    for (uint16_t k = 0; ok && k < en::page_count; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "/page_%02u.png", k + 1);
        ok = write(game[en::page(k)], page_colours, out + name, error);
    }
    ok = ok && write(scores[en::score_picture], game_colours, out + "/scores.png", error);
    ok = ok && write(score_screen(scores), game_colours, out + "/score_screen.png", error);
    if (!ok) {
        std::fprintf(stderr, "art_sheet: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
