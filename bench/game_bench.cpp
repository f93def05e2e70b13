// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A whole demonstration match in the headless host, as fast as the CPU allows: the entry gives
// up after 32,000 polls, two computer players play their six puzzles, and the program ends.
// Reports how many times faster than real time the match runs (virtual / wall time).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "game/game.h"
#include "game/game_state.h"
#include "hosts/headless/headless_host.h"
#include "pc/machine.h"

namespace {

// Runs in a scratch folder holding copies of the built data files.
class DataFolder {
  public:
    DataFolder() {
        dir_ = std::filesystem::temp_directory_path() / "snapfit-bench";
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const char* f : {"VAR_OZOR.DB", "QOB_ZANH.DB"})
            std::filesystem::copy_file(std::filesystem::path(SNAPFIT_DATA_DIR) / f, dir_ / f);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~DataFolder() {
        std::filesystem::current_path(old_);
        std::filesystem::remove_all(dir_);
    }

  private:
    std::filesystem::path dir_, old_;
};

void BM_DemonstrationMatch(benchmark::State& state) {
    DataFolder folder;
    const host::ProgramInfo info{"game", &game::start_game, &game::quit_game};
    host::HostOptions opts;
    opts.headless = true;
    double virtual_s = 0, wall_s = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        host::HeadlessHost headless(opts, info.name);
        const int status = host::run_alone(headless, info);
        wall_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        virtual_s += static_cast<double>(pc::machine().now_ns()) / 1e9;
        if (status != 0) state.SkipWithError("the demonstration did not end with status 0");
    }
    state.counters["virtual_s"] = virtual_s / static_cast<double>(state.iterations());
    state.counters["speed_ratio"] = wall_s > 0 ? virtual_s / wall_s : 0;
}
BENCHMARK(BM_DemonstrationMatch)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
