// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "tests/game/test_player.h"

#include <stdexcept>

#include "game/game_state.h"
#include "hosts/core/keyboard_layout.h"
#include "tests/game/screen_reader.h"

namespace game_test {

bool panel_visible() {
    for (int x = 0; x < 40; ++x)
        if (screen_byte(x, 0) != 0xFF || screen_byte(x, 73) != 0xFF) return false;
    return true;
}

PanelSeen read_panel() {
    return {read_text(2, 3, 8, 0, true), read_centred(24, 2, true), read_centred(45, 2, true)};
}

bool entry_visible() {
    return read_text(20, 41, 20, 3, false) == "Type Name For Player";
}

bool play_again_visible() {
    return read_text(1, 40, 6, 3, true) == "IF YOU";
}

TestPlayer::TestPlayer(PlayerOptions options) : opts_(std::move(options)) {
    // The machine keeps a callback to this object, so it must stay at its address while in use,
    // and a second TestPlayer would replace the first. The destructor takes the callback away
    // before the object is gone.
    pc::machine().set_key_source([this](pc::Machine& m) { read(m); });
}

TestPlayer::~TestPlayer() {
    pc::machine().set_key_source(nullptr);
}

void TestPlayer::press(pc::Machine& m, const std::string& token) {
    const auto k = host::stroke_for_token(token);
    if (!k) throw std::invalid_argument("test player: no key " + token);
    m.push_key(*k);
    ++log_.keys_pressed;
    script_ += std::to_string(m.now_ms()) + " " + token + "\n";
    wait_ = think_polls();
}

int TestPlayer::think_polls() const {
    const game::GameState& g = game::state();
    if (g.current_player == 1 && opts_.second_player_think_polls > 0) return opts_.second_player_think_polls;
    return opts_.think_polls;
}

// True means Esc has been pressed for this poll, so the caller must press nothing else.
bool TestPlayer::esc_if(pc::Machine& m, PlayerOptions::EscAt here) {
    if (opts_.esc_at != here) return false;
    press(m, "Esc");
    return true;
}

void TestPlayer::read(pc::Machine& m) {
    const game::GameState& g = game::state();
    // The screen is decoded only when it has changed; on the other polls the earlier findings
    // stand.
    const bool changed = m.video_generation() != seen_generation_;
    seen_generation_ = m.video_generation();
    const bool up = changed ? panel_visible() : panel_up_;
    if (changed) {
        entry_up_ = !up && entry_visible();
        play_again_up_ = !up && play_again_visible();
        // One panel may follow another with no poll between them: tell them apart by their text.
        if (up) {
            const PanelSeen p = read_panel();
            // panel_up_ still holds the previous poll's answer here. Because of it, a panel with
            // the same text that comes back after an absence is logged as a new one.
            const bool same = panel_up_ && !log_.panels.empty() && log_.panels.back().name == p.name &&
                              log_.panels.back().first == p.first && log_.panels.back().second == p.second;
            if (!same) {
                log_.panels.push_back(p);
                if (on_panel) on_panel(p);
            }
        }
    }
    panel_up_ = up;
    // Also true while both turn counts are still 0, as 0 >= 0, which is why the closing screens
    // further down ask for player_count > 0 as well.
    const bool match_over =
        g.turns_played >= g.turns_total || (g.players[0].playing == 0 && g.players[1].playing == 0);
    const bool entering = typed_next_ < opts_.typed.size();
    const bool entry_up = entry_up_;
    steering_ = !up && !entering && !entry_up && !match_over && game::human_turn() != 0 && g.player_count > 0;
    if (steering_) {
        ++log_.steering_polls;
        // One number for turn and piece: turn 2 with 1 piece left gives 201. A change means a new
        // piece, which gets its own allowance of wrong drops and extra flips.
        const int piece = g.turns_played * 100 + g.pieces_left;
        if (piece != piece_key_) {
            piece_key_ = piece;
            wrong_drops_left_ = opts_.wrong_drops_per_piece;
            extra_flips_left_ = opts_.extra_flips && g.level > 0 ? 2 : 0;
        }
    }
    // Called after the findings are updated but before a key is chosen, so the hook sees the log
    // without this poll's key. It may throw to leave the game.
    if (on_poll) on_poll(*this);

    // A person presses the next key once the last one has been taken, and thinks a while.
    if (m.keys_waiting() > 0) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (entering) {
        if (!esc_if(m, PlayerOptions::EscAt::entry)) press(m, opts_.typed[typed_next_++]);
        return;
    }
    if (entry_up) return;
    if (up) {
        if (!esc_if(m, PlayerOptions::EscAt::panel)) press(m, "Space");
        return;
    }
    if (match_over && g.player_count > 0) {
        end_screens(m);
        return;
    }
    if (steering_ && !esc_if(m, PlayerOptions::EscAt::steering)) steer(m);
}

void TestPlayer::end_screens(pc::Machine& m) {
    if (play_again_up_) {
        ++log_.play_again_screens;
        if (esc_if(m, PlayerOptions::EscAt::play_again)) return;
        const std::string answer =
            answers_next_ < opts_.play_again_answers.size() ? opts_.play_again_answers[answers_next_++] : "n";
        press(m, answer);
    } else {
        ++log_.score_screens;
        if (!esc_if(m, PlayerOptions::EscAt::score_screen)) press(m, opts_.score_key);
    }
}

// Flips come first, upper zone before lower, then x and then y, and Space drops only once both
// match. It keeps no state: each key follows from the piece's position and flags at that moment.
Steer steering_key(const game::GameState& g, bool extra_flip) {
    const bool in_column = g.piece_x >= 0 && g.piece_x <= game::flip_column_last;
    auto go_to_zone = [&](int top, int bottom, Steer::What flip) {
        if (g.piece_y > bottom) return Steer{"Up", Steer::move};
        if (g.piece_y < top) return Steer{"Down", Steer::move};
        if (!in_column) return Steer{"Left", Steer::move};
        return Steer{"Space", flip};
    };
    if (g.level > 0 && (extra_flip || (g.flip_flags & game::flip_upside_down) != 0))
        return go_to_zone(game::upper_zone.first_y, game::upper_zone.last_y, Steer::flip_upper);
    if (g.level > 0 && (g.flip_flags & game::flip_mirrored) != 0)
        return go_to_zone(game::lower_zone.first_y, 149,
                          Steer::flip_lower);  // 149: the lowest line a piece reaches
    if (g.piece_x != g.target_x) return Steer{g.piece_x < g.target_x ? "Right" : "Left", Steer::move};
    if (g.piece_y != g.target_y) return Steer{g.piece_y < g.target_y ? "Down" : "Up", Steer::move};
    return Steer{"Space", Steer::drop};
}

void TestPlayer::steer(pc::Machine& m) {
    const game::GameState& g = game::state();
    if (opts_.idle_while_steering) return;

    // Spent before any move, so the piece is dropped right where it arrived.
    if (wrong_drops_left_ > 0) {
        --wrong_drops_left_;
        ++log_.wrong_drops;
        press(m, "Space");
        return;
    }
    const Steer next = steering_key(g, extra_flips_left_ > 0);
    if (next.what == Steer::flip_upper) {
        ++log_.flips_upper;
        // Two extra flips cancel out. A piece that arrives upside down goes through three:
        // upright, over again, upright.
        if (extra_flips_left_ > 0) --extra_flips_left_;
    } else if (next.what == Steer::flip_lower) {
        ++log_.flips_lower;
    } else if (next.what == Steer::drop) {
        // Holding back the match's last drop until both clocks read the same.
        const bool last_drop = g.pieces_left == 0 && g.turns_played == g.turns_total - 1;
        // Returns without a key while the second player's clock still shows more time than the
        // first player's, or with fewer than 50 polls left in the second. Time runs on meanwhile,
        // and the drop is not counted yet.
        if (opts_.second_player_ties && g.current_player == 1 && last_drop &&
            (g.clock_seconds > g.players[0].seconds_left || g.clock_polls < 50))
            return;
        ++log_.drops;
    }
    press(m, next.key);
}

}  // namespace game_test
