// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The fourteen instruction pages. The title program shows them on a light blue background
// (colour 0), so the text is yellow (the clearest there), headings green, frames red.
#include <string>

#include "art/layout.h"
#include "art/pictures.h"
#include "art/shapes.h"

namespace art {

namespace lo = layout;

namespace {

// Draws the fourteen full-screen help pages. The function for a page starts a Page, writes text
// through it, paints pictures on the same canvas and returns the finished copy. The Page keeps a
// running text position, y(), which moves as lines and gaps are added, so a picture below text can
// be placed from it once that text is written. Drawing on the canvas leaves y() alone, so where
// text follows a picture the function calls gap() to step over it. Pieces and slots come from the
// makers that also fill the game data, so the pages follow a change to a shape.
constexpr int page_count = 14;
constexpr int margin = 8, line_step = 10, body_top = 32, footer_y = 189;

// One page being written: a heading, lines of text going down, pictures beside them.
class Page {
  public:
    // The footer prints this number as given, so it has to match the page's place in
    // instruction_pages().
    Page(int number, const char* heading) : number_(number) {
        c_.frame(0, 0, lo::screen_w, lo::screen_h, c_red, 2);
        c_.text_centred(lo::screen_w / 2, 7, heading, c_green, -1, 1, 2);
        c_.fill_rect(margin, 25, lo::screen_w - 2 * margin, 1, c_red);
    }
    // A line of text at the left margin (or at x), then on to the next line.
    Page& line(std::string_view s, uint8_t colour = c_yellow, int x = margin) {
        // Nothing is wrapped or shortened here: a string has to fit the width left to it, which is
        // less on pages with a picture at the right.
        c_.text(x, y_, s, colour);
        y_ += line_step;
        return *this;
    }
    Page& gap(int lines = 4) {
        // Counts screen lines, not rows of text: the default 4 is a small break between
        // paragraphs, while larger values step over a picture.
        y_ += lines;
        return *this;
    }
    int y() const { return y_; }
    // The page's own canvas, not a copy: what is drawn through this reference is part of what
    // finish() returns. It is valid only while the Page lives.
    Canvas& canvas() { return c_; }
    Canvas finish() {
        c_.fill_rect(margin, footer_y - 5, lo::screen_w - 2 * margin, 1, c_red);
        c_.text(margin, footer_y, "Page " + std::to_string(number_) + " of " + std::to_string(page_count),
                c_green);
        const std::string_view next = "SPACE for next page";
        c_.text(lo::screen_w - margin - Canvas::text_width(next), footer_y, next, c_yellow);
        return c_;
    }

  private:
    int number_;
    // Top screen line of the next row of text.
    int y_ = body_top;
    Canvas c_{lo::screen_w, lo::screen_h, c_back};
};

// A key cap with its label.
void key(Canvas& c, int x, int y, std::string_view label) {
    // The cap grows with its label, 4 pixels on either side: three characters take 24 pixels, so
    // their cap is 32 wide. Spaces count too, which is how the SPACE bar on page 6 gets its
    // length.
    const int w = Canvas::text_width(label) + 8;
    c.fill_rect(x, y, w, 14, c_red);
    c.frame(x, y, w, 14, c_yellow);
    c.text(x + 4, y + 3, label, c_yellow);
}

// A piece over a patch of the board's plate, the way it looks in the game.
void piece_on_plate(Canvas& c, const Canvas& piece, int x, int y, int rim = 2) {
    // The patch goes down first and reaches rim pixels past the piece on every side. The piece is
    // then drawn without its colour 0, so the plate shows round its outline.
    c.fill_rect(x - rim, y - rim, piece.width() + 2 * rim, piece.height() + 2 * rim, plate_colour);
    c.draw(piece, x, y, true);
}

Canvas goal() {
    Page p(1, "SNAPFIT: THE GOAL");
    p.line("Every puzzle is a board with 3 or 5")
        .line("empty slots, each the outline of a")
        .line("shape. The pieces fall in one at a")
        .line("time at the top left. Steer each piece")
        .line("over the slot it fits and drop it in.")
        .gap()
        .line("Fill the whole board to finish the", c_green)
        .line("puzzle. A match is three puzzles for", c_green)
        .line("each player.", c_green);
    Canvas& c = p.canvas();
    const Canvas piece = piece_picture(37);
    piece_on_plate(c, piece, 40, 128);
    c.text(126, 148, "fits", c_yellow);
    c.line({122, 160}, {160, 160}, c_yellow, 2);
    c.polygon({{160, 155}, {168, 160}, {160, 165}}, c_yellow);
    c.fill_rect(178, 126, piece.width() + 4, piece.height() + 4, plate_colour);
    // Copied whole, colour 0 included, because colour 0 is the hole. Drawn like a piece, the slot
    // would let the patch show through and the hole would vanish.
    c.draw(slot_picture(piece), 180, 128);
    return p.finish();
}

Canvas players() {
    Page p(2, "PLAYERS AND NAMES");
    p.line("One or two can play. When the game")
        .line("starts, type a name for each player:")
        .line("up to 8 letters or digits, then Enter.")
        .gap()
        .line("Type C alone (a capital C) for a", c_green)
        .line("computer player: LI'L BIT or ELECTRO.", c_green)
        .gap()
        .line("Press Enter on an empty name to leave")
        .line("that player out. Then type the level,")
        .line("1, 2 or 3, and press Enter.")
        .gap()
        .line("Two players take turns, puzzle by", c_green)
        .line("puzzle: 1, 1, 2, 2, 3, 3.", c_green);
    Canvas& c = p.canvas();
    c.text(24, p.y() + 8, "Name: ANNA----", c_yellow);
    c.text(176, p.y() + 8, "C = Computer", c_green);
    c.draw(entry_screen_picture(), 280, p.y() - 4, true);
    return p.finish();
}

Canvas demonstration() {
    Page p(3, "THE DEMONSTRATION GAME");
    p.line("If nobody types a name for about a")
        .line("minute, the computer shows how it is")
        .line("done: LI'L BIT plays against ELECTRO")
        .line("at a level of its own choosing.")
        .gap()
        .line("Watch them steer, turn and drop the", c_green)
        .line("pieces. When their match is over, the", c_green)
        .line("game starts over.", c_green)
        .gap()
        .line("Esc quits at once, even in the middle")
        .line("of the demonstration.");
    Canvas& c = p.canvas();
    const int y = p.y() + 6;
    c.draw(entry_screen_picture(), 88, y, true);
    c.text(128, y + 4, "LI'L BIT", c_yellow);
    c.text(148, y + 16, "vs", c_red);
    c.text(128, y + 28, "ELECTRO", c_yellow);
    c.draw(entry_screen_picture(), 208, y, true);
    return p.finish();
}

Canvas levels() {
    Page p(4, "THE THREE LEVELS");
    Canvas& c = p.canvas();
    const int x1 = margin, x2 = 80, x3 = 160, x4 = 232;
    int y = p.y() + 2;
    c.text(x1, y, "Level", c_green);
    c.text(x2, y, "Pieces", c_green);
    c.text(x3, y, "Clock", c_green);
    c.text(x4, y, "Turned?", c_green);
    const char* rows[3][4] = {
        {"1", "3", "none", "never"}, {"2", "3", "6:00", "yes"}, {"3", "5", "3:00", "yes"}};
    for (const auto& r : rows) {
        y += 13;
        c.text(x1 + 16, y, r[0], c_yellow);
        c.text(x2 + 16, y, r[1], c_yellow);
        c.text(x3, y, r[2], c_yellow);
        c.text(x4, y, r[3], c_yellow);
    }
    c.frame(margin - 4, p.y() - 3, lo::screen_w - 2 * margin + 8, y - p.y() + 14, c_red);
    p.gap(y - p.y() + 18);
    p.line("Level 1 is for learning: no clock, and")
        .line("every piece arrives the right way up.")
        .gap()
        .line("At levels 2 and 3 each player has one", c_green)
        .line("clock for the whole match, and pieces", c_green)
        .line("may arrive upside down or mirrored:", c_green)
        .line("turn them in the flip zones first.", c_green)
        .gap()
        .line("A match is three puzzles each.");
    return p.finish();
}

Canvas steering() {
    Page p(5, "STEERING A PIECE");
    p.line("Move the piece with the arrow keys.")
        .line("Each press moves it one step up, down,")
        .line("left or right.")
        .gap()
        .line("Close to its slot, the last step lands", c_green)
        .line("it exactly on the slot, so a piece can", c_green)
        .line("always be lined up perfectly.", c_green)
        .gap()
        .line("Every move takes a moment of your")
        .line("clock, so plan the shortest way.");
    Canvas& c = p.canvas();
    // Caps with these three-character labels are 32 by 14, so steps of 36 across and 18 down leave
    // 4 pixels between keys. The up and down keys share the middle column.
    const int kx = 96, ky = p.y() + 6;
    key(c, kx + 36, ky, " ^ ");
    key(c, kx, ky + 18, " < ");
    key(c, kx + 36, ky + 18, " v ");
    key(c, kx + 72, ky + 18, " > ");
    c.text(kx + 116, ky + 21, "arrow keys", c_yellow);
    return p.finish();
}

Canvas dropping() {
    Page p(6, "DROPPING A PIECE");
    p.line("When the piece sits exactly over its")
        .line("slot, the right way round, press SPACE.")
        .line("It snaps in with a little tune, and")
        .line("the next piece falls in.")
        .gap()
        .line("Place them all:", c_green)
        .line("  YOU DID IT! A PERFECT FIT!", c_green)
        .gap()
        .line("Before each turn a yellow panel says")
        .line("whose turn it is: press SPACE to play.");
    Canvas& c = p.canvas();
    key(c, 24, p.y() + 24, "    SPACE    ");
    const Canvas piece = piece_picture(6);
    const int x = 200, y = p.y() + 2;
    // Slot and piece go to the same place, so the piece fills its hole exactly. The slot has to
    // come first: it is copied whole and would cover the piece.
    c.fill_rect(x - 2, y - 2, piece.width() + 4, piece.height() + 4, plate_colour);
    c.draw(slot_picture(piece), x, y);
    c.draw(piece, x, y, true);
    return p.finish();
}

Canvas flip_zones() {
    Page p(7, "THE FLIP ZONES");
    Canvas& c = p.canvas();
    // The strip as it stands at the left edge of the puzzle screen.
    const Canvas strip = zone_strip_picture();
    const int sx = 228, sy = 30;
    c.fill_rect(sx - 2, sy - 2, strip.width() + 4, 2 * lo::zone_frame_h + 3, c_back);
    c.draw(strip.crop(0, 0, lo::zone_w, 2 * lo::zone_frame_h - 1), sx, sy);
    p.line("At levels 2 and 3 two")
        .line("zones lie under the")
        .line("chute, at the left edge.")
        .gap()
        .line("The upper zone turns", c_green)
        .line("a piece UPSIDE DOWN.", c_green)
        .gap()
        .line("The lower zone turns it", c_green)
        .line("LEFT TO RIGHT, as in a", c_green)
        .line("MIRROR.", c_green)
        .gap()
        // A new piece stops at line 120, between the zones (84 to 109 and 137 on): two steps
        // of 10 lines take it to 100 or to 140.
        .line("A new piece stops between")
        .line("them. Two steps UP take it")
        .line("into the upper zone, two")
        .line("steps DOWN into the lower.")
        .line("Then press SPACE.");
    return p.finish();
}

Canvas which_zone() {
    Page p(8, "WHICH ZONE TO USE?");
    p.line("Compare the piece with its slot:");
    Canvas& c = p.canvas();
    const Canvas piece = piece_picture(46);
    // Runs in step with labels: entry k there names what entry k here shows and the zone that puts
    // it right. The piece must look different in all four positions, as the music note (shape 46)
    // does.
    const Canvas turned[4] = {piece, piece.flipped(), piece.mirrored(), piece.flipped().mirrored()};
    const char* labels[4][2] = {
        {"as slot", "drop it"}, {"upside", "upper"}, {"mirror", "lower"}, {"both", "both"}};
    const int y = p.y() + 4;
    for (int k = 0; k < 4; ++k) {
        const int x = 10 + k * 76;
        // Pieces 72 pixels wide stand 76 apart, at 10, 86, 162 and 238. A rim of 0 keeps the 4
        // pixels between patches clear; the default rim of 2 on both sides would join them into
        // one band.
        piece_on_plate(c, turned[k], x, y, 0);
        c.text_centred(x + 36, y + 56, labels[k][0], c_yellow);
        c.text_centred(x + 36, y + 66, labels[k][1], c_green);
    }
    p.gap(86);
    p.line("Upside down? SPACE in the upper zone.")
        .line("Mirrored? SPACE in the lower zone.")
        .line("Both? Use one zone, then the other.")
        .line("Each turn costs a moment of your", c_green)
        .line("clock; a second turn undoes the first.", c_green);
    return p.finish();
}

// A piece dropped where it does not fit, crossed out.
void crossed_drop(Canvas& c, int x, int y, const Canvas& piece, const Canvas& slot) {
    // The piece lies 4 pixels right of and 3 lines below its slot, so that the hole shows behind
    // it and the misfit can be seen. The cross comes last to lie over both.
    c.fill_rect(x - 2, y - 2, piece.width() + 4, piece.height() + 4, plate_colour);
    c.draw(slot, x, y);
    c.draw(piece, x + 4, y + 3, true);
    c.line({x + 4, y + 2}, {x + piece.width() - 4, y + piece.height() - 2}, c_red, 3);
    c.line({x + piece.width() - 4, y + 2}, {x + 4, y + piece.height() - 2}, c_red, 3);
}

Canvas wrong_drops() {
    Page p(9, "WRONG DROPS");
    p.line("SPACE anywhere else is a")
        .line("wrong drop:")
        .gap()
        .line("- off the piece's slot,", c_green)
        .line("- on its slot while it", c_green)
        .line("  is still upside down", c_green)
        .line("  or mirrored,", c_green)
        .line("- at the left edge at", c_green)
        .line("  level 1 (no zones).", c_green)
        .gap()
        .line("A wrong drop plays a sour")
        .line("tune and costs clock time,")
        .line("twice a move's. The piece")
        .line("stays in play: steer it on.");
    Canvas& c = p.canvas();
    const Canvas triangle = piece_picture(2);
    // The triangle over the circle's slot shows a wrong shape; below, the triangle upside down
    // over its own slot shows a right place with a wrong turn.
    crossed_drop(c, 230, 40, triangle, slot_picture(piece_picture(1)));
    crossed_drop(c, 230, 112, triangle.flipped(), slot_picture(triangle));
    c.text_centred(266, 98, "wrong slot", c_yellow);
    c.text_centred(266, 170, "still turned", c_yellow);
    return p.finish();
}

Canvas clock() {
    Page p(10, "THE CLOCK");
    p.line("At levels 2 and 3 each player has one")
        .line("clock for all three puzzles: 6:00 at")
        .line("level 2, 3:00 at level 3. It runs only")
        .line("in your own turns, at the top of the")
        .line("screen, and turns red at 0:30.")
        .gap()
        .line("If it runs out: You're out of time!", c_green)
        .line("Your match is over, and the other", c_green)
        .line("player plays on alone.", c_green)
        .gap()
        .line("Moves, turns and wrong drops all eat")
        .line("into your time. Level 1 has no clock.");
    Canvas& c = p.canvas();
    // Four characters at double width take 64 pixels, so the first time ends before pixel 192 and
    // the second can start at 200. The second is red because it is past the 0:30 named in the
    // text.
    c.text(128, p.y() + 2, "5:42", c_yellow, -1, 2, 2);
    c.text(200, p.y() + 2, "0:29", c_red, -1, 2, 2);
    return p.finish();
}

Canvas scoring() {
    Page p(11, "SCORES AND RATINGS");
    p.line("At levels 2 and 3 a person who ends")
        .line("the match with time left scores:")
        .line("  (seconds left + 1) x 10 at level 2,", c_green)
        .line("  (seconds left + 1) x 20 at level 3.", c_green)
        .line("So 2:00 left at level 2 is 1210.")
        .gap()
        .line("Playing alone, you are rated by the")
        .line("time you used:");
    Canvas& c = p.canvas();
    const int y = p.y() + 2, x2 = 128, x3 = 224;
    c.text(margin, y, "time used", c_green);
    c.text(x2, y, "level 2", c_green);
    c.text(x3, y, "level 3", c_green);
    const char* rows[5][3] = {{"under 1:00", "Champion", "Champion"},
                              {"1:00-1:59", "Master", "Expert"},
                              {"2:00-2:59", "Expert", "Beginner"},
                              {"3:00-3:59", "Novice", ""},
                              {"4:00 or more", "Beginner", ""}};
    for (int k = 0; k < 5; ++k) {
        c.text(margin, y + 10 + 9 * k, rows[k][0], c_yellow);
        c.text(x2, y + 10 + 9 * k, rows[k][1], c_yellow);
        c.text(x3, y + 10 + 9 * k, rows[k][2], c_yellow);
    }
    p.gap(58);
    p.line("Two players: more time left wins.", c_green);
    return p.finish();
}

Canvas high_scores() {
    Page p(12, "THE HIGH-SCORE TABLE");
    p.line("The ten best scores are kept with")
        .line("their names. After a match in which a")
        .line("person scored, the table is shown.")
        .gap()
        .line("Press c there to clear the table;", c_green)
        .line("any other key goes on.", c_green)
        .gap()
        .line("Then Y plays again, same players and")
        .line("level; N asks for new players.")
        .line("Computer players never score.");
    Canvas& c = p.canvas();
    const int y = p.y() + 4;
    // Red on yellow, as the game draws the real table. The scores obey page 11's rule for level 2:
    // 2:00 left gives (120 + 1) x 10 = 1210, and 1:01 left gives (61 + 1) x 10 = 620. Both are
    // padded to five characters so that their last digits line up.
    c.fill_rect(88, y, 144, 22, c_yellow);
    c.text(96, y + 3, "ANNA", c_red);
    c.text(184, y + 3, " 1210", c_red);
    c.text(96, y + 12, "TOM", c_red);
    c.text(184, y + 12, "  620", c_red);
    return p.finish();
}

Canvas keys_anywhere() {
    Page p(13, "KEYS THAT WORK ANYWHERE");
    Canvas& c = p.canvas();
    const struct {
        const char* cap;
        const char* what;
        const char* more;
    } keys[] = {{"F1", "sound off or on", "(for quiet play)"},
                {"F2", "joystick on or off", "(see the next page)"},
                {"Esc", "quit the program", "at once, from anywhere"}};
    int y = p.y() + 4;
    for (const auto& k : keys) {
        key(c, 24, y, k.cap);
        c.text(80, y + 3, k.what, c_yellow);
        c.text(80, y + 13, k.more, c_green);
        y += 32;
    }
    p.gap(y - p.y());
    p.line("They work at every screen of the game,").line("even while a computer player plays.");
    return p.finish();
}

Canvas joystick() {
    Page p(14, "THE JOYSTICK");
    p.line("Press F2 to switch the joystick on,")
        .line("and F2 again to switch it off.")
        .gap()
        .line("Push the stick to move the piece,", c_green)
        .line("like the arrow keys.", c_green)
        .line("Button 2 is SPACE: it drops or turns", c_green)
        .line("the piece and goes on after a message.", c_green)
        .line("Button 1 is Enter.", c_green);
    Canvas& c = p.canvas();
    // A stick on its base, with its two buttons.
    const int x = 120, y = p.y() + 2;
    c.fill_rect(x, y + 26, 80, 16, c_red);
    c.frame(x, y + 26, 80, 16, c_yellow);
    c.fill_rect(x + 38, y + 6, 5, 21, c_yellow);
    c.ellipse(x + 40, y + 5, 8, 5, c_red);
    c.ellipse(x + 12, y + 34, 5, 4, c_green);
    c.ellipse(x + 68, y + 34, 5, 4, c_green);
    c.text(x - 16, y + 30, "1", c_yellow);
    c.text(x + 84, y + 30, "2", c_yellow);
    p.gap(52);
    p.line("Now press SPACE for the menu, then P").line("to start the game. Have fun!", c_green);
    return p.finish();
}

}  // namespace

// This order is also the order in the game data file, where page n becomes entry 12 + n. The list,
// the numbers the pages give themselves and page_count have to agree, and a page added or removed
// would shift the board and every entry after it.
std::vector<Canvas> instruction_pages() {
    return {goal(),     players(),     demonstration(), levels(),      steering(),
            dropping(), flip_zones(),  which_zone(),    wrong_drops(), clock(),
            scoring(),  high_scores(), keys_anywhere(), joystick()};
}

}  // namespace art
