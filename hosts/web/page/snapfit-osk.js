// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The on-screen keyboard as the program draws it: a 320x200 layer, transparent where it covers
// nothing. The page shows it over the picture, or, on a phone held upright, in the room below
// the picture with keys a thumb can hit; either way a tap goes to the program as a point of the
// layer, and the program knows where its keys are. Shut, it covers nothing (a notice of the
// program's aside): the page's own keyboard buttons open it, and the board stays uncovered.
import { pointer } from './snapfit-flags.js';
import { $ } from './snapfit-ui.js';

const thumb = 44;  // CSS pixels: a key a thumb can hit
let layer = null;
let keys = null;  // the keyboard below the picture
let image = null;
let pending = false;
let open = false;
let area = null;  // where the keyboard stands on the layer, while open: { x, y, w, h }
let hooks = null;  // { running, touched, tap }

// Below the picture: on a touch screen held upright, when the keyboard is open.
const below = () => open && area !== null && document.body.classList.contains('touch') &&
  matchMedia('(orientation: portrait)').matches;

function draw() {
  pending = false;
  const c = layer.getContext('2d');
  const under = below();
  // Over the picture: everything but a keyboard that stands below it.
  c.putImageData(image, 0, 0);
  if (under) {
    c.clearRect(area.x, area.y, area.w, area.h);
    if (keys.width !== area.w || keys.height !== area.h) {
      keys.width = area.w;
      keys.height = area.h;
    }
    keys.getContext('2d').putImageData(image, -area.x, -area.y, area.x, area.y, area.w, area.h);
    fitBelow();
  }
}

// box: where the keyboard stands on the layer, or null while it is shut.
export function present(pixels, box) {
  image.data.set(pixels);
  const was = below();
  open = box !== null;
  area = box;
  layer.dataset.open = open ? 'yes' : 'no';
  // The room below the picture changes hands at once: the controls make way for the keys.
  if (below() !== was) {
    document.body.classList.toggle('keys-below', below());
    hooks.layoutChanged();
  } else if (below()) {
    // The row and the whole keyboard differ in height: a tap finds its key from this picture on.
    fitBelow();
  }
  if (!pending) {
    pending = true;
    requestAnimationFrame(draw);
  }
}

// The keyboard below the picture: the width of the room, its rows a thumb high where the room
// below the picture allows.
function fitBelow() {
  const view = $('view').getBoundingClientRect();
  const picture = $('screen').getBoundingClientRect();
  const room = Math.max(0, view.bottom - picture.bottom - 8);
  const rows = area.h / 15;  // the program's keys are 15 lines high
  const w = Math.floor(view.width - 8);
  const h = Math.floor(Math.min(room, Math.max((w * area.h) / area.w, rows * thumb + 8)));
  if (keys.style.width !== w + 'px') keys.style.width = w + 'px';
  if (keys.style.height !== h + 'px') keys.style.height = h + 'px';
}

// The layer lies exactly over the picture, whatever size the picture has.
export function fit(screen) {
  if (layer.style.width !== screen.style.width) layer.style.width = screen.style.width;
  if (layer.style.height !== screen.style.height) layer.style.height = screen.style.height;
  if (below()) fitBelow();
}

// The layer's point (x, y) of the picture, and where it stands on the page.
function mapping() {
  if (below()) return { box: keys.getBoundingClientRect(), part: area };
  return { box: layer.getBoundingClientRect(), part: { x: 0, y: 0, w: 320, h: 200 } };
}

export function pointOnPage(x, y) {
  const { box, part } = mapping();
  return { x: box.left + ((x - part.x) * box.width) / part.w, y: box.top + ((y - part.y) * box.height) / part.h };
}

function onTap(e) {
  if (!hooks.running()) return;
  const { box, part } = mapping();
  if (box.width <= 0 || box.height <= 0) return;
  const x = part.x + Math.floor(((e.clientX - box.left) * part.w) / box.width);
  const y = part.y + Math.floor(((e.clientY - box.top) * part.h) / box.height);
  if (x < part.x || y < part.y || x >= part.x + part.w || y >= part.y + part.h) return;
  if (e.pointerType === 'touch') hooks.touched();
  hooks.tap(pointer.tap, x, y);
}

// The session is over: its keyboard goes with it.
export function sessionEnded() {
  open = false;
  area = null;
  layer.getContext('2d').clearRect(0, 0, 320, 200);
  layer.dataset.open = 'no';
  document.body.classList.remove('keys-below');
}

// sessionHooks: { running, touched, tap(kind, x, y), layoutChanged }.
export function listen(sessionHooks) {
  hooks = sessionHooks;
  layer = $('keyboard');
  keys = $('keys');
  layer.width = 320;
  layer.height = 200;
  image = layer.getContext('2d').createImageData(320, 200);
  layer.addEventListener('pointerdown', onTap);
  keys.addEventListener('pointerdown', onTap);
  matchMedia('(orientation: portrait)').addEventListener('change', () => {
    document.body.classList.toggle('keys-below', below());
    hooks.layoutChanged();
    if (!pending) {
      pending = true;
      requestAnimationFrame(draw);
    }
  });
}
