#include "tests/game/test_player.h"

#include <stdexcept>

#include "game/game_state.h"
#include "platform/keyboard_layout.h"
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

bool play_again_visible() {
    return read_text(1, 40, 6, 3, true) == "IF YOU";
}

TestPlayer::TestPlayer(PlayerOptions options) : opts_(std::move(options)) {
    pc::machine().set_key_source([this](pc::Machine& m) { read(m); });
}

TestPlayer::~TestPlayer() {
    pc::machine().set_key_source(nullptr);
}

void TestPlayer::press(pc::Machine& m, const std::string& token) {
    const auto k = pc::stroke_for_token(token);
    if (!k) throw std::invalid_argument("test player: no key " + token);
    m.push_key(*k);
    ++log_.keys_pressed;
    wait_ = opts_.think_polls;
}

void TestPlayer::read(pc::Machine& m) {
    const game::GameState& g = game::state();
    const bool up = panel_visible();
    if (up && !panel_up_) {
        const PanelSeen p = read_panel();
        log_.panels.push_back(p);
        if (on_panel) on_panel(p);
    }
    panel_up_ = up;
    const bool match_over =
        g.turns_played >= g.turns_total || (g.players[0].playing == 0 && g.players[1].playing == 0);
    const bool entering = typed_next_ < opts_.typed.size();
    steering_ = !up && !entering && !match_over && game::human_turn() != 0 && g.player_count > 0;
    if (steering_) {
        ++log_.steering_polls;
        const int piece = g.turns_played * 100 + g.pieces_left;
        if (piece != piece_key_) {
            piece_key_ = piece;
            wrong_drops_left_ = opts_.wrong_drops_per_piece;
            extra_flips_left_ = opts_.extra_flips && g.level > 0 ? 2 : 0;
        }
    }
    if (on_poll) on_poll(*this);

    // A person presses the next key once the last one has been taken, and thinks a while.
    if (m.keys_waiting() > 0) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }
    if (entering) {
        press(m, opts_.typed[typed_next_++]);
        return;
    }
    if (up) {
        press(m, "Space");
        return;
    }
    if (match_over && g.player_count > 0) {
        end_screens(m);
        return;
    }
    if (steering_) steer(m);
}

void TestPlayer::end_screens(pc::Machine& m) {
    if (play_again_visible()) {
        ++log_.play_again_screens;
        const std::string answer =
            answers_next_ < opts_.play_again_answers.size() ? opts_.play_again_answers[answers_next_++] : "n";
        press(m, answer);
    } else {
        ++log_.score_screens;
        press(m, opts_.score_key);
    }
}

void TestPlayer::steer(pc::Machine& m) {
    const game::GameState& g = game::state();
    if (opts_.idle_while_steering) return;

    const bool in_column = g.piece_x >= 0 && g.piece_x <= 9;
    auto go_to_zone = [&](int top, int bottom) {
        if (g.piece_y > bottom) return "Up";
        if (g.piece_y < top) return "Down";
        if (!in_column) return "Left";
        return "";
    };
    std::string key;
    if (wrong_drops_left_ > 0) {
        --wrong_drops_left_;
        ++log_.wrong_drops;
        key = "Space";
    } else if (g.level > 0 && (extra_flips_left_ > 0 || (g.flip_flags & 1) != 0)) {
        key = go_to_zone(84, 109);
        if (key.empty()) {
            key = "Space";
            ++log_.flips_upper;
            if (extra_flips_left_ > 0) --extra_flips_left_;
        }
    } else if (g.level > 0 && (g.flip_flags & 2) != 0) {
        key = go_to_zone(137, 149);
        if (key.empty()) {
            key = "Space";
            ++log_.flips_lower;
        }
    } else if (g.piece_x != g.target_x) {
        key = g.piece_x < g.target_x ? "Right" : "Left";
    } else if (g.piece_y != g.target_y) {
        key = g.piece_y < g.target_y ? "Down" : "Up";
    } else {
        key = "Space";
        ++log_.drops;
    }
    press(m, key);
}

}  // namespace game_test
