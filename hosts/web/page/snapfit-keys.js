// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The keyboard's keys for the program, and the focus: keys reach the program only while its
// picture has the focus, and the PC stands still while the page cannot be seen or (unless
// ?no-pause) has lost the focus.
import { keyEvent } from './snapfit-flags.js';
import { $ } from './snapfit-ui.js';
import { wakeHost } from './snapfit-wake.js';

const keys = [];
// Keys whose browser actions (scrolling, going back, help, find) would get in the game's way
// while it has the focus. Tab is not among them: the game does not read it, so it moves the
// focus on to the page's buttons.
const gameKeys = new Set([
  'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Backspace', 'Enter', 'NumpadEnter',
  'F1', 'F2', 'F3', 'F10', 'Home', 'End', 'PageUp', 'PageDown', 'Slash', 'Quote', 'Escape',
]);
const held = new Set();  // the codes that went to the program down, and not up yet
let hooks = null;  // from the session: { state, begin, fullscreen, keyUsed, released }
let focused = true;
let pauseOnBlur = true;

export function queueKey(flags, code, key) {
  if (keys.length < 64) keys.push({ flags, code, key });
  wakeHost();
}

export const takeKey = () => keys.shift();

// The programs read no Ctrl, Alt or Meta combination: those belong to the browser (zoom,
// bookmarks, tabs). AltGr typing a character is typing, not a combination.
function browsersKey(e) {
  const altGr = e.getModifierState && e.getModifierState('AltGraph') && e.key.length === 1;
  return (e.ctrlKey || e.altKey || e.metaKey) && !altGr;
}

function onKey(e, down) {
  const state = hooks.state();
  if (state === 'ready') {
    // The first key starts the session (and the sound); the program never sees it. Tab, the
    // browser's combinations and a key on a focused link keep their own work.
    if (down && e.code !== 'Tab' && !browsersKey(e) && !(e.target instanceof HTMLAnchorElement)) {
      e.preventDefault();
      hooks.begin('key');
    }
    return;
  }
  if (state !== 'running') return;
  if (down && (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')))) {
    e.preventDefault();
    if (!e.repeat) hooks.fullscreen();
    return;
  }
  // Keys reach the program only while its picture has the focus.
  if (document.activeElement !== $('screen')) return;
  if (down && (e.code === 'Tab' || browsersKey(e))) return;
  if (!down && !held.has(e.code)) return;
  const typed = e.key.length === 1;
  if (gameKeys.has(e.code) || typed) e.preventDefault();
  // The PC repeats a held key itself.
  if (e.repeat) return;
  if (down) held.add(e.code);
  else held.delete(e.code);
  let flags = down ? keyEvent.down : keyEvent.up;
  if (e.shiftKey) flags |= keyEvent.shift;
  if (e.getModifierState && e.getModifierState('CapsLock')) flags |= keyEvent.capsLock;
  if (e.getModifierState && e.getModifierState('NumLock')) flags |= keyEvent.numLock;
  if (down) hooks.keyUsed();
  queueKey(flags, e.code, e.key);
}

// Nothing is held any more: the page lost the focus, or the session ended.
export function releaseAll() {
  held.clear();
  hooks.released();
  queueKey(keyEvent.releaseAll, '', '');
}

// The session is over: what it had not read yet goes with it.
export function forget() {
  keys.length = 0;
  held.clear();
}

export function standsStill() {
  const still = document.hidden || (pauseOnBlur && !focused);
  // Written only when it changes: any write, even of the same value, costs the page a frame.
  const hide = !still || hooks.state() !== 'running';
  if ($('paused').hidden !== hide) $('paused').hidden = hide;
  return still;
}

export function pauseWithoutFocus(on) {
  pauseOnBlur = on;
}

export function focusPicture() {
  focused = true;
  $('screen').focus();
}

export function listen(sessionHooks) {
  hooks = sessionHooks;
  window.addEventListener('keydown', (e) => onKey(e, true));
  window.addEventListener('keyup', (e) => onKey(e, false));
  window.addEventListener('blur', () => {
    focused = false;
    releaseAll();
  });
  window.addEventListener('focus', () => {
    focused = true;
    wakeHost();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) releaseAll();
    wakeHost();
  });
  $('screen').addEventListener('blur', releaseAll);
}
