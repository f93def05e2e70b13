// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The browser tests' hooks into the page's program, linked only into the tests' page
// (build-web/page-test): the session held at exact times, its pace figures, and where the
// on-screen keyboard's keys stand.
#include <emscripten.h>

#include <cstdint>
#include <string_view>

#include "entry/page_session.h"
#include "hosts/core/host_timings.h"
#include "hosts/core/onscreen_keyboard.h"
#include "hosts/web/web_keyboard.h"

namespace {
const host::OnscreenKeyboard* keyboard() {
    const host::WebKeyboard* k = host::WebKeyboard::running();
    return k != nullptr ? &k->model() : nullptr;
}
}  // namespace

extern "C" {
EMSCRIPTEN_KEEPALIVE double snapfit_pace_virtual_s() {
    return entry::page_host() != nullptr ? entry::page_host()->in_step_virtual_s() : 0.0;
}
EMSCRIPTEN_KEEPALIVE double snapfit_pace_real_s() {
    return entry::page_host() != nullptr ? entry::page_host()->in_step_real_s() : 0.0;
}
EMSCRIPTEN_KEEPALIVE double snapfit_pace_resyncs() {
    return entry::page_host() != nullptr ? static_cast<double>(entry::page_host()->resyncs()) : 0.0;
}
EMSCRIPTEN_KEEPALIVE void snapfit_hold_at(double ms) {
    entry::hold_page_at(ms);
}
EMSCRIPTEN_KEEPALIVE int snapfit_holding() {
    return entry::page_host() != nullptr && entry::page_host()->holding() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double snapfit_virtual_ms() {
    if (entry::page_host() == nullptr) return 0.0;
    const uint64_t whole_ms = entry::page_host()->session_ns() / host::ns_per_ms;
    return static_cast<double>(whole_ms);
}

EMSCRIPTEN_KEEPALIVE int snapfit_osk_open() {
    return keyboard() != nullptr && keyboard()->is_open() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE int snapfit_osk_highlighted() {
    return keyboard() != nullptr ? static_cast<int>(keyboard()->highlighted()) : -1;
}
// Whether the keyboard shows as its one row, where nothing is typed.
EMSCRIPTEN_KEEPALIVE int snapfit_osk_row() {
    return keyboard() != nullptr && keyboard()->is_row() ? 1 : 0;
}
// The keys it shows: the whole keyboard's, or the row's.
EMSCRIPTEN_KEEPALIVE int snapfit_osk_count() {
    return keyboard() != nullptr ? static_cast<int>(keyboard()->shown_keys().size()) : 0;
}
// Character n of the label of key i of those it shows, 0 past its end (a call by name would
// wait for a sleeping program).
EMSCRIPTEN_KEEPALIVE int snapfit_osk_label(int i, int n) {
    if (keyboard() == nullptr) return 0;
    const auto keys = keyboard()->shown_keys();
    if (i < 0 || static_cast<size_t>(i) >= keys.size() || n < 0) return 0;
    const std::string_view label = keys[static_cast<size_t>(i)].label;
    return static_cast<size_t>(n) < label.size() ? static_cast<unsigned char>(label[static_cast<size_t>(n)])
                                                 : 0;
}
// Key i's rectangle on the picture while the keyboard is open: part 0 x, 1 y, 2 w, 3 h.
EMSCRIPTEN_KEEPALIVE int snapfit_osk_rect(int i, int part) {
    if (keyboard() == nullptr || i < 0 || static_cast<size_t>(i) >= keyboard()->shown_keys().size())
        return -1;
    const host::OskRect r = keyboard()->key_rect(static_cast<size_t>(i));
    const int parts[] = {r.x, r.y, r.w, r.h};
    return part >= 0 && part < 4 ? parts[part] : -1;
}
}
