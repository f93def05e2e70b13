// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#pragma once
// The hall's tests: the real snapfit-hall on the loopback, on a free port, with its real database
// (a SQLite file in a scratch folder, or a database of the tests' own PostgreSQL); real replays,
// made headless from the tests' player; HTTP through the library the hall and snapfit use.
#include <httplib.h>
#include <sys/types.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace hall_test {

using nlohmann::json;

// A snapfit-hall process. Its output goes to a log in its folder.
class Hall {
  public:
    // folder: where its log and scratch go, and its SQLite database unless db names another
    // (it stays for a restart); args: besides --listen and --db; env: besides TMPDIR and PATH.
    // It finds the game's data files as an installed hall does, beside it.
    Hall(const std::string& folder, std::vector<std::string> args = {}, std::string db = {},
         const std::vector<std::string>& env = {});
    ~Hall();
    Hall(const Hall&) = delete;
    Hall& operator=(const Hall&) = delete;

    int port() const { return port_; }
    int pid() const { return pid_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    const std::string& db() const { return db_; }
    std::string log() const;
    httplib::Client client() const;
    // Sends sig and waits for the exit: the exit status, or 128 + the signal that ended it.
    int stop(int sig = SIGTERM, std::chrono::seconds patience = std::chrono::seconds(60));

  private:
    std::string folder_;
    std::string db_;
    pid_t pid_ = -1;
    int port_ = 0;
};

// The replays every test may use, made once: Pat alone at levels 1 and 2, Ann at 3 (careless),
// Kim and Jo at 2, Bo against the computer at 3, Lee's five minutes at 2.
struct Replays {
    static const Replays& get();
    std::string pat1, pat2, ann, kim_jo, bo, lee;
    std::vector<std::string> all() const { return {pat1, pat2, ann, kim_jo, bo, lee}; }
    // n more replays of level 2, each a person of another name (Pbb, Pcb, ...), as the game kept
    // them; from the first-th name on (up to 3481 names).
    std::vector<std::string> others(size_t n, size_t first = 0) const;
    // A replay that the verifier plays for a second or more: a name typed and unmade for hours.
    std::string slow;

  private:
    std::string folder_;
};

// POSTs a replay; the answer.
httplib::Result submit(httplib::Client& c, const std::string& replay);
json body_of(const httplib::Result& r);
// The id an answer about a replay names; 0 for none.
int64_t id_of(const httplib::Result& r);
// Waits until the replay is verified or refused; its record.
json verdict(httplib::Client& c, int64_t id, std::chrono::seconds patience = std::chrono::seconds(60));
// What snapfit --verify --json says of a replay.
json snapfit_verify(const std::string& replay);
std::string replace_once(std::string text, const std::string& from, const std::string& to);
std::string read_file(const std::string& path);

}  // namespace hall_test
