// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The game saves its score table only at the key after a result that scores; until then, and
// while a save is under way, closing or leaving the page would lose the score, so the page asks
// first.
import * as storage from './snapfit-storage.js';

let waits = false;

// From the host: whether a result the game will save stands on the screen.
export function resultWaits(on) {
  waits = on !== 0;
}

// A scratch copy (a replay) is never stored: leaving it loses nothing.
export const scoreAtStake = () => storage.sharing() && (waits || storage.holding());

export function listen() {
  window.addEventListener('beforeunload', (e) => {
    if (!scoreAtStake()) return;
    e.preventDefault();
    e.returnValue = '';
  });
}
