// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Not a test: the tests' player plays games at every level in-process (alone, two people, a
// person against the computer); each game's keys are then played as a live game in the headless
// host and kept as a replay, as a live session keeps them, in OUT_DIR/replays. Run in a folder
// that holds the data files. The replays must verify natively and in the WebAssembly build.
// With scripts named (game-alone key scripts), those games are kept instead.
//   make_replays OUT_DIR [SCRIPT...]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "entry/session.h"
#include "game/game.h"
#include "game/game_state.h"
#include "hosts/core/host_options.h"
#include "hosts/headless/headless_host.h"
#include "launcher/replays.h"
#include "tests/game/test_player.h"

namespace {

namespace fs = std::filesystem;
using game_test::PlayerOptions;

// The player's keys for one whole game, as a key script of the game alone.
std::string played_script(PlayerOptions opts) {
    pc::reset_machine();
    game::reset_game();
    pc::Machine& m = pc::machine();
    m.set_quit_routine(&game::quit_game);
    m.set_start_ticks(host::headless_default_ticks);
    game_test::TestPlayer player(std::move(opts));
    try {
        game::game_main();
    } catch (const pc::ProgramExit&) {
    }
    return "ticks " + std::to_string(host::headless_default_ticks) + "\n" + player.script();
}

PlayerOptions people(std::vector<std::string> typed, int think_polls) {
    PlayerOptions o;
    o.typed = std::move(typed);
    o.think_polls = think_polls;
    return o;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_replays OUT_DIR [SCRIPT...]\n");
        return 2;
    }
    PlayerOptions careless = people({"A", "n", "n", "Enter", "Enter", "3", "Enter"}, 20);
    careless.wrong_drops_per_piece = 1;
    PlayerOptions pair = people({"K", "i", "m", "Enter", "J", "o", "Enter", "2", "Enter"}, 20);
    pair.second_player_think_polls = 60;
    const std::vector<PlayerOptions> games = {
        people({"P", "a", "t", "Enter", "Enter", "1", "Enter"}, 20),
        people({"P", "a", "t", "Enter", "Enter", "2", "Enter"}, 30),
        careless,
        pair,
        people({"B", "o", "Enter", "C", "Enter", "3", "Enter"}, 20),
        // A slow thinker: a level-2 match of five minutes, the benchmarks' measure.
        people({"L", "e", "e", "Enter", "Enter", "2", "Enter"}, 510),
    };
    std::vector<std::string> given;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        std::stringstream text;
        text << in.rdbuf();
        if (!in) {
            std::fprintf(stderr, "make_replays: cannot read %s\n", argv[i]);
            return 1;
        }
        given.push_back(text.str());
    }
    const size_t count = given.empty() ? games.size() : given.size();
    launcher::ReplayFolder folder{fs::path(argv[1])};
    const fs::path scratch = fs::absolute("game.keys");
    for (size_t i = 0; i < count; ++i) {
        std::ofstream(scratch) << (given.empty() ? played_script(games[i]) : given[i]);
        host::HostOptions typed;
        typed.headless = true;
        typed.keys_file = scratch.string();
        host::HeadlessHost person(typed, "make_replays", /*session=*/true);
        std::string error;
        if (!person.open(entry::game_program(), error)) {
            std::fprintf(stderr, "make_replays: %s\n", error.c_str());
            return 1;
        }
        const host::ProgramEnd game = person.run_program(entry::game_program());
        person.finish(game.status);
        // One second apart, so that the names sort in the order the games were played.
        const std::string date = "2026-01-01 12:00:0" + std::to_string(i);
        if (!launcher::has_person(game.matches) || folder.keep(date, game, error).empty()) {
            std::fprintf(stderr, "make_replays: game %zu kept no replay %s\n", i + 1, error.c_str());
            return 1;
        }
    }
    fs::remove(scratch);
    std::printf("made %zu replays in %s\n", count, folder.path().c_str());
    return 0;
}
