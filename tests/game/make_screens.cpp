// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Makes the screenshots of docs/screens: the test player plays sessions in-process, noting when
// each screen worth showing is up; its keys are then replayed to the real `game` program in the
// headless host, which saves those screens with --snap. Also leaves each session's key script,
// to replay in the window (with --ticks 1000000, the headless start).
// Usage: game_screens OUT_DIR [DATA_DIR]   (DATA_DIR: VAR_OZOR.DB and QOB_ZANH.DB; default the build's)
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>

#include "game/game.h"
#include "game/game_state.h"
#include "hosts/core/host_options.h"
#include "tests/game/screen_reader.h"
#include "tests/game/test_player.h"
#include "tests/support/run_program.h"

namespace {

namespace fs = std::filesystem;
using game_test::PlayerOptions;
using game_test::TestPlayer;

struct Session {
    std::string script;
    std::map<std::string, uint64_t> snaps;  // file name -> virtual ms
    uint64_t end_ms = 0;
};

// Plays one session in a scratch folder and notes the times of the screens it wants.
template <typename Watch>
Session play(const std::string& data_dir, PlayerOptions opts, Watch watch) {
    testing_support::ScratchDir dir;
    for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"}) fs::copy_file(fs::path(data_dir) / f, dir.file(f));
    const fs::path old = fs::current_path();
    fs::current_path(dir.path());
    pc::reset_machine();
    game::reset_game();
    pc::Machine& m = pc::machine();
    m.set_quit_routine(&game::quit_game);
    m.set_start_ticks(host::headless_default_ticks);
    Session s;
    {
        TestPlayer player(std::move(opts));
        player.on_poll = [&](const TestPlayer& p) { watch(p, s.snaps); };
        try {
            game::game_main();
        } catch (const pc::ProgramExit&) {
        }
        s.script = player.script();
    }
    s.end_ms = m.now_ms();
    fs::current_path(old);
    return s;
}

void take(const std::string& game_exe, const std::string& data_dir, const std::string& out,
          const std::string& name, const Session& s) {
    testing_support::ScratchDir dir;
    for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"}) fs::copy_file(fs::path(data_dir) / f, dir.file(f));
    dir.write("keys.txt", s.script);
    std::ofstream(fs::path(out) / (name + ".keys")) << "ticks " << host::headless_default_ticks << "\n"
                                                    << s.script;
    std::vector<std::string> args = {"--headless", "--keys", "keys.txt"};
    for (const auto& [file, ms] : s.snaps) {
        args.push_back("--snap");
        args.push_back(std::to_string(ms) + ":" + (fs::absolute(fs::path(out)) / file).string());
    }
    const auto r = testing_support::run_program(game_exe, args, dir.path());
    std::printf("%s: exit %d after %llu ms of play%s%s\n", name.c_str(), r.status,
                static_cast<unsigned long long>(s.end_ms), r.err.empty() ? "" : "; ", r.err.c_str());
    for (const auto& [file, ms] : s.snaps)
        std::printf("  %s at %llu ms\n", file.c_str(), static_cast<unsigned long long>(ms));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: game_screens OUT_DIR [DATA_DIR]\n");
        return 2;
    }
    const std::string out = argv[1];
    fs::create_directories(out);
    // The build's bin/ may hold scores played into it; scripts/regen-docs hands in fresh files.
    const std::string data = argc == 3 ? argv[2] : SNAPFIT_DATA_DIR, exe = SNAPFIT_GAME_EXE;

    // A person at level 3: the entry, a turn's panel, steering, a flip's flash, the rating, the
    // score table and the play-again screen.
    PlayerOptions person;
    person.typed = {"A", "d", "a", "Enter", "Enter", "3", "Enter"};
    person.think_polls = 20;
    bool flipped = false, steered = false;
    int flips_seen = 0;
    const Session level3 =
        play(data, person, [&](const TestPlayer& p, std::map<std::string, uint64_t>& snaps) {
            const uint64_t now = pc::machine().now_ms();
            const game::GameState& g = game::state();
            if (game_test::entry_visible() && game_test::read_text(57, 126, 1, 3, false) == "3" &&
                !snaps.count("entry.png"))
                snaps["entry.png"] = now + 1;
            if (p.panel_up() && !p.log().panels.empty()) {
                const std::string& first = p.log().panels.back().first;
                if (first == "Watch the clock." && !snaps.count("panel.png")) snaps["panel.png"] = now + 1;
                if (first.rfind("You have", 0) == 0 && !snaps.count("results.png"))
                    snaps["results.png"] = now + 1;
            }
            // The upper zone's turn: its outline shows colour 1 during the pause after the beeps.
            const int flips = p.log().flips_upper;
            if (flips > flips_seen && !flipped) {
                flipped = true;
                snaps["flip.png"] = now - 2 * static_cast<uint64_t>(person.think_polls) + 10;
            }
            flips_seen = flips;
            if (p.steering() && !steered && g.pieces_left == 2 && g.piece_x > 30) {
                steered = true;
                snaps["puzzle.png"] = now + 1;
            }
            if (!p.steering() && !p.panel_up() && g.turns_played == g.turns_total) {
                if (game_test::play_again_visible()) {
                    if (!snaps.count("play_again.png")) snaps["play_again.png"] = now + 1;
                } else if (!snaps.count("scores.png")) {
                    snaps["scores.png"] = now + 1;
                }
            }
        });
    take(exe, data, out, "level3", level3);

    // A person's match at level 1, "YOU DID IT!" after the first puzzle (the browser test's script).
    PlayerOptions beginner;
    beginner.typed = {"P", "a", "t", "Enter", "Enter", "1", "Enter"};
    const Session level1 =
        play(data, beginner, [&](const TestPlayer& p, std::map<std::string, uint64_t>& snaps) {
            if (!p.panel_up() || p.log().panels.empty() || snaps.count("you_did_it.png")) return;
            if (p.log().panels.back().first == "YOU DID IT!") {
                snaps["you_did_it.png"] = pc::machine().now_ms() + 1;
            }
        });
    take(exe, data, out, "level1", level1);

    // Nobody types: the demonstration.
    int demo_polls = 0;
    const Session demo = play(data, {}, [&](const TestPlayer& p, std::map<std::string, uint64_t>& snaps) {
        const game::GameState& g = game::state();
        if (p.panel_up() || game::human_turn() != 0 || g.player_count != 2) return;
        if (++demo_polls == 3000) snaps["demonstration.png"] = pc::machine().now_ms() + 1;
    });
    take(exe, data, out, "demonstration", demo);

    // Pat at level 2, the game of docs/sessions/level2-game.keys (there with the last three keys
    // held back by 3, 6 and 9 seconds).
    PlayerOptions pat;
    pat.typed = {"P", "a", "t", "Enter", "Enter", "2", "Enter"};
    pat.think_polls = 20;
    take(exe, data, out, "level2",
         play(data, pat, [](const TestPlayer&, std::map<std::string, uint64_t>&) {}));
    return 0;
}
