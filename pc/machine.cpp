// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The machine as a whole: its construction, program exit and close requests, and the one instance.
#include "pc/machine.h"

#include <unistd.h>

#include <memory>

namespace pc {

Machine::Machine() {
    set_costs(default_costs);
    refresh_next_tick();
}

Machine::~Machine() {
    for (FileSlot& f : files_) release_slot(f);
}

// --- ending ----------------------------------------------------------------------------

void Machine::dos_exit(int status) {
    throw ProgramExit{status};
}

void Machine::service_close_request() {
    if (host_ != nullptr) host_->program_waits(*this);
    if (!close_requested() || quitting_) return;
    quitting_ = true;
    quit_by_user_ = true;
    if (quit_routine_ != nullptr) quit_routine_();
    dos_exit(0);
}

void Machine::run_quit_routine() {
    quitting_ = true;
    quit_by_user_ = true;
    if (quit_routine_ != nullptr) quit_routine_();
    dos_exit(0);
}

// --- the one instance ------------------------------------------------------------------

namespace {
std::unique_ptr<Machine>& instance() {
    static std::unique_ptr<Machine> m = std::make_unique<Machine>();
    return m;
}
}  // namespace

void Machine::report_match(MatchReport report) {
    match_reports_.push_back(std::move(report));
}

void Machine::report_scores_due(int scores) {
    scores_due_ = scores;
    ++scores_due_reports_;
}

Machine& machine() {
    return *instance();
}

void reset_machine() {
    instance() = std::make_unique<Machine>();
}

}  // namespace pc
