// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// A player at the keyboard for in-process tests. It is the machine's key source: at every
// keyboard read it looks at the screen and at GameState, as a person looks at the screen, and
// now and then presses a key: SPACE on a message panel, arrows to steer a piece through the
// flip zones it needs and onto its slot, SPACE to turn it or drop it, and answers on the score
// and play-again screens.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "pc/machine.h"

namespace game_test {

struct PanelSeen {
    std::string name;
    std::string first;
    std::string second;
};

// Thrown from the key source to end a test run at a chosen point.
struct StopPlaying {};

struct PlayerOptions {
    // Polls between two keys: a person's thinking time (500 polls make a second).
    int think_polls = 30;
    // Player 2's thinking time while it is player 2's turn; 0: the same as player 1.
    int second_player_think_polls = 0;
    // Player 2 holds back the last drop of the match until its clock equals player 1's.
    bool second_player_ties = false;
    // Keys typed before anything else (the entry screen), as key-script tokens.
    std::vector<std::string> typed;
    // Wrong drops made with each new piece before it is steered: SPACE where it arrives.
    int wrong_drops_per_piece = 0;
    // Never steer: the piece waits where it arrived until the time runs out.
    bool idle_while_steering = false;
    // Turn each piece needlessly in the upper zone twice before its own turns (costs two flips).
    bool extra_flips = false;
    // The key pressed on the score table screen.
    std::string score_key = "Space";
    // Answers on the play-again screen, in order; "n" once they run out.
    std::vector<std::string> play_again_answers;
    // Presses Esc at the first poll of this kind of screen instead of playing on.
    enum class EscAt { nowhere, entry, panel, steering, score_screen, play_again };
    EscAt esc_at = EscAt::nowhere;
};

struct PlayerLog {
    std::vector<PanelSeen> panels;
    int keys_pressed = 0;
    int drops = 0;
    int wrong_drops = 0;
    int flips_upper = 0;
    int flips_lower = 0;
    int score_screens = 0;
    int play_again_screens = 0;
    int steering_polls = 0;
};

class TestPlayer {
  public:
    explicit TestPlayer(PlayerOptions options = {});
    ~TestPlayer();
    TestPlayer(const TestPlayer&) = delete;
    TestPlayer& operator=(const TestPlayer&) = delete;

    // Called at every keyboard read, before the player decides; tests check the screen and
    // GameState here, and may throw StopPlaying.
    std::function<void(const TestPlayer&)> on_poll;
    // Called when a panel first shows, with its texts read from the screen.
    std::function<void(const PanelSeen&)> on_panel;

    const PlayerLog& log() const { return log_; }
    bool panel_up() const { return panel_up_; }
    // Every key pressed, as a key script ("MS KEY" lines) that replays this session.
    const std::string& script() const { return script_; }
    bool steering() const { return steering_; }

  private:
    void read(pc::Machine& m);
    void press(pc::Machine& m, const std::string& token);
    void steer(pc::Machine& m);
    void end_screens(pc::Machine& m);
    bool esc_if(pc::Machine& m, PlayerOptions::EscAt here);
    int think_polls() const;

    PlayerOptions opts_;
    PlayerLog log_;
    std::string script_;
    size_t typed_next_ = 0;
    size_t answers_next_ = 0;
    int wait_ = 0;
    bool panel_up_ = false;
    // What the screen showed when it last changed: reading it again only after a change.
    uint64_t seen_generation_ = UINT64_MAX;
    bool entry_up_ = false;
    bool play_again_up_ = false;
    bool steering_ = false;
    // The piece being steered, known by how many pieces were left when it arrived.
    int piece_key_ = -1;
    int wrong_drops_left_ = 0;
    int extra_flips_left_ = 0;
};

// The next step that brings the piece home: an arrow toward the flip zone it still needs (or,
// with extra_flip, the upper one anyway), then toward its slot; Space to turn it in a zone or
// to drop it on the slot.
struct Steer {
    enum What { move, flip_upper, flip_lower, drop };
    const char* key;
    What what;
};
Steer steering_key(const game::GameState& g, bool extra_flip);

// Whether the message panel is on the screen: its box rows are solid colour 3.
bool panel_visible();
// The panel's name line and two message lines, as the screen shows them.
PanelSeen read_panel();
// Whether the name and level entry is on the screen.
bool entry_visible();
// Whether the play-again screen is up.
bool play_again_visible();

}  // namespace game_test
