// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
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

// Entries are unpacked into canvases and tested for what would look wrong on the screen; each
// problem becomes one message, and an empty list means none was found. check_game_data first makes
// sure that the needed entries exist and are bitmaps, because the checks after it index them by
// fixed numbers; those checks then append to one shared list. The title check replays the figures'
// slide on a simulated screen. Place and Put count across in bytes of four pixels, while Canvas
// counts in pixels, hence the factors of 4. The high-score picture has a check of its own.
std::string entry_name(size_t n) {
    return "entry " + std::to_string(n);
}
// Width is given in bytes, so a full 320x200 screen reads 80x200.
std::string size_text(const Canvas& c) {
    return std::to_string(c.width() / 4) + "x" + std::to_string(c.height());
}

// A rectangle in bytes and lines, as the programs place pictures.
struct Place {
    int x, y, w, h;
    // Rectangles that only touch don't overlap: one covering bytes 0 to 3 and one starting at byte
    // 4 are apart.
    bool overlaps(const Place& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};
Place place_of(const Canvas& c, int x, int y) {
    return {x, y, c.width() / 4, c.height()};
}

// --- pieces and slots ----------------------------------------------------------------------

// Separate figures in a piece (8-connected areas of colours 1-3).
int figure_count(const Canvas& piece) {
    // Mask values are 0 for empty, 1 for a figure pixel not reached yet and 2 for one already
    // counted. The piece's own colours are dropped, so differently coloured parts that touch are
    // one figure.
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
            // Marking before the push keeps a pixel from entering the stack twice.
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

// The order must match orientation_names, since one index is used for both. The last entry is the
// half turn.
std::array<Canvas, 4> orientations(const Canvas& piece) {
    return {piece, piece.flipped(), piece.mirrored(), piece.flipped().mirrored()};
}
constexpr const char* orientation_names[4] = {"as it fits", "upside down", "mirrored",
                                              "upside down and mirrored"};

// The list is indexed by shape number and must hold at least shape_count pictures.
void check_pieces(const std::vector<Canvas>& pieces, std::vector<std::string>& out) {
    std::vector<std::array<Canvas, 4>> all;
    for (const Canvas& p : pieces) all.push_back(orientations(p));
    for (int s = 0; s < en::shape_count; ++s) {
        const Canvas& p = pieces[s];
        const std::string name =
            "piece of shape " + std::to_string(s) + " (" + entry_name(en::piece(s)) + ")";
        if (const int holes = static_cast<int>(p.enclosed_pockets().size()); holes > 0)
            out.push_back(name + " has " + std::to_string(holes) + " see-through pixels inside its outline");
        // A blank piece fails here as well, with a count of 0.
        if (const int n = figure_count(p); n != 1)
            out.push_back(name + " is " + std::to_string(n) + " separate figures, not one");
        const auto& turned = all[s];
        // The six pairs of turns of one piece: a piece that is symmetrical, or nearly so, is
        // reported because the player couldn't tell which way up it is. Turns keep the size, so
        // the count is a true pixel comparison.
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
            // Turning both pictures the same way leaves their difference unchanged. Shape s upside
            // down against t mirrored is thus the same comparison as s as it fits against t upside
            // down and mirrored, which k = 3 covers.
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
        // The pixel loops below read slot and piece at the same coordinates, so a size mismatch
        // ends the check of this shape.
        if (slot.width() != p.width() || slot.height() != p.height()) {
            out.push_back(name + " is " + size_text(slot) + ", its piece " + size_text(p));
            continue;
        }
        if (slot.width() > cell_w || slot.height() > cell_h) {
            out.push_back(name + " is " + size_text(slot) + ", larger than a cell of the slot grid (" +
                          std::to_string(cell_w / 4) + "x" + std::to_string(cell_h) + ")");
            continue;
        }
        // wrong_plate adds up over all nine cells, so one pixel that is wrong everywhere counts
        // nine times. The other two are counted at the first cell only.
        int wrong_hole = 0, wrong_plate = 0, open_plate = 0;
        for (int k = 0; k < 9; ++k) {
            // Cell positions are screen coordinates; taking off the board's origin turns them into
            // positions in the board picture.
            const Canvas under = board.crop(lo::slot_x[k] - lo::board_x, lo::slot_y[k] - lo::board_y,
                                            slot.width(), slot.height());
            for (int y = 0; y < slot.height(); ++y)
                for (int x = 0; x < slot.width(); ++x) {
                    // The piece's own pixels define the hole: where the piece has colour the slot
                    // must be 0, and elsewhere the slot must repeat the board exactly.
                    if (p.at(x, y) != 0) {
                        wrong_hole += k == 0 && slot.at(x, y) != 0;
                    } else {
                        wrong_plate += slot.at(x, y) != under.at(x, y);
                        // The first cell is enough: a board that differs at another cell already
                        // shows up in wrong_plate.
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
    // These two must match exactly, since a smaller picture would leave part of its area
    // uncovered.
    for (const auto& f : fixed)
        if (e[f.n].width() != f.w || e[f.n].height() != f.h)
            out.push_back(entry_name(f.n) + " is " + size_text(e[f.n]) + ": " + f.what + " (" +
                          std::to_string(f.w / 4) + "x" + std::to_string(f.h) + ")");
    const Canvas& entry = e[en::entry_picture];
    // Only an upper limit, so a smaller picture passes.
    if (entry.width() > lo::entry_picture_w || entry.height() > lo::entry_picture_h + 3)
        out.push_back(entry_name(en::entry_picture) + " is " + size_text(entry) +
                      ": at (15, 91) it must stay left of \"C = Computer Player\" and above the level line");
}

// --- the title program ---------------------------------------------------------------------

// One put of a sliding figure: the picture and where it goes, in bytes and lines.
struct Put {
    // Not owned: it points into the caller's canvases, which must outlive the put.
    const Canvas* picture;
    int x, y;
    bool clipped;  // the slide-in clips at the screen's edges; the move into place does not
};

// The part of the screen a put reaches, in bytes and lines, and where that part starts in the
// picture. The clipped put's bottom bound is line 199, as in the title program.
struct Reach {
    int x, y, sx, sy, w, h;
};
Reach reach_of(const Put& p) {
    const int w = p.picture->width() / 4, h = p.picture->height();
    Reach r{p.x, p.y, 0, 0, w, h};
    if (!p.clipped) return r;
    // A picture 20 bytes wide at x = -5 skips its first 5 bytes and shows 15 from column 0; at x =
    // 70 it shows its first 10. r.x is reset last because the two steps before it still need the
    // negative value.
    if (r.x < 0)
        r.sx = -r.x, r.w += r.x, r.x = 0;
    else if (r.x + w > 80)
        r.w = 80 - r.x;
    if (r.y < 0)
        r.sy = -r.y, r.h += r.y, r.y = 0;
    else if (r.y + h > 199)
        r.h = 199 - r.y;
    // A picture wholly off the screen gives a negative size, such as -14 for 20 bytes at x = -34.
    // It becomes 0, which put and showing treat as nothing to draw.
    r.w = std::max(r.w, 0), r.h = std::max(r.h, 0);
    return r;
}

void put(Canvas& screen, const Put& p) {
    const Reach r = reach_of(p);
    // The copy is opaque, colour 0 included, so a figure's margin overwrites whatever lies under
    // it. The slide check depends on this.
    if (r.w > 0 && r.h > 0) screen.draw(p.picture->crop(r.sx * 4, r.sy, r.w * 4, r.h), r.x * 4, r.y);
}

// How much of a figure shows: its own pixels (those that differ from the backdrop under it)
// and how many of them the screen no longer shows.
struct Showing {
    int own = 0, hidden = 0;
};
Showing showing(const Canvas& screen, const Canvas& backdrop, const Put& p) {
    const Reach r = reach_of(p);
    Showing s;
    for (int y = 0; y < r.h; ++y)
        for (int x = 0; x < r.w * 4; ++x) {
            // px and py are positions in the picture, bx and by the same pixel on the screen.
            const int px = r.sx * 4 + x, py = r.sy + y, bx = r.x * 4 + x, by = r.y + y;
            const uint8_t c = p.picture->at(px, py);
            // A pixel equal to the backdrop can't be seen as part of the figure, so losing it does
            // no harm and it isn't counted.
            if (c == backdrop.at(bx, by)) continue;
            ++s.own;
            s.hidden += screen.at(bx, by) != c;
        }
    return s;
}

// The slide-in and the move into place, put by put as the title program draws them, never
// erasing. After every put, neither figure may hide any of the other's pixels (its opaque
// margin would show as a box over the other one); after every frame the screen must be the
// backdrop with the two figures at their places and nothing else (no trail).
void check_slide(const std::vector<Canvas>& e, std::vector<std::string>& out) {
    const Canvas& backdrop = e[en::title_backdrop];
    const Canvas* const figure[2] = {&e[en::title_right_figure], &e[en::title_left_figure]};
    const char* const name[2] = {"the right figure (entry 2)", "the left figure (entry 1)"};
    std::vector<std::array<Put, 2>> frames;  // the right figure first, as the program puts them
    // The right figure moves from column -34 to 43 and the left one from 79 to 2, a byte per
    // frame, so both reach their final columns in frame 77.
    for (int i = 0; i < 78; ++i)
        frames.push_back({Put{figure[0], i - 34, lo::right_slide_y, true},
                          Put{figure[1], 79 - i, lo::left_slide_y, true}});
    // The columns now stay fixed while the right figure sinks and the left one rises, a line per
    // frame over 16 frames. The first of these repeats the slide's last height.
    for (int i = 0; i < 16; ++i)
        frames.push_back({Put{figure[0], lo::right_figure_x / 4, lo::right_slide_y + i, false},
                          Put{figure[1], lo::left_figure_x / 4, lo::left_slide_y - i, false}});
    struct Worst {
        Showing s;
        size_t frame = 0;
    } worst[2];  // worst[k]: the most of figure k that the other one hides
    int trail = 0;
    size_t trail_frame = 0;
    // This screen is never reset, so whatever a put fails to cover stays and piles up as it would
    // on the real one.
    Canvas screen = backdrop;
    // Each figure's latest put, pointing into frames, which must not grow from here on.
    const Put* shown[2] = {nullptr, nullptr};
    for (size_t f = 0; f < frames.size(); ++f) {
        for (int k = 0; k < 2; ++k) {
            put(screen, frames[f][k]);
            shown[k] = &frames[f][k];
            const int other = 1 - k;
            // True only for the very first put, when the left figure isn't on the screen yet. In
            // later frames the right figure is compared with the left one where it stood in the
            // frame before, just as the screen shows it at that moment.
            if (shown[other] == nullptr) continue;
            const Showing s = showing(screen, backdrop, *shown[other]);
            // The strict comparison keeps the earliest frame with the largest loss. The slot
            // belongs to the figure being hidden, not to the one just drawn.
            if (s.hidden > worst[other].s.hidden) worst[other] = {s, f};
        }
        // A fresh backdrop with both figures in the same drawing order: any overlap between them
        // comes out alike on both screens, which leaves only remains of earlier frames as the
        // difference.
        Canvas clean = backdrop;
        put(clean, frames[f][0]);
        put(clean, frames[f][1]);
        if (const int d = pixel_difference(screen, clean); d > trail) {
            // The frame is where a trail first appears, while the count goes on to the maximum: 5
            // pixels in frame 10 and 9 in frame 20 report up to 9, from frame 10.
            if (trail == 0) trail_frame = f;
            trail = d;
        }
    }
    auto frame_text = [](size_t f) {
        // Frames are numbered through both parts, so 80 reads as frame 2 of the move into place.
        return f < 78 ? "frame " + std::to_string(f) + " of the slide-in"
                      : "frame " + std::to_string(f - 78) + " of the move into place";
    };
    for (int k = 0; k < 2; ++k)
        if (worst[k].s.hidden > 0)
            out.push_back(std::string(name[1 - k]) + " hides up to " + std::to_string(worst[k].s.hidden) +
                          " of the " + std::to_string(worst[k].s.own) + " pixels of " + name[k] +
                          " while they cross (" + frame_text(worst[k].frame) +
                          "): the figures' boxes must not meet on their paths");
    if (trail > 0)
        out.push_back("the sliding figures (entries 1 and 2) leave a trail of up to " +
                      std::to_string(trail) + " pixels on the backdrop (from " + frame_text(trail_frame) +
                      "): their margins must be in the backdrop's colours along their paths");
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
    // The table's positions are never negative, so only the right and bottom edges need testing.
    for (const auto& p : placed) {
        const Place r = place_of(e[p.n], p.x, p.y);
        if (r.w < 1 || r.h < 1 || r.x + r.w > 80 || r.y + r.h > 200)
            out.push_back(entry_name(p.n) + " (" + size_text(e[p.n]) + ") does not fit on the screen at (" +
                          std::to_string(p.x) + ", " + std::to_string(p.y) + ")");
    }
    const Place figures[2] = {place_of(e[en::title_left_figure], 2, 65),
                              place_of(e[en::title_right_figure], 43, 64)};
    if (figures[0].overlaps(figures[1])) out.push_back("the two title figures overlap where they stand");
    // The reveal's area is written out in bytes and lines; the other three take their size from
    // the pictures.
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
    // A pose is put at the same corner as the figure at rest. With equal sizes each one covers the
    // last completely, so nothing of the old pose remains.
    for (const auto& p : poses)
        if (e[p.pose].width() != e[p.rest].width() || e[p.pose].height() != e[p.rest].height())
            out.push_back("dance pose " + entry_name(p.pose) + " is " + size_text(e[p.pose]) +
                          ", the figure at rest " + size_text(e[p.rest]));
    // The replay assumes a full-screen backdrop, as its clipping bounds and positions are those of
    // the whole screen.
    if (e[en::title_backdrop].width() == lo::screen_w && e[en::title_backdrop].height() == lo::screen_h)
        check_slide(e, out);
    // The fitting demonstration: each slot's colour-0 pixels are its silhouette.
    const Canvas& demo = e[en::demo_backdrop];
    for (int k = 0; k < 3; ++k) {
        // Where a slot lies beyond the backdrop, crop supplies colour 0, so a slot wholly outside
        // is reported as all colour 0.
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
    // Extra entries are allowed; only the first game_data_count are required.
    if (entries.size() < en::game_data_count) {
        out.push_back("the game data has " + std::to_string(entries.size()) + " entries, needs " +
                      std::to_string(en::game_data_count));
        return out;
    }
    std::vector<Canvas> e;
    for (size_t n = 0; n < entries.size(); ++n) {
        e.push_back(Canvas::from_bitmap(entries[n]));
        // from_bitmap answers a malformed entry with an empty canvas, which is how it is noticed
        // here. Extra entries are unpacked too but not reported.
        if (e.back().width() == 0 && n < en::game_data_count)
            out.push_back(entry_name(n) + " is not a bitmap");
    }
    // Going on with empty canvases would bury the real cause under messages about sizes and slots.
    if (!out.empty()) return out;
    // Copied out so that index 0 is shape 0, the numbering the piece and slot checks use.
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
    // A malformed entry arrives as a 0x0 canvas and is caught by this same test.
    if (c.width() != lo::screen_w || c.height() != lo::screen_h)
        return {"the high-score picture is not a full screen"};
    const Canvas table = c.crop(lo::score_table_x, lo::score_table_y, lo::score_table_w, lo::score_table_h);
    // Any colour will do as long as the area is uniform: its top-left pixel sets the colour and
    // every pixel that differs is counted.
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
