// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The program (snapfit.js and snapfit.wasm): loaded once, handed the page's side of the host,
// and called from the page. Its exported C functions of strings (the page's checks, the replays'
// places) are called at once and answer with a string; ccall would not do: while the program
// sleeps (a session waits so, and a session that has ended too) it hands back a promise that
// settles only when the program next wakes.

export let program = null;  // the loaded program, once it is ready
export let FS = null;       // its file system

// host: what hosts/web/library_snapfit.js calls. Resolves once the program is ready; rejects
// with the reason when it cannot be loaded.
export async function load(host, settings) {
  const { default: create } = await import('./snapfit.js');
  const ready = await create({ noInitialRun: true, snapfitHost: host, ...settings });
  program = ready;
  FS = ready.FS;
  return ready;
}

export function call(name, ...args) {
  const top = program.stackSave();
  try {
    const pointers = args.map((s) => {
      const size = s.length * 4 + 1;
      const p = program.stackAlloc(size);
      program.stringToUTF8(s, p, size);
      return p;
    });
    return program.UTF8ToString(program['_' + name](...pointers));
  } finally {
    program.stackRestore(top);
  }
}

export function exists(path) {
  try {
    FS.stat(path);
    return true;
  } catch (e) {
    return false;
  }
}
