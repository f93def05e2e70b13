// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's side of hosts/web/browser.h (and web_storage.cpp, web_replays.cpp), linked into
// snapfit.js. Each function hands over to the host the page gave the program when it loaded it
// (Module.snapfitHost, from page/snapfit-main.js), whose modules own the canvas, the sound, the
// events, the storage and the replays.
mergeInto(LibraryManager.library, {
  // The host's sleep: its whole stack unwinds to the browser until the time is up, or until
  // input comes that the program should see at once (then it returns 1).
  snapfit_wait: function (ms) {
    return Asyncify.handleSleep((wakeUp) => Module.snapfitHost.wait(ms, wakeUp));
  },
  snapfit_page_hidden: function () {
    return Module.snapfitHost.pageHidden() ? 1 : 0;
  },
  snapfit_frame_wanted: function () {
    return Module.snapfitHost.frameWanted() ? 1 : 0;
  },
  snapfit_present: function (rgba, caption, x, y, w, h) {
    Module.snapfitHost.present(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), caption !== 0, { x, y, w, h });
  },
  snapfit_present_keyboard: function (rgba, x, y, w, h) {
    Module.snapfitHost.presentKeyboard(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), w > 0 ? { x, y, w, h } : null);
  },
  snapfit_take_pointer: function (xy) {
    const e = Module.snapfitHost.takePointer();
    if (!e) return 0;
    HEAP16[xy >> 1] = e.x;
    HEAP16[(xy >> 1) + 1] = e.y;
    return e.kind;
  },
  snapfit_take_key: function (code, codeSize, key, keySize) {
    const e = Module.snapfitHost.takeKey();
    if (!e) return 0;
    stringToUTF8(e.code, code, codeSize);
    stringToUTF8(e.key, key, keySize);
    return e.flags;
  },
  snapfit_read_gamepad: function (axes) {
    const pad = Module.snapfitHost.gamepad();
    if (!pad) return -1;
    HEAP16[axes >> 1] = pad.x;
    HEAP16[(axes >> 1) + 1] = pad.y;
    return pad.buttons;
  },
  snapfit_audio_clock: function (contextS, pageMs) {
    const clock = Module.snapfitHost.audioClock();
    if (!clock) return 0;
    HEAPF64[contextS >> 3] = clock.context;
    HEAPF64[pageMs >> 3] = clock.page;
    return 1;
  },
  snapfit_audio_post: function (frame, samples, count) {
    Module.snapfitHost.audioPost(frame, HEAP16.subarray(samples >> 1, (samples >> 1) + count));
  },
  snapfit_storage_lock: function (name) {
    Module.snapfitHost.storageLock(UTF8ToString(name));
  },
  snapfit_storage_unlock: function (name) {
    Module.snapfitHost.storageUnlock(UTF8ToString(name));
  },
  snapfit_storage_done: function () {
    return Module.snapfitHost.storageDone() ? 1 : 0;
  },
  snapfit_replay_made: function (path) {
    Module.snapfitHost.replayMade(UTF8ToString(path));
  },
  snapfit_replays_done: function () {
    return Module.snapfitHost.replaysDone() ? 1 : 0;
  },
  snapfit_watch_file: function (path, size) {
    const file = Module.snapfitHost.takeWatch();
    if (!file) return 0;
    stringToUTF8(file, path, size);
    return 1;
  },
  snapfit_result_waits: function (on) {
    Module.snapfitHost.resultWaits(on);
  },
  snapfit_session_ended: function (status) {
    Module.snapfitHost.sessionEnded(status);
  },
  snapfit_tell_player: function (text) {
    Module.snapfitHost.tellPlayer(UTF8ToString(text));
  },
  snapfit_new_session_wanted: function () {
    return Module.snapfitHost.newSessionWanted() ? 1 : 0;
  },
});
