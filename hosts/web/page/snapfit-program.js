// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Calls into the program (snapfit.js) from the page: its exported C functions of strings, the
// page's checks and the replays' places, called at once and answering with a string. ccall would
// not do: while the program sleeps (a session waits so, and a session that has ended too) it
// hands back a promise that settles only when the program next wakes.
'use strict';

const SnapfitProgram = (() => {
  function call(name, ...args) {
    const top = Module.stackSave();
    try {
      const pointers = args.map((s) => {
        const size = s.length * 4 + 1;
        const p = Module.stackAlloc(size);
        Module.stringToUTF8(s, p, size);
        return p;
      });
      return Module.UTF8ToString(Module['_' + name](...pointers));
    } finally {
      Module.stackRestore(top);
    }
  }

  return { call };
})();
