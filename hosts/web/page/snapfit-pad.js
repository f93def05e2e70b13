// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The first gamepad, read when the host asks (a pad sends no events for its buttons). At the
// start prompt a pad's button starts the page too; the buttons held then reach the program
// only once let go, as the first key never reaches it.
import { padButton } from './snapfit-flags.js';
import { wakeHost } from './snapfit-wake.js';

let connected = 0;
let unseen = 0;  // the buttons that started the page, until they are let go
let used = () => {};

// The standard layout's buttons as the host's bits.
const standard = [[14, padButton.left], [15, padButton.right], [12, padButton.up], [13, padButton.down],
  [9, padButton.start], [8, padButton.back], [2, padButton.x]];

function read() {
  if (connected === 0 || !navigator.getGamepads) return null;
  for (const p of navigator.getGamepads()) {
    if (!p || !p.connected) continue;
    const held = (i) => !!(p.buttons[i] && p.buttons[i].pressed);
    const axis = (v) => Math.max(-32768, Math.min(32767, Math.round((v || 0) * 32767)));
    let buttons = 0;
    if (held(0)) buttons |= padButton.a;
    if (held(1)) buttons |= padButton.b;
    if (p.mapping === 'standard') for (const [i, bit] of standard) if (held(i)) buttons |= bit;
    return { x: axis(p.axes[0]), y: axis(p.axes[1]), buttons };
  }
  return null;
}

// For the host: { x, y, buttons }, or null without a pad.
export function gamepad() {
  const pad = read();
  if (!pad) return null;
  unseen &= pad.buttons;
  pad.buttons &= ~unseen;
  if (pad.buttons !== 0 || Math.abs(pad.x) > 16384 || Math.abs(pad.y) > 16384) used();
  return pad;
}

// Looks at the pad every frame while ready() holds; a button pressed calls start().
function watchForStart(ready, start) {
  const look = () => {
    if (!ready()) return;
    const pad = read();
    if (pad && pad.buttons !== 0) {
      unseen = pad.buttons;
      start();
      return;
    }
    requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
}

// hooks: { used, ready, start }: the pad was used; whether the start prompt waits; start it.
export function listen(hooks) {
  used = hooks.used;
  window.addEventListener('gamepadconnected', () => {
    connected++;
    wakeHost();
    watchForStart(hooks.ready, hooks.start);
  });
  window.addEventListener('gamepaddisconnected', () => {
    connected = Math.max(0, connected - 1);
    wakeHost();
  });
}
