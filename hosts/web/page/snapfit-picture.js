// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The PC's picture on the page's canvas: the program hands over 320x200 RGBA pictures with the
// box that changed, and each animation frame draws what changed since the last.
import { $ } from './snapfit-ui.js';
import { wakeHost } from './snapfit-wake.js';

export const source = document.createElement('canvas');  // the PC's 320x200, exactly
source.width = 320;
source.height = 200;
source.id = 'pc-screen';
const sourceContext = source.getContext('2d');
const image = sourceContext.createImageData(320, 200);
let framePending = false;
let changed = null;  // the box of the picture not drawn yet
let frameWake = false;  // the host waits for this frame to give the page its next picture
let caption = false;
let afterLayout = () => {};
export const frames = { drawn: 0 };

// The picture at 4:3, as large as the room allows; its height a whole multiple of 200 lines
// where that keeps most of the size (the window host's rule), but on a touch screen, whose
// small screen needs every line and whose fine pixels hide the scaling.
function pictureSize(w, h, whole) {
  let ph = Math.min(h, Math.floor((w * 3) / 4));
  if (whole && ph >= 200) {
    const whole = Math.floor(ph / 200) * 200;
    if (whole >= 0.85 * ph) ph = whole;
  }
  ph = Math.max(ph, 1);
  return { w: Math.max(1, Math.round((ph * 4) / 3)), h: ph };
}

function draw(box) {
  const screen = $('screen');
  const f = screen.width / 320;
  const c = screen.getContext('2d');
  c.imageSmoothingEnabled = false;
  c.drawImage(source, box.x, box.y, box.w, box.h, box.x * f, box.y * f, box.w * f, box.h * f);
}

// Sharp: nearest-neighbour to a whole multiple of the PC's pixels on the canvas, which the
// page's compositor scales smoothly to the size on screen. The sizes follow every resize, zoom
// and pixel-ratio change, even when the canvas stays; a frame draws only what changed, so the
// compositor too takes up only that.
export function layout() {
  const screen = $('screen');
  const ratio = window.devicePixelRatio || 1;
  // The room the touch controls leave; its exact size, as it may end in a fraction.
  const room = $('view').getBoundingClientRect();
  const whole = !document.body.classList.contains('touch');
  const size = pictureSize(Math.floor(room.width * ratio), Math.floor(room.height * ratio), whole);
  const factor = Math.min(8, Math.max(1, Math.ceil(size.h / 200)));
  if (screen.height !== 200 * factor) {
    screen.width = 320 * factor;
    screen.height = 200 * factor;
  }
  const cssW = size.w / ratio + 'px', cssH = size.h / ratio + 'px';
  if (screen.style.width !== cssW || screen.style.height !== cssH) {
    screen.style.width = cssW;
    screen.style.height = cssH;
  }
  afterLayout(screen);
  draw({ x: 0, y: 0, w: 320, h: 200 });
  $('picture').classList.add('laid-out');
}

function drawFrame() {
  framePending = false;
  if ($('caption').hidden !== !caption) $('caption').hidden = !caption;
  if (changed) {
    sourceContext.putImageData(image, 0, 0, changed.x, changed.y, changed.w, changed.h);
    draw(changed);
    changed = null;
  }
  frames.drawn++;
  if (frameWake) {
    frameWake = false;
    wakeHost(false);
  }
}

// box: the part of the picture that differs from the last one (it may be empty).
export function present(pixels, showCaption, box) {
  image.data.set(pixels);
  caption = showCaption;
  if (box.w > 0 && box.h > 0) {
    if (changed) {
      const x = Math.min(changed.x, box.x), y = Math.min(changed.y, box.y);
      box = {
        x, y, w: Math.max(changed.x + changed.w, box.x + box.w) - x, h: Math.max(changed.y + changed.h, box.y + box.h) - y,
      };
    }
    changed = box;
  }
  if (!framePending) {
    framePending = true;
    requestAnimationFrame(drawFrame);
  }
}

// Whether the page can take a new picture; when not, the frame that draws the last wakes the host.
export function frameWanted() {
  if (framePending) frameWake = true;
  return !framePending;
}

export const pending = () => framePending;
export const picture = () => image.data;

// A zoom or a move to another screen changes the pixel ratio, not always the window's size.
function followPixelRatio() {
  const ratio = window.devicePixelRatio || 1;
  matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => {
    layout();
    followPixelRatio();
  }, { once: true });
}

// laidOut(screen): told after each layout, for what lies over the picture.
export function listen(laidOut) {
  afterLayout = laidOut;
  $('stage').appendChild(source);
  window.addEventListener('resize', layout);
  // The room for the picture changes without a resize too: the bar wraps, the controls come and go.
  if (window.ResizeObserver) new ResizeObserver(() => layout()).observe($('view'));
  document.addEventListener('fullscreenchange', layout);
  followPixelRatio();
  layout();
}
