// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Benchmark: the hall's figures.
//   verify: a five-minute level-2 game (Lee's, from the tests' player) verified again and again
//           by one worker, each in its own fenced child, as the hall does it: replays verified
//           a second on one core, and the children's CPU time each.
//   tables: the real snapfit-hall on the loopback over a database of 100,000 entries, under a
//           bounded load of table reads (first pages, deep pages through cursors, the HTML
//           page) from a few clients: requests a second, the latencies' median and p99, and the
//           server's memory before and after.
// Usage: bench_hall [VERIFY_RUNS] [CLIENTS] [REQUESTS_EACH] [ENTRIES]   (100 8 2000 100000)
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <thread>

#include "hall/results.h"
#include "hall/sqlite_store.h"
#include "hall/verifier.h"
#include "tests/hall/hall_fixture.h"
#include "tests/support/run_program.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

double cpu_seconds(int who) {
    rusage u{};
    getrusage(who, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void verify_figures(int runs) {
    const hall_test::Replays& r = hall_test::Replays::get();
    std::smatch m;
    std::regex_search(r.lee, m, std::regex("# match 1: (.*)"));
    testing_support::ScratchDir scratch;
    const hall::Verifier verifier(SNAPFIT_HALL, SNAPFIT_GAME_DATA, SNAPFIT_SCORE_FILE, scratch.path(),
                                  hall::Limits{});
    if (!verifier.verify(r.lee).verified) {
        std::fprintf(stderr, "bench_hall: the five-minute replay does not verify\n");
        std::exit(1);
    }
    const double cpu_before = cpu_seconds(RUSAGE_CHILDREN) + cpu_seconds(RUSAGE_SELF);
    const auto start = Clock::now();
    for (int i = 0; i < runs; ++i) verifier.verify(r.lee);
    const double wall = seconds(Clock::now() - start);
    const double cpu = cpu_seconds(RUSAGE_CHILDREN) + cpu_seconds(RUSAGE_SELF) - cpu_before;
    std::printf("verify: %d runs of a five-minute game (%s)\n", runs, m[1].str().c_str());
    std::printf("verify: %.1f replays a second on one worker (%.2f ms each, %.2f ms of CPU each)\n",
                runs / wall, wall * 1000 / runs, cpu * 1000 / runs);
}

// A database of n entries over n replays, levels 2 and 3, scores as the game gives them.
void seed(const std::string& path, int n) {
    std::string error;
    if (!hall::open_sqlite_store(path, error)) {
        std::fprintf(stderr, "bench_hall: %s\n", error.c_str());
        std::exit(1);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* replay = nullptr;
    sqlite3_stmt* entry = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO replays (id, keys_hash, claims_hash, received_ms, level, players, file, state) "
        "VALUES (?1, ?2, ?2, ?3, ?4, '[\"P\"]', 'x', 'verified')",
        -1, &replay, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO entries VALUES (?1, ?2, 1, 1, ?3, ?4, -?4, 'Champion', 'You have a Champion "
        "Score!', ?5, 60000, ?6)",
        -1, &entry, nullptr);
    std::mt19937 random(7);
    for (int i = 1; i <= n; ++i) {
        const int level = 2 + static_cast<int>(random() % 2);
        const int score = static_cast<int>(10 + random() % (level == 2 ? 7210 : 3610) / 10 * 10);
        const std::string key = "k" + std::to_string(i);
        const std::string name = "P" + std::to_string(i % 10000000);
        sqlite3_bind_int(replay, 1, i);
        sqlite3_bind_text(replay, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(replay, 3, 1700000000000LL + i);
        sqlite3_bind_int(replay, 4, level);
        sqlite3_step(replay);
        sqlite3_reset(replay);
        sqlite3_bind_int(entry, 1, i);
        sqlite3_bind_text(entry, 2, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(entry, 3, name.substr(0, 8).c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(entry, 4, score);
        sqlite3_bind_int(entry, 5, level);
        sqlite3_bind_int64(entry, 6, 1700000000000LL + i);
        sqlite3_step(entry);
        sqlite3_reset(entry);
    }
    sqlite3_finalize(replay);
    sqlite3_finalize(entry);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// VmRSS and VmHWM of a process, in MiB.
std::string memory_of(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    std::string out;
    while (std::getline(in, line))
        if (line.starts_with("VmRSS:") || line.starts_with("VmHWM:")) {
            const long kb = std::stol(line.substr(6));
            char text[64];
            std::snprintf(text, sizeof text, "%s %.1f MiB  ", line.substr(0, 5).c_str(), kb / 1024.0);
            out += text;
        }
    return out;
}

void table_figures(int clients, int each, int entries) {
    testing_support::ScratchDir dir;
    const auto seeding = Clock::now();
    seed(dir.file("hall.db"), entries);
    std::printf("tables: %d entries seeded in %.1f s\n", entries, seconds(Clock::now() - seeding));
    hall_test::Hall hall(dir.path(), {"--workers", "1"});
    std::printf("tables: the hall at rest: %s\n", memory_of(hall.pid()).c_str());
    // Cursors all through the tables, for deep pages.
    std::vector<std::string> targets = {"/api/hall", "/api/hall?level=2", "/api/hall?level=3", "/?level=2",
                                        "/"};
    {
        httplib::Client c = hall.client();
        std::string after;
        for (int page = 0; page < 50; ++page) {
            const auto r = c.Get("/api/hall?limit=100" + (after.empty() ? "" : "&after=" + after));
            const hall_test::json j = hall_test::body_of(r);
            if (!j.is_object() || !j["next"].is_string()) break;
            after = j["next"].get<std::string>();
            targets.push_back("/api/hall?level=2&after=" + after);
            targets.push_back("/api/hall?limit=50&after=" + after);
        }
    }
    // What each request took, by its kind: a table's first page, a page after a cursor, HTML.
    const auto kind_of = [](const std::string& target) {
        return target.starts_with("/?") || target == "/"    ? 2
               : target.find("after=") != std::string::npos ? 1
                                                            : 0;
    };
    const char* const kinds[] = {"first pages", "pages after a cursor", "the HTML page"};
    std::vector<std::vector<std::pair<int, double>>> took(static_cast<size_t>(clients));
    std::atomic<int> failed = 0;
    const auto start = Clock::now();
    std::vector<std::thread> threads;
    for (int t = 0; t < clients; ++t) {
        threads.emplace_back([&, t] {
            httplib::Client c = hall.client();
            c.set_keep_alive(true);
            std::mt19937 random(static_cast<unsigned>(t));
            for (int i = 0; i < each; ++i) {
                const std::string& target = targets[random() % targets.size()];
                const auto at = Clock::now();
                const auto r = c.Get(target);
                took[static_cast<size_t>(t)].emplace_back(kind_of(target), seconds(Clock::now() - at) * 1000);
                if (!r || r->status != 200) ++failed;
            }
        });
    }
    for (std::thread& t : threads) t.join();
    const double wall = seconds(Clock::now() - start);
    std::vector<double> all;
    std::vector<double> by_kind[3];
    for (const auto& v : took)
        for (const auto& [kind, ms] : v) {
            all.push_back(ms);
            by_kind[kind].push_back(ms);
        }
    std::sort(all.begin(), all.end());
    for (std::vector<double>& v : by_kind) std::sort(v.begin(), v.end());
    const auto at = [](const std::vector<double>& v, double q) {
        return v.empty() ? 0.0
                         : v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
    };
    std::printf(
        "tables: %zu reads by %d clients in %.2f s: %.0f requests a second; latency median %.2f ms, "
        "p99 %.2f ms, max %.2f ms; %d failed\n",
        all.size(), clients, wall, static_cast<double>(all.size()) / wall, at(all, 0.5), at(all, 0.99),
        all.back(), failed.load());
    for (int k = 0; k < 3; ++k)
        std::printf("tables:   %s: %zu, median %.2f ms, p99 %.2f ms\n", kinds[k], by_kind[k].size(),
                    at(by_kind[k], 0.5), at(by_kind[k], 0.99));
    std::printf("tables: the hall after the load: %s\n", memory_of(hall.pid()).c_str());
    hall.stop();
}

}  // namespace

int main(int argc, char** argv) {
    const auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    verify_figures(arg(1, 100));
    table_figures(arg(2, 8), arg(3, 2000), arg(4, 100000));
    return 0;
}
