// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's side of hosts/web/browser.h (and web_storage.cpp, web_replays.cpp), linked into
// snapfit.js. Each function hands over to the page's own objects (page/snapfit-*.js), which own
// the canvas, the sound, the events, the storage and the replays.
mergeInto(LibraryManager.library, {
  // The host's sleep: its whole stack unwinds to the browser until the time is up, or until
  // input comes that the program should see at once (then it returns 1).
  snapfit_wait: function (ms) {
    return Asyncify.handleSleep((wakeUp) => SnapfitPage.wait(ms, wakeUp));
  },
  snapfit_page_hidden: function () {
    return SnapfitPage.standsStill() ? 1 : 0;
  },
  snapfit_frame_wanted: function () {
    return SnapfitPage.frameWanted() ? 1 : 0;
  },
  snapfit_present: function (rgba, caption, x, y, w, h) {
    SnapfitPage.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), caption !== 0, { x, y, w, h });
  },
  snapfit_present_keyboard: function (rgba, open) {
    SnapfitTouch.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), open !== 0);
  },
  snapfit_take_pointer: function (xy) {
    const e = SnapfitTouch.takePointer();
    if (!e) return 0;
    HEAP16[xy >> 1] = e.x;
    HEAP16[(xy >> 1) + 1] = e.y;
    return e.kind;
  },
  snapfit_take_key: function (code, codeSize, key, keySize) {
    const e = SnapfitPage.takeKey();
    if (!e) return 0;
    stringToUTF8(e.code, code, codeSize);
    stringToUTF8(e.key, key, keySize);
    return e.flags;
  },
  snapfit_read_gamepad: function (axes) {
    const pad = SnapfitPage.gamepad();
    if (!pad) return -1;
    HEAP16[axes >> 1] = pad.x;
    HEAP16[(axes >> 1) + 1] = pad.y;
    return pad.buttons;
  },
  snapfit_audio_clock: function (contextS, pageMs) {
    const clock = SnapfitPage.audioClock();
    if (!clock) return 0;
    HEAPF64[contextS >> 3] = clock.context;
    HEAPF64[pageMs >> 3] = clock.page;
    return 1;
  },
  snapfit_audio_post: function (frame, samples, count) {
    SnapfitPage.audioPost(frame, HEAP16.subarray(samples >> 1, (samples >> 1) + count));
  },
  snapfit_storage_lock: function (name) {
    SnapfitStorage.lock(UTF8ToString(name));
  },
  snapfit_storage_unlock: function (name) {
    SnapfitStorage.unlock(UTF8ToString(name));
  },
  snapfit_storage_done: function () {
    return SnapfitStorage.done() ? 1 : 0;
  },
  snapfit_replay_made: function (path) {
    SnapfitReplays.made(UTF8ToString(path));
  },
  snapfit_replays_done: function () {
    return SnapfitReplays.done() ? 1 : 0;
  },
  snapfit_watch_file: function (path, size) {
    const file = SnapfitReplays.takeWatch();
    if (!file) return 0;
    stringToUTF8(file, path, size);
    return 1;
  },
  snapfit_session_ended: function (status) {
    SnapfitPage.sessionEnded(status);
  },
  snapfit_tell_player: function (text) {
    SnapfitPage.tell(UTF8ToString(text));
  },
  snapfit_new_session_wanted: function () {
    return SnapfitPage.takeNewSession() ? 1 : 0;
  },
});
