// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page without a keyboard: the touch controls beside or below the picture, a d-pad (the
// arrows), Drop (Space), Enter and the on-screen keyboard's button, and the page's taps and
// clicks for the program (snapfit_take_pointer). Every finger is followed on its own, so
// steering and dropping go together, and two arrows held move the piece both ways. The
// controls show on a touch screen, hide when a keyboard key or the pad is used, and come back
// at the next touch; a phone on its side keeps the bar's buttons behind a Menu button, so that
// the picture has the whole height.
import { keyEvent, pointer, touch } from './snapfit-flags.js';
import * as osk from './snapfit-osk.js';
import { $ } from './snapfit-ui.js';
import { wakeHost } from './snapfit-wake.js';

const events = [];  // for snapfit_take_pointer
const held = new Map();  // pointerId -> the control it holds down
const arrows = [];  // the arrows held, oldest first
let alternation = 0;
let hooks = null;  // from the session: { running, ready, begin, layoutChanged, key }

function queue(kind, x = 0, y = 0) {
  if (events.length < 64) events.push({ kind, x, y });
  // The program, if asleep, sees the tap at once.
  wakeHost();
}

// The touch controls' keys go to the program as the keyboard's do, marked as touch.
function key(down, control) {
  hooks.key((down ? keyEvent.down : keyEvent.up) | keyEvent.touch, control.dataset.code, control.dataset.key);
}

// The PC repeats only the last key pressed: with two arrows held, each is pressed in turn at
// the keyboard's repeat rate, as a player tapping both would.
function alternate() {
  clearInterval(alternation);
  alternation = 0;
  if (arrows.length < 2) return;
  let next = 0;
  alternation = setInterval(() => {
    key(true, arrows[next % arrows.length]);
    next++;
  }, touch.alternateMs);
}

function show(on) {
  document.body.classList.toggle('touch', on);
  if (!on) document.body.classList.remove('menu-open');
  if (hooks) hooks.layoutChanged();
}

function press(e) {
  const control = e.currentTarget;
  // The picture keeps the focus (and so the keyboard's keys), and no finger scrolls or zooms.
  e.preventDefault();
  show(true);
  if (hooks.ready()) {
    hooks.begin('pointer');
    return;
  }
  if (!hooks.running()) return;
  if (control.dataset.code === 'keyboard') {
    queue(pointer.keyboardButton);
    return;
  }
  if (held.has(e.pointerId)) return;
  control.setPointerCapture(e.pointerId);
  held.set(e.pointerId, control);
  control.classList.add('held');
  queue(pointer.used);
  key(true, control);
  if (control.dataset.code.startsWith('Arrow') && !arrows.includes(control)) {
    arrows.push(control);
    alternate();
  }
}

function release(e) {
  const control = held.get(e.pointerId);
  if (!control) return;
  held.delete(e.pointerId);
  if ([...held.values()].includes(control)) return;
  control.classList.remove('held');
  if (arrows.includes(control)) {
    arrows.splice(arrows.indexOf(control), 1);
    alternate();
  }
  key(false, control);
}

// The page lost the focus or the session ended: no finger holds anything any more.
export function releaseAll() {
  for (const control of held.values()) control.classList.remove('held');
  held.clear();
  arrows.length = 0;
  alternate();
}

export function sessionEnded() {
  releaseAll();
  events.length = 0;
  osk.sessionEnded();
}

// pageHooks: { running, ready, begin, layoutChanged, key(flags, code, key) }.
export function listen(pageHooks) {
  hooks = pageHooks;
  osk.listen({ running: hooks.running, touched: () => show(true), tap: queue, layoutChanged: hooks.layoutChanged });
  for (const control of document.querySelectorAll('.controls [data-code]')) {
    control.addEventListener('pointerdown', press);
    control.addEventListener('pointerup', release);
    control.addEventListener('pointercancel', release);
    control.addEventListener('lostpointercapture', release);
    control.addEventListener('click', (e) => e.stopPropagation());
    control.addEventListener('contextmenu', (e) => e.preventDefault());
  }
  // The bar's keyboard button, for a mouse: the keyboard shut draws nothing over the board.
  $('keyboard-button').addEventListener('click', (e) => {
    e.stopPropagation();
    if (hooks.running()) queue(pointer.keyboardButton);
  });
  $('menu').addEventListener('click', (e) => {
    e.stopPropagation();
    document.body.classList.toggle('menu-open');
    $('menu').classList.remove('unread');
  });
  // A touch anywhere brings the controls back; a touch screen shows them from the start.
  window.addEventListener('pointerdown', (e) => {
    if (e.pointerType === 'touch') show(true);
  }, { capture: true });
  show(matchMedia('(pointer: coarse)').matches);
}

export const takePointer = () => events.shift();
// The player started the session with a tap or a click: no keyboard in hand.
export const pointerUsed = () => queue(pointer.used);
// A keyboard key or the pad was used: the controls make room for the picture.
export function hide() {
  if (document.body.classList.contains('touch')) show(false);
}
export const shown = () => document.body.classList.contains('touch');
