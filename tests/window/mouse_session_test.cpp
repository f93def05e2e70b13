// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A whole session with a mouse and nothing else, in the window host: a click on the title's menu
// brings the on-screen keyboard, "p" starts the game, a name and level 2 are clicked on it, and
// the match is played on the keyboard's row (its arrows and Space, along the top edge, never
// over the board); a click on the score table goes on, "n" answers play-again, and the
// keyboard's Esc at the next entry ends the session. Mouse clicks are the only events. The host
// runs on SDL's dummy video driver and a simulated clock; the launcher keeps the match as a
// replay, which verifies, and the recording replays headless to the same last screen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "hosts/core/onscreen_keyboard.h"
#include "tests/game/test_player.h"
#include "tests/support/run_program.h"
#include "tests/window/window_session.h"

namespace {

// What the player clicks, in order, where a screen waits for typing: a key's label (the
// keyboard must be open), or "picture" for a click in the middle of the picture.
using MousePlan = std::vector<std::string>;

struct MouseLog {
    int clicks = 0;
    int drops = 0;
    int moves = 0;
    int full_keyboard_in_play = 0;  // reads during play with the whole keyboard over the board
};

class MousePlayer {
  public:
    MousePlayer(SDL_Window* window, const host::OnscreenKeyboard& osk, MousePlan plan)
        : window_(window), osk_(osk), plan_(std::move(plan)) {}
    void set_program(const char* name) {
        program_ = name;
        idle_ms_ = 0;
    }
    void read(pc::Machine& m);
    const MouseLog& log() const { return log_; }
    bool followed_all() const { return next_ >= plan_.size(); }

  private:
    // A click at a point of the 320x200 picture, where the window shows it.
    void click(pc::Machine& m, int x, int y);
    void click_key(pc::Machine& m, std::string_view label);
    void follow_plan(pc::Machine& m);
    void play(pc::Machine& m);

    SDL_Window* window_;
    const host::OnscreenKeyboard& osk_;
    MousePlan plan_;
    size_t next_ = 0;
    std::string program_;
    MouseLog log_;
    uint64_t idle_ms_ = 0;
    bool waiting_ = false;  // a message is up, since since_ms_
    uint64_t since_ms_ = 0;
};

// A click, and the pause a hand takes before the next.
constexpr uint64_t click_ms = 120;
constexpr uint64_t settle_ms = 500;

void MousePlayer::click(pc::Machine& m, int x, int y) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SDL_Rect p = host::picture_rect(w, h);
    SDL_Event e{};
    e.button.windowID = SDL_GetWindowID(window_);
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = p.x + (2 * x + 1) * p.w / 640;
    e.button.y = p.y + (2 * y + 1) * p.h / 400;
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.state = SDL_PRESSED;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    ++log_.clicks;
    idle_ms_ = m.now_ms() + click_ms;
}

void MousePlayer::click_key(pc::Machine& m, std::string_view label) {
    const auto keys = osk_.shown_keys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].label != label) continue;
        const host::OskRect r = osk_.key_rect(i);
        click(m, r.x + r.w / 2, r.y + r.h / 2);
        return;
    }
    ADD_FAILURE() << "no key " << label << " on the keyboard as it shows";
    idle_ms_ = m.now_ms() + click_ms;
}

void MousePlayer::read(pc::Machine& m) {
    if (m.now_ms() < idle_ms_) return;
    if (osk_.field()) {
        waiting_ = false;
        follow_plan(m);
    } else if (program_ == "game") {
        play(m);
    }
}

void MousePlayer::follow_plan(pc::Machine& m) {
    if (followed_all()) return;
    const std::string& want = plan_[next_];
    if (want == "picture") {
        ++next_;
        click(m, 160, 100);
        return;
    }
    if (!osk_.is_open()) return;
    ++next_;
    click_key(m, want);
}

void MousePlayer::play(pc::Machine& m) {
    const game::GameState& g = game::state();
    if (osk_.is_open() && !osk_.is_row()) ++log_.full_keyboard_in_play;
    if (!osk_.is_open()) {
        // Where nothing is typed the keyboard button brings the row of arrows.
        const host::OskRect b = host::OnscreenKeyboard::button_rect();
        click(m, b.x + b.w / 2, b.y + b.h / 2);
        return;
    }
    if (game_test::panel_visible()) {
        // A person waits until the message is all there: a key that comes while it is drawn is
        // dropped.
        if (!waiting_) since_ms_ = m.now_ms();
        waiting_ = true;
        if (m.now_ms() >= since_ms_ + settle_ms) click_key(m, "space");
        return;
    }
    waiting_ = false;
    const bool match_over =
        g.turns_played >= g.turns_total || (g.players[0].playing == 0 && g.players[1].playing == 0);
    if (game_test::entry_visible() || match_over || game::human_turn() == 0 || g.player_count == 0) return;
    const game_test::Steer next = game_test::steering_key(g, false);
    const std::string key = next.key;
    const std::pair<const char*, const char*> arrows[] = {
        {"Left", "\x02"}, {"Up", "\x03"}, {"Down", "\x04"}, {"Right", "\x05"}};
    for (const auto& [name, label] : arrows) {
        if (key != name) continue;
        ++log_.moves;
        click_key(m, label);
        return;
    }
    if (next.what == game_test::Steer::drop) ++log_.drops;
    click_key(m, "space");
}

TEST(MouseSession, AMatchWithAMouseAlone) {
    testing_support::ScratchDir dir;
    const MousePlan plan = {"picture", "p", "m", "enter", "enter", "2", "enter",  // the title, the entry
                            "picture", "n",                                       // the table, play again
                            "esc"};
    std::unique_ptr<MousePlayer> player;
    const window_test::SessionSeen seen = window_test::run_window_session(
        dir.file("home"), dir.file("mouse.txt"), 0, [&](host::WindowHost& host, host::Presenter& presenter) {
            player = std::make_unique<MousePlayer>(presenter.window(), host.onscreen_keyboard(), plan);
            return window_test::SessionPlayer{[&](const char* name) { player->set_program(name); },
                                              [&](pc::Machine& m) { player->read(m); }};
        });
    ASSERT_TRUE(player);
    const MouseLog& log = player->log();
    EXPECT_EQ(seen.launched, 0);
    EXPECT_EQ(seen.status, 0);
    EXPECT_TRUE(player->followed_all());
    EXPECT_EQ(seen.programs, (std::vector<std::string>{"title", "game", "game"}));
    EXPECT_EQ(log.drops, 9);
    EXPECT_GT(log.moves, 0);
    EXPECT_EQ(log.full_keyboard_in_play, 0) << "the whole keyboard stood over the board";

    // The keys the clicks typed, the row's among them; no stick line, and the keyboard's Esc is
    // the host's quit.
    const std::string recorded = window_test::read_file(dir.file("mouse.txt"));
    EXPECT_EQ(recorded.find(" joy "), std::string::npos) << recorded;
    bool ends_in_quit = false;
    const std::vector<std::string> keys = window_test::recorded_keys(recorded, ends_in_quit);
    EXPECT_TRUE(ends_in_quit) << recorded;
    const std::vector<std::string> entry = {"p", "m", "Enter", "Enter", "2", "Enter"};
    ASSERT_GE(keys.size(), entry.size() + 2) << recorded;
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6), entry) << recorded;
    EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()), (std::vector<std::string>{"Space", "n"}));
    const std::set<std::string> row = {"Left", "Right", "Up", "Down", "Space"};
    for (size_t i = entry.size(); i + 2 < keys.size(); ++i) EXPECT_EQ(row.count(keys[i]), 1u) << keys[i];
    EXPECT_NE(window_test::read_file(dir.file("home/snapfit/QOB_ZANH.DB")).find("m       "),
              std::string::npos);

    EXPECT_TRUE(window_test::replays_verify(dir.file("home/snapfit"), 1));
    EXPECT_TRUE(window_test::replays_to(dir.file("mouse.txt"), seen, dir.file("replay")));
}

}  // namespace
