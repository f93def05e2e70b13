// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Not a test: a verifier's child that misbehaves as its replay asks, for the tests of what the
// hall does when the game's verifier crashes, hangs, spins, floods its output or outgrows its
// memory: `misbehaving_verifier --verify-child` in a folder holding replay.keys, whose first line
// names what to do.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

int main() {
    std::string what;
    std::getline(std::ifstream("replay.keys"), what);
    if (what == "crash") {
        std::signal(SIGSEGV, SIG_DFL);  // a sanitizer's handler would exit instead
        std::raise(SIGSEGV);
    }
    if (what == "hang") std::this_thread::sleep_for(std::chrono::hours(1));
    if (what == "spin") {
        volatile unsigned long turns = 0;
        for (;;) turns = turns + 1;
    }
    if (what == "flood")
        for (;;) std::fputs("{\"level\":2,\"matches\":[]}                                        \n", stdout);
    if (what == "grow") {
        // Up to 2 GiB, so that a build without the limit (the sanitizers') still ends.
        std::vector<std::vector<char>> heap;
        while (heap.size() < 2048) heap.emplace_back(1 << 20, 'x');
        return 8;
    }
    if (what == "garble") {
        std::puts("{\"level\": 2, \"matches\": \"none\"}");
        return 0;
    }
    return 9;
}
