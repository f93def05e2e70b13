#include "art/checks.h"

#include <algorithm>
#include <array>

#include "art/canvas.h"
#include "art/layout.h"
#include "library/resource/entries.h"

namespace art {

namespace {

namespace en = lib::entries;
namespace lo = layout;

std::string entry_name(size_t n) {
    return "entry " + std::to_string(n);
}
std::string size_text(const Canvas& c) {
    return std::to_string(c.width() / 4) + "x" + std::to_string(c.height());
}

// A rectangle in bytes and lines, as the programs place pictures.
struct Place {
    int x, y, w, h;
    bool overlaps(const Place& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};
Place place_of(const Canvas& c, int x, int y) {
    return {x, y, c.width() / 4, c.height()};
}

// --- pieces and slots ----------------------------------------------------------------------

// Colour-0 pixels that cannot be reached from the edge: holes inside the piece.
int enclosed_holes(const Canvas& piece) {
    // The piece's mask inside a one-pixel open frame, so that the outside is one area.
    Canvas outside(piece.width() + 2, piece.height() + 2, 0);
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x) outside.set(x + 1, y + 1, piece.at(x, y) ? 1 : 0);
    outside.flood_fill(0, 0, 2);
    int holes = 0;
    for (int y = 1; y <= piece.height(); ++y)
        for (int x = 1; x <= piece.width(); ++x) holes += outside.at(x, y) == 0;
    return holes;
}

// Separate figures in a piece (8-connected areas of colours 1-3).
int figure_count(const Canvas& piece) {
    Canvas mask(piece.width(), piece.height());
    for (int y = 0; y < piece.height(); ++y)
        for (int x = 0; x < piece.width(); ++x) mask.set(x, y, piece.at(x, y) ? 1 : 0);
    int figures = 0;
    std::vector<Point> todo;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x) {
            if (mask.at(x, y) != 1) continue;
            ++figures;
            todo.push_back({x, y});
            mask.set(x, y, 2);
            while (!todo.empty()) {
                const Point q = todo.back();
                todo.pop_back();
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (mask.at(q.x + dx, q.y + dy) == 1) {
                            mask.set(q.x + dx, q.y + dy, 2);
                            todo.push_back({q.x + dx, q.y + dy});
                        }
            }
        }
    return figures;
}

std::array<Canvas, 4> orientations(const Canvas& piece) {
    return {piece, piece.flipped(), piece.mirrored(), piece.flipped().mirrored()};
}
constexpr const char* orientation_names[4] = {"as it fits", "upside down", "mirrored",
                                              "upside down and mirrored"};

void check_pieces(const std::vector<Canvas>& pieces, std::vector<std::string>& out) {
    std::vector<std::array<Canvas, 4>> all;
    for (const Canvas& p : pieces) all.push_back(orientations(p));
    for (int s = 0; s < en::shape_count; ++s) {
        const Canvas& p = pieces[s];
        const std::string name =
            "piece of shape " + std::to_string(s) + " (" + entry_name(en::piece(s)) + ")";
        if (const int holes = enclosed_holes(p); holes > 0)
            out.push_back(name + " has " + std::to_string(holes) + " see-through pixels inside its outline");
        if (const int n = figure_count(p); n != 1)
            out.push_back(name + " is " + std::to_string(n) + " separate figures, not one");
        const auto& turned = all[s];
        for (int a = 0; a < 4; ++a)
            for (int b = a + 1; b < 4; ++b)
                if (const int d = pixel_difference(turned[a], turned[b]); d < min_visible_difference)
                    out.push_back(name + " looks the same " + orientation_names[a] + " and " +
                                  orientation_names[b] + " (" + std::to_string(d) + " pixels differ)");
    }
    // Pairwise distinct in every orientation: comparing each piece as it fits with every
    // turn of every later piece covers all pairs of turns.
    for (int s = 0; s < en::shape_count; ++s)
        for (int t = s + 1; t < en::shape_count; ++t) {
            for (int k = 0; k < 4; ++k)
                if (const int d = pixel_difference(pieces[s], all[t][k]); d < min_visible_difference)
                    out.push_back("the pieces of shapes " + std::to_string(s) + " and " + std::to_string(t) +
                                  " (" + orientation_names[k] + ") look alike (" + std::to_string(d) +
                                  " pixels differ)");
        }
}

void check_slots(const Canvas& board, const std::vector<Canvas>& pieces, const std::vector<Canvas>& slots,
                 std::vector<std::string>& out) {
    // Slot pictures are drawn at any of the nine cells, over the board; the board must look
    // the same at every cell and be free of colour 0 there, so that a hole reads clearly.
    const int cell_w = std::min(lo::slot_x[1] - lo::slot_x[0], lo::slot_x[2] - lo::slot_x[1]);
    const int cell_h = lo::slot_y[3] - lo::slot_y[0];
    for (int s = 0; s < en::shape_count; ++s) {
        const Canvas& p = pieces[s];
        const Canvas& slot = slots[s];
        const std::string name = "slot of shape " + std::to_string(s) + " (" + entry_name(en::slot(s)) + ")";
        if (slot.width() != p.width() || slot.height() != p.height()) {
            out.push_back(name + " is " + size_text(slot) + ", its piece " + size_text(p));
            continue;
        }
        if (slot.width() > cell_w || slot.height() > cell_h) {
            out.push_back(name + " is " + size_text(slot) + ", larger than a cell of the slot grid (" +
                          std::to_string(cell_w / 4) + "x" + std::to_string(cell_h) + ")");
            continue;
        }
        int wrong_hole = 0, wrong_plate = 0, open_plate = 0;
        for (int k = 0; k < 9; ++k) {
            const Canvas under = board.crop(lo::slot_x[k] - lo::board_x, lo::slot_y[k] - lo::board_y,
                                            slot.width(), slot.height());
            for (int y = 0; y < slot.height(); ++y)
                for (int x = 0; x < slot.width(); ++x) {
                    if (p.at(x, y) != 0) {
                        wrong_hole += k == 0 && slot.at(x, y) != 0;
                    } else {
                        wrong_plate += slot.at(x, y) != under.at(x, y);
                        open_plate += k == 0 && under.at(x, y) == 0;
                    }
                }
        }
        if (wrong_hole)
            out.push_back(
                name + ": " + std::to_string(wrong_hole) +
                " pixels under the piece are not hole (colour 0), so the placed piece would not cover it");
        if (wrong_plate)
            out.push_back(name + ": " + std::to_string(wrong_plate) +
                          " pixels round the hole do not match the board at the slot cells");
        if (open_plate)
            out.push_back(name + ": the board has colour 0 round the hole, so the outline does not show");
    }
}

// --- the puzzle screen -----------------------------------------------------------------------

void check_puzzle_screen(const std::vector<Canvas>& e, std::vector<std::string>& out) {
    const struct {
        size_t n;
        int w, h;
        const char* what;
    } fixed[] = {{en::board, lo::board_w, lo::board_h,
                  "the board must reach the right and bottom edges from (20, 41)"},
                 {en::zone_strip, lo::zone_w, lo::zone_h,
                  "the flip-zone strip must cover the chute's width down to the bottom edge from (0, 93)"}};
    for (const auto& f : fixed)
        if (e[f.n].width() != f.w || e[f.n].height() != f.h)
            out.push_back(entry_name(f.n) + " is " + size_text(e[f.n]) + ": " + f.what + " (" +
                          std::to_string(f.w / 4) + "x" + std::to_string(f.h) + ")");
    const Canvas& entry = e[en::entry_picture];
    if (entry.width() > lo::entry_picture_w || entry.height() > lo::entry_picture_h + 3)
        out.push_back(entry_name(en::entry_picture) + " is " + size_text(entry) +
                      ": at (15, 91) it must stay left of \"C = Computer Player\" and above the level line");
}

// --- the title program ---------------------------------------------------------------------

// The title program's clipped put: as on the screen, the bottom bound is line 199.
void put_clipped(Canvas& screen, const Canvas& picture, int x, int y) {
    const int w = picture.width() / 4, h = picture.height();
    int sx = 0, sy = 0, cw = w, ch = h;
    if (x < 0)
        sx = -x, cw += x, x = 0;
    else if (x + w > 80)
        cw = 80 - x;
    if (y < 0)
        sy = -y, ch += y, y = 0;
    else if (y + h > 199)
        ch = 199 - y;
    if (cw <= 0 || ch <= 0) return;
    screen.draw(picture.crop(sx * 4, sy, cw * 4, ch), x * 4, y);
}

void check_slide(const std::vector<Canvas>& e, std::vector<std::string>& out) {
    const Canvas& left = e[en::title_left_figure];
    const Canvas& right = e[en::title_right_figure];
    Canvas screen = e[en::title_backdrop];
    // The slide-in and the move into place, frame by frame, never erasing.
    for (int i = 0; i < 78; ++i) {
        put_clipped(screen, right, i - 34, lo::right_slide_y);
        put_clipped(screen, left, 79 - i, lo::left_slide_y);
    }
    for (int i = 0; i < 16; ++i) {
        screen.draw(right, lo::right_figure_x, lo::right_slide_y + i);
        screen.draw(left, lo::left_figure_x, lo::left_slide_y - i);
    }
    Canvas clean = e[en::title_backdrop];
    clean.draw(right, lo::right_figure_x, lo::right_figure_y);
    clean.draw(left, lo::left_figure_x, lo::left_figure_y);
    if (const int d = pixel_difference(screen, clean); d > 0)
        out.push_back(
            "the sliding figures (entries 1 and 2) leave a trail of " + std::to_string(d) +
            " pixels on the backdrop: their margins must be in the backdrop's colours along their paths");
}

void check_title(const std::vector<Canvas>& e, std::vector<std::string>& out) {
    // Pictures drawn unclipped must lie on the screen; the figures, drawn again in every
    // dance step, must not cover the pictures around them.
    const struct {
        size_t n;
        int x, y;
    } placed[] = {
        {en::title_left_figure, 2, 65},   {en::title_right_figure, 43, 64}, {en::title_picture_4, 15, 140},
        {en::title_picture_5, 74, 65},    {en::title_picture_6, 39, 80},    {en::title_left_pose_1, 2, 65},
        {en::title_right_pose_1, 43, 64}, {en::title_left_pose_2, 2, 65},   {en::title_right_pose_2, 43, 64}};
    for (const auto& p : placed) {
        const Place r = place_of(e[p.n], p.x, p.y);
        if (r.w < 1 || r.h < 1 || r.x + r.w > 80 || r.y + r.h > 200)
            out.push_back(entry_name(p.n) + " (" + size_text(e[p.n]) + ") does not fit on the screen at (" +
                          std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    }
    const Place figures[2] = {place_of(e[en::title_left_figure], 2, 65),
                              place_of(e[en::title_right_figure], 43, 64)};
    if (figures[0].overlaps(figures[1])) out.push_back("the two title figures overlap where they stand");
    const struct {
        size_t n;
        Place r;
    } around[] = {{en::title_reveal, {46, 110, 27, 62}},
                  {en::title_picture_4, place_of(e[en::title_picture_4], 15, 140)},
                  {en::title_picture_5, place_of(e[en::title_picture_5], 74, 65)},
                  {en::title_picture_6, place_of(e[en::title_picture_6], 39, 80)}};
    for (const Place& f : figures)
        for (const auto& a : around)
            if (f.overlaps(a.r))
                out.push_back("a title figure covers " + entry_name(a.n) + " while it dances");
    const struct {
        size_t pose, rest;
    } poses[] = {{en::title_left_pose_1, en::title_left_figure},
                 {en::title_left_pose_2, en::title_left_figure},
                 {en::title_right_pose_1, en::title_right_figure},
                 {en::title_right_pose_2, en::title_right_figure}};
    for (const auto& p : poses)
        if (e[p.pose].width() != e[p.rest].width() || e[p.pose].height() != e[p.rest].height())
            out.push_back("dance pose " + entry_name(p.pose) + " is " + size_text(e[p.pose]) +
                          ", the figure at rest " + size_text(e[p.rest]));
    if (e[en::title_backdrop].width() == lo::screen_w && e[en::title_backdrop].height() == lo::screen_h)
        check_slide(e, out);
    // The fitting demonstration: each slot's colour-0 pixels are its silhouette.
    const Canvas& demo = e[en::demo_backdrop];
    for (int k = 0; k < 3; ++k) {
        const Canvas slot = demo.crop(lo::demo_slot_x[k], lo::demo_slot_y, lo::demo_slot_w, lo::demo_slot_h);
        int hole = 0;
        for (int y = 0; y < slot.height(); ++y)
            for (int x = 0; x < slot.width(); ++x) hole += slot.at(x, y) == 0;
        if (hole == 0 || hole == slot.width() * slot.height())
            out.push_back(
                "demonstration slot " + std::to_string(k + 1) + " of " + entry_name(en::demo_backdrop) +
                (hole == 0 ? " has no colour-0 hole" : " is all colour 0") + ", so it shows no silhouette");
    }
}

}  // namespace

std::vector<std::string> check_game_data(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    if (entries.size() < en::game_data_count) {
        out.push_back("the game data has " + std::to_string(entries.size()) + " entries, needs " +
                      std::to_string(en::game_data_count));
        return out;
    }
    std::vector<Canvas> e;
    for (size_t n = 0; n < entries.size(); ++n) {
        e.push_back(Canvas::from_bitmap(entries[n]));
        if (e.back().width() == 0 && n < en::game_data_count)
            out.push_back(entry_name(n) + " is not a bitmap");
    }
    if (!out.empty()) return out;
    const std::vector<Canvas> pieces(e.begin() + en::first_piece,
                                     e.begin() + en::first_piece + en::shape_count);
    const std::vector<Canvas> slots(e.begin() + en::first_slot, e.begin() + en::first_slot + en::shape_count);
    check_puzzle_screen(e, out);
    check_pieces(pieces, out);
    check_slots(e[en::board], pieces, slots, out);
    check_title(e, out);
    return out;
}

std::vector<std::string> check_score_picture(const Entry& picture) {
    const Canvas c = Canvas::from_bitmap(picture);
    if (c.width() != lo::screen_w || c.height() != lo::screen_h)
        return {"the high-score picture is not a full screen"};
    const Canvas table = c.crop(lo::score_table_x, lo::score_table_y, lo::score_table_w, lo::score_table_h);
    const uint8_t plain = table.at(0, 0);
    int marks = 0;
    for (int y = 0; y < table.height(); ++y)
        for (int x = 0; x < table.width(); ++x) marks += table.at(x, y) != plain;
    if (marks > 0)
        return {
            "the high-score picture has " + std::to_string(marks) +
            " pixels drawn where the table goes (lines 120-199, byte columns 22-55); it must be plain there"};
    return {};
}

}  // namespace art
