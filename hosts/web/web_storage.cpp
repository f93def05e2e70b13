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
}

void WebStorage::program_ended() {
    if (!held_.empty()) file_unlocked(held_);
}

}  // namespace host
