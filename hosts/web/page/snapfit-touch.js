// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page without a keyboard: the on-screen keyboard's layer over the picture (the program
// draws it; a tap on it goes to the program, which knows where its keys are), and the touch
// controls beside or below the picture: a d-pad (the arrows), Drop (Space), Enter and the
// keyboard's button. Every finger is followed on its own, so steering and dropping go together.
// The controls show on a touch screen, hide when a keyboard key or the pad is used, and come
// back at the next touch.
import { keyEvent, pointer } from './snapfit-flags.js';
import { $ } from './snapfit-ui.js';
import { wakeHost } from './snapfit-wake.js';

const events = [];  // for snapfit_take_pointer
const held = new Map();  // pointerId -> the code its control holds down
let layer = null;
let layerImage = null;
let layerPending = false;
let hooks = null;  // from the session: { running, ready, begin, layoutChanged }

function queue(kind, x = 0, y = 0) {
  if (events.length < 64) events.push({ kind, x, y });
  // The program, if asleep, sees the tap at once.
  wakeHost();
}

// --- the keyboard's layer ------------------------------------------------------------------
export function present(pixels, open) {
  layerImage.data.set(pixels);
  layer.dataset.open = open ? 'yes' : 'no';
  if (!layerPending) {
    layerPending = true;
    requestAnimationFrame(() => {
      layerPending = false;
      layer.getContext('2d').putImageData(layerImage, 0, 0);
    });
  }
}

// The layer lies exactly over the picture, whatever size the picture has.
export function fit(screen) {
  if (layer.style.width !== screen.style.width) layer.style.width = screen.style.width;
  if (layer.style.height !== screen.style.height) layer.style.height = screen.style.height;
}

function onLayer(e) {
  if (!hooks.running()) return;
  const r = layer.getBoundingClientRect();
  if (r.width <= 0 || r.height <= 0) return;
  const x = Math.floor(((e.clientX - r.left) * 320) / r.width);
  const y = Math.floor(((e.clientY - r.top) * 200) / r.height);
  if (x < 0 || y < 0 || x >= 320 || y >= 200) return;
  if (e.pointerType === 'touch') show(true);
  queue(pointer.tap, x, y);
}

// The touch controls' keys go to the program as the keyboard's do, marked as touch.
let sendKey = () => {};
function key(down, control) {
  sendKey((down ? keyEvent.down : keyEvent.up) | keyEvent.touch, control.dataset.code, control.dataset.key);
}

// --- the controls --------------------------------------------------------------------------
function show(on) {
  document.body.classList.toggle('touch', on);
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
}

function release(e) {
  const control = held.get(e.pointerId);
  if (!control) return;
  held.delete(e.pointerId);
  if (![...held.values()].includes(control)) control.classList.remove('held');
  key(false, control);
}

// The page lost the focus or the session ended: no finger holds anything any more.
export function releaseAll() {
  for (const control of held.values()) control.classList.remove('held');
  held.clear();
}

// The session is over: its keyboard goes with it.
export function sessionEnded() {
  releaseAll();
  events.length = 0;
  layer.getContext('2d').clearRect(0, 0, 320, 200);
  layer.dataset.open = 'no';
}

// pageHooks: { running, ready, begin, layoutChanged, key(flags, code, key) }.
export function listen(pageHooks) {
  hooks = pageHooks;
  sendKey = pageHooks.key;
  layer = $('keyboard');
  layer.width = 320;
  layer.height = 200;
  layerImage = layer.getContext('2d').createImageData(320, 200);
  layer.addEventListener('pointerdown', onLayer);
  for (const control of document.querySelectorAll('.controls [data-code]')) {
    control.addEventListener('pointerdown', press);
    control.addEventListener('pointerup', release);
    control.addEventListener('pointercancel', release);
    control.addEventListener('lostpointercapture', release);
    control.addEventListener('click', (e) => e.stopPropagation());
    control.addEventListener('contextmenu', (e) => e.preventDefault());
  }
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
