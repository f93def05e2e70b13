// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
#include "hosts/web/web_storage.h"

#include <emscripten.h>

extern "C" {
// The page's side (library_snapfit.js): each call starts the work; the done call says when it
// is over. The program waits with short sleeps, which hand the browser its turn.
void snapfit_storage_lock(const char* name);
void snapfit_storage_unlock(const char* name);
int snapfit_storage_done();
void snapfit_result_waits(int on);
}

namespace host {

namespace {
void wait_for_page() {
    while (snapfit_storage_done() == 0) emscripten_sleep(2);
}
}  // namespace

void WebStorage::file_locked(const std::string& name) {
    if (!held_.empty()) file_unlocked(held_);
    snapfit_storage_lock(name.c_str());
    wait_for_page();
    held_ = name;
}

void WebStorage::file_unlocked(const std::string& name) {
    if (held_ != name) return;
    held_.clear();
    snapfit_storage_unlock(name.c_str());
    wait_for_page();
    // The game locks only its score table, once for each score of the result: the last save
    // ends the wait. Should one not come, the next keyboard read ends it.
    if (!result_waits_) return;
    saved_ = true;
    if (saves_due_ > 0 && --saves_due_ == 0) result_waits(false);
}

void WebStorage::program_ended() {
    if (!held_.empty()) file_unlocked(held_);
    reports_seen_ = 0;
    result_waits(false);
}

void WebStorage::watch_results(const pc::Machine& m) {
    if (m.scores_due_reports() != reports_seen_) {
        reports_seen_ = m.scores_due_reports();
        saved_ = false;
        saves_due_ = m.scores_due();
        result_waits(saves_due_ > 0);
    } else if (saved_) {
        // Every score of the result is saved by the first keyboard read after the file was.
        saves_due_ = 0;
        saved_ = false;
        result_waits(false);
    }
}

void WebStorage::result_waits(bool on) {
    if (on == result_waits_) return;
    result_waits_ = on;
    snapfit_result_waits(on ? 1 : 0);
}

}  // namespace host
