// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page with no keyboard: a phone's touch screen in both orientations, and a gamepad alone.
// The on-screen keyboard is the program's (its keys' places come from the program), drawn on a
// layer of its own over the picture; the touch controls stand beside or below the picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  start, stop, open, browser, until, sleep, screenPixels, differingPixels, headlessSnap, waitForScreen, headlessTable, storedTable,
  scriptKeys, shots, root, level1, level2, served, pictureOfTheMoment, plugPad,
} from './harness.mjs';

before(start);
after(stop);

// Pat's level-2 game as a whole session, title first: the same game as level2-game.keys alone,
// so it saves the same score. Level 1 saves none, so the journey plays level 2.
const session = fs.readFileSync(path.join(root, 'docs/sessions/level2.keys'), 'utf8');
const sessionTicks = /^ticks (\d+)$/m.exec(session)[1];
// The session's game starts this much later than the game alone.
const titleMs = Number(scriptKeys(session).find(([, k]) => k === 'a')[0]) -
  Number(scriptKeys(level2).find(([, k]) => k === 'a')[0]);

const phones = {
  'portrait 390x844': { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: false },
  'portrait 360x640': { width: 360, height: 640, deviceScaleFactor: 2, hasTouch: true, isMobile: true, isLandscape: false },
  'landscape 844x390': { width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true, isLandscape: true },
};
// A key a thumb can hit: 44x44 CSS pixels, or as wide as ten keys side by side allow.
const thumb = 44;

const rect = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
});
const overlap = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
const centre = (r) => [(r.left + r.right) / 2, (r.top + r.bottom) / 2];

async function standAt(page, ms) {
  await page.evaluate((t) => Module._snapfit_hold_at(t), ms);
  await until(`the program at ${ms} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000, 5);
}
// The picture of the moment the program stands at.
async function pixelsNow(page) {
  await pictureOfTheMoment(page);
  return screenPixels(page);
}
const oskOpen = (page) => page.evaluate(() => Module._snapfit_osk_open() === 1);

// Where the on-screen keyboard's key stands on the page, as the program places it and the page
// shows it (over the picture, or below it).
async function oskKey(page, label) {
  return page.evaluate((l) => {
    const label = (i) => {
      let s = '';
      for (let n = 0, c; (c = Module._snapfit_osk_label(i, n)) !== 0; ++n) s += String.fromCharCode(c);
      return s;
    };
    let i = 0;
    while (label(i) !== '' && label(i) !== l) ++i;
    if (label(i) === '') return null;
    const [x, y, w, h] = [0, 1, 2, 3].map((p) => Module._snapfit_osk_rect(i, p));
    const from = SnapfitPage.keyboardPoint(x, y);
    const to = SnapfitPage.keyboardPoint(x + w, y + h);
    return { index: i, x: (from.x + to.x) / 2, y: (from.y + to.y) / 2, width: to.x - from.x, height: to.y - from.y };
  }, label);
}

// Every key of the open keyboard, measured on the page, and where the keyboard stands.
async function measureKeys(page, orientation) {
  const sizes = await page.evaluate(() => {
    const out = [];
    for (let i = 0; Module._snapfit_osk_label(i, 0) !== 0; ++i) {
      const [x, y, w, h] = [0, 1, 2, 3].map((p) => Module._snapfit_osk_rect(i, p));
      const from = SnapfitPage.keyboardPoint(x, y);
      const to = SnapfitPage.keyboardPoint(x + w, y + h);
      out.push({ i, w: to.x - from.x, h: to.y - from.y, top: from.y });
    }
    return out;
  });
  const { w } = await page.evaluate(() => ({ w: innerWidth }));
  const picture = await rect(page, '#screen');
  // Upright, the keys stand below the picture, a thumb high and as wide as ten in a row allow;
  // on its side they lie over the picture, which has the whole height, at its scale.
  const upright = orientation.startsWith('portrait');
  const least = upright ? { w: Math.min(thumb, Math.floor((w - 16) / 10)), h: thumb }
    : { w: thumb, h: (15 * picture.height) / 200 - 0.5 };
  for (const k of sizes) {
    assert.ok(k.h >= least.h && k.w >= least.w, `${orientation}: key ${k.i} is ${k.w.toFixed(1)}x${k.h.toFixed(1)} CSS px`);
  }
  if (upright) assert.ok(Math.min(...sizes.map((k) => k.top)) >= picture.bottom, `${orientation}: the keyboard is below the picture`);
  const key = sizes[0];
  console.log(`${orientation}: the on-screen keyboard's keys are ${key.w.toFixed(1)}x${key.h.toFixed(1)} CSS px`);
  return sizes;
}

async function tapKey(page, label) {
  const k = await oskKey(page, label);
  assert.ok(k, `the on-screen keyboard has "${label}"`);
  await page.touchscreen.tap(k.x, k.y);
}

// A key of the script, by touch: a character on the on-screen keyboard (a capital with caps),
// the others on the touch controls.
const controls = { Up: '#up', Down: '#down', Left: '#left', Right: '#right', Space: '#drop', Enter: '#enter' };
// Returns whether the keyboard was open by itself.
async function touchKey(page, ms, key) {
  if (key.length === 1) {
    const byItself = await oskOpen(page);
    if (!byItself) {
      // Typed ahead of its field (the title's "P" while the menu is still drawn): the keyboard's
      // button opens it (where nothing is typed its row, whose abc brings the whole keyboard),
      // and the key follows a millisecond later.
      const [x, y] = centre(await rect(page, '#kbd'));
      await page.touchscreen.tap(x, y);
      await standAt(page, ms + 1);
      assert.ok(await oskOpen(page), `the keyboard's button opened the keyboard for "${key}"`);
      if (await page.evaluate(() => Module._snapfit_osk_row() === 1)) {
        await tapKey(page, 'abc');
        await standAt(page, ms + 2);
      }
    }
    const capital = key !== key.toLowerCase();
    if (capital) await tapKey(page, 'caps');
    await tapKey(page, key.toLowerCase());
    if (capital) await tapKey(page, 'caps');
    return byItself;
  }
  if (key === 'Enter' && await oskOpen(page)) {
    await tapKey(page, 'enter');
    return true;
  }
  const [x, y] = centre(await rect(page, controls[key]));
  await page.touchscreen.tap(x, y);
  return false;
}

// The picture and the controls, in this orientation: 4:3, side by side or one over the other,
// never overlapping, and every control big enough for a thumb.
async function checkLayout(page, orientation) {
  // The page lays the picture out again at the next frame when the room changes.
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  const picture = await rect(page, '#screen');
  const layer = await rect(page, '#keyboard');
  assert.deepEqual(layer, picture, `${orientation}: the keyboard's layer lies exactly over the picture`);
  assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, `${orientation}: the picture is 4:3`);
  const { w, h } = await page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  assert.ok(picture.left >= 0 && picture.top >= 0 && picture.right <= w && picture.bottom <= h,
    `${orientation}: the picture ${JSON.stringify(picture)} is on the screen ${w}x${h}`);
  for (const group of ['#dpad', '#actions']) {
    const g = await rect(page, group);
    assert.ok(g.width > 0, `${orientation}: ${group} is shown`);
    assert.ok(!overlap(g, picture), `${orientation}: ${group} ${JSON.stringify(g)} and the picture ${JSON.stringify(picture)} do not overlap`);
    assert.ok(g.right <= w && g.bottom <= h, `${orientation}: ${group} is on the screen`);
    if (orientation.startsWith('portrait')) assert.ok(g.top >= picture.bottom, `portrait: ${group} is below the picture`);
    else assert.ok(g.right <= picture.left || g.left >= picture.right, `landscape: ${group} is beside the picture`);
  }
  const ids = ['up', 'down', 'left', 'right', 'drop', 'enter', 'kbd', ...(orientation.startsWith('landscape') ? ['menu'] : [])];
  for (const id of ids) {
    const c = await rect(page, '#' + id);
    assert.ok(c.width >= 48 && c.height >= 48, `${orientation}: #${id} is ${c.width}x${c.height} CSS px`);
  }
  // The picture takes the room the controls leave: its width or its height is all there is.
  const view = await rect(page, '#view');
  if (orientation.startsWith('portrait')) {
    assert.ok(Math.abs(picture.width - view.width) <= 1 || Math.abs(picture.height - view.height) <= 1,
      `${orientation}: the picture ${picture.width}x${picture.height} fills the room ${view.width}x${view.height}`);
    assert.ok(Math.abs(picture.top - view.top) <= 1, `${orientation}: the picture stands at the top, the room below it`);
  } else {
    assert.ok(picture.height >= h - 1, `${orientation}: the picture ${picture.height} high takes the whole height ${h}`);
    assert.equal(await page.$eval('#bar', (b) => b.offsetParent === null), true, `${orientation}: the bar waits behind Menu`);
  }
}

for (const orientation of Object.keys(phones)) {
  test(`a phone in ${orientation}: a tap starts, then the menu, the name, the level and a whole level-2 match by touch, and the score is kept`, async () => {
    const expected = headlessTable(level2);
    // A profile of its own: a table of its own in the page's storage.
    const context = await browser.createBrowserContext();
    const page = await open(`?ticks=${sessionTicks}&pace=8`, 'ready', context, phones[orientation]);
    assert.equal(await page.evaluate(() => document.body.classList.contains('touch')), true, 'the controls show on a touch screen');
    await checkLayout(page, orientation);
    const keys = scriptKeys(session).filter(([, k]) => k !== 'Esc');
    await page.evaluate((t) => Module._snapfit_hold_at(t), Number(keys[0][0]));
    const [sx, sy] = centre(await rect(page, '#start'));
    await page.touchscreen.tap(sx, sy);
    await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
    assert.ok(await page.evaluate(() => SnapfitPage.audioContext() !== null), 'the tap started the sound');
    let shotOpen = false, shotClosed = false;
    const byItself = [];
    let steeringFinger = null;
    // One piece is steered and dropped with two fingers: the last arrow's finger is still down
    // when the drop's comes.
    const arrows = ['Up', 'Down', 'Left', 'Right'];
    const twoFingers = keys.findIndex(([, k], i) => k === 'Space' && i > 0 && arrows.includes(keys[i - 1][1]));
    for (const [i, [ms, key]] of keys.entries()) {
      await standAt(page, Number(ms));
      if (i === twoFingers - 1 || i === twoFingers) {
        const [x, y] = centre(await rect(page, controls[key]));
        if (i === twoFingers - 1) {
          await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
          steeringFinger = { x, y, id: 1 };
        } else {
          await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [steeringFinger, { x, y, id: 2 }] });
          await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        }
        continue;
      }
      // The name field with the keyboard open: the picture is still the game's own.
      if (!shotOpen && key === 't') {
        const gameMs = Number(ms) - titleMs;
        const alone = scriptKeys(level2).filter(([t]) => Number(t) < gameMs).map(([t, k]) => `${t} ${k}`).join('\n');
        // The page's picture with the keyboard open is the headless host's.
        await waitForScreen(page, 'the name field', headlessSnap(`name-${orientation}`, gameMs, `ticks 1000000\n${alone}\n`), 2000, 20);
        await sleep(100);
        await measureKeys(page, orientation);
        await page.screenshot({ path: path.join(shots, `touch_${orientation.replace(' ', '_')}_keyboard.png`) });
        shotOpen = true;
      }
      if (!shotClosed && key === 'Right') {
        assert.equal(await oskOpen(page), false, 'the keyboard shut when the level was done');
        await checkLayout(page, orientation);
        // Shut, the keyboard draws nothing over the board: its button is the controls' own.
        assert.equal(await page.evaluate(() => {
          const d = document.getElementById('keyboard').getContext('2d').getImageData(0, 0, 320, 200).data;
          return d.some((v, i) => i % 4 === 3 && v !== 0);
        }), false, 'nothing covers the board');
        await page.screenshot({ path: path.join(shots, `touch_${orientation.replace(' ', '_')}_play.png`) });
        shotClosed = true;
      }
      if (await touchKey(page, Number(ms), key)) byItself.push(key);
    }
    // The name and the level find it open; the title's "P", typed ahead, opened it with its button.
    assert.deepEqual(byItself, ['a', 't', 'Enter', 'Enter', '2', 'Enter', 'n'], 'the keys typed on the keyboard open by itself');
    await page.evaluate(() => Module._snapfit_hold_at(-1));
    await until('the score stored', () => page.evaluate(() => SnapfitPage.stores >= 1 && !SnapfitPage.storing()), 30000);
    assert.deepEqual(await storedTable(page), expected, 'the stored table holds the score the same game saves alone');
    await context.close();
  });
}

test('two fingers on ▶ and ▲ move the piece both ways', async () => {
  // Level 1's first piece waits at the left edge (level 1 has no clock, so the picture is the
  // piece's place alone); the fingers then hold both arrows for a while.
  const start = level1.split('\n').filter((l) => !/^\d+ /.test(l) || Number(l.split(' ')[0]) <= 15624).join('\n') + '\n';
  fs.writeFileSync(path.join(served, 'first-piece.keys'), start);
  const page = await open('?skip-title&keys=first-piece.keys', 'ready', browser, phones['portrait 390x844']);
  await page.evaluate(() => Module._snapfit_hold_at(15700));
  const [sx, sy] = centre(await rect(page, '#start'));
  await page.touchscreen.tap(sx, sy);
  await standAt(page, 15700);
  const [rx, ry] = centre(await rect(page, '#right'));
  const [ux, uy] = centre(await rect(page, '#up'));
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  const right = { x: rx, y: ry, id: 1 };
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [right] });
  await sleep(150);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [right, { x: ux, y: uy, id: 2 }] });
  await sleep(1000);
  await page.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  const at = 19500;
  await standAt(page, at);
  const shown = await pixelsNow(page);
  await page.close();
  // The headless host with the piece moved a steps right and b steps up, a press at a time.
  const moved = (a, b) => {
    const presses = [...Array(a).fill('Right'), ...Array(b).fill('Up')].map((k, i) => `${15800 + 91 * i} ${k}`);
    return headlessSnap(`two-fingers-${a}-${b}`, at, start + presses.join('\n') + '\n');
  };
  let found = null;
  for (let n = 1; n <= 24 && !found; ++n) {
    for (let a = 0; a <= n && !found; ++a) if (differingPixels(shown, moved(a, n - a)) === 0) found = [a, n - a];
  }
  assert.ok(found, 'the piece stands where some presses of ▶ and ▲ put it');
  // One finger alone would have it steps one way; the first arrow's single press is not both ways.
  assert.ok(found[0] >= 3 && found[1] >= 3, `the piece moved ${found[0]} steps right and ${found[1]} up`);
});

// --- a gamepad alone -------------------------------------------------------------------------
const buttons = { a: 0, b: 1, x: 2, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };

// The program stands still between the pad's changes, and looks at the pad each time it goes
// on: a press is down for one millisecond of the session, then up for one.
function padPlayer(page) {
  let at = 0;
  const player = {
    presses: 0,
    async wait(ms) {
      at = Math.max(at, await page.evaluate(() => Module._snapfit_virtual_ms())) + ms;
      await standAt(page, at);
    },
    // held: how long the button stays down; the game polls the joystick's buttons now and then.
    async press(name, held = 1) {
      await page.evaluate((b) => { window.testPad.buttons[b] = { pressed: true, value: 1 }; }, buttons[name]);
      await player.wait(held);
      await page.evaluate((b) => { window.testPad.buttons[b] = { pressed: false, value: 0 }; }, buttons[name]);
      await player.wait(1);
      player.presses++;
    },
    async stick(x) {
      await page.evaluate((v) => { window.testPad.axes[0] = v; }, x);
      await player.wait(1);
    },
    // Lets the program run on, a step at a time, until check() holds.
    async until(what, check, stepMs = 100, limitMs = 60000) {
      for (let waited = 0; !(await check()); waited += stepMs) {
        assert.ok(waited < limitMs, `${what} within ${limitMs} ms of the session`);
        await player.wait(stepMs);
      }
    },
  };
  return player;
}

test('a gamepad alone: the menu, a name and the level on the on-screen keyboard, then the piece steered', async () => {
  const page = await open(`?ticks=${sessionTicks}&pace=8`);
  await plugPad(page);
  await page.evaluate(() => Module._snapfit_hold_at(1000));
  await page.mouse.click(500, 350);  // the page's gesture: a pad's button is none
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
  const pad = padPlayer(page);
  await pad.wait(0);
  const highlighted = () => page.evaluate(() => Module._snapfit_osk_highlighted());
  const keyIndex = async (label) => (await oskKey(page, label)).index;

  // The title's menu: the keyboard opens by itself for the pad, on "p".
  await pad.until('the menu with the keyboard open', () => oskOpen(page));
  assert.equal(await highlighted(), await keyIndex('p'));
  await pad.press('a');
  // The game's name field: the keyboard opens again, on "a".
  await pad.until('the name field with the keyboard open', () => oskOpen(page));
  assert.equal(await highlighted(), await keyIndex('a'));
  for (const name of ['a', 'right', 'a', 'right', 'a', 'start']) await pad.press(name);
  await pad.until('the second name field', () => oskOpen(page));
  await pad.press('start');  // nobody else
  await pad.until('the level field', () => oskOpen(page));
  assert.equal(await highlighted(), await keyIndex('1'));
  const names = headlessSnap('pad_names', 7000, 'ticks 1000000\n5100 a\n5200 b\n5300 c\n5400 Enter\n5500 Enter\n');
  await waitForScreen(page, 'the names "abc" and nobody, and the level asked', names, 2000, 20);
  await pad.press('a');
  await pad.press('start');
  await pad.until('the keyboard shut when the level was done', async () => !(await oskOpen(page)), 10);
  // The turn's message, its box in the corner yellow: once it is all there (a key before that
  // is flushed), A goes on. The page has switched the game's joystick on for the pad (its F2):
  // nobody presses Start.
  const messageUp = async () => (await pixelsNow(page)).slice(8 * 320 * 4 + 8 * 4, 8 * 320 * 4 + 8 * 4 + 3).join() === '255,255,85';
  // The page switches the game's joystick on for the pad and says so, for a while, on the
  // keyboard's layer: white on a black band over the picture's foot.
  const notice = async () => {
    await pictureOfTheMoment(page);
    return page.evaluate(() => {
      const d = document.getElementById('keyboard').getContext('2d').getImageData(0, 184, 320, 11).data;
      let white = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i + 3] === 255 && d[i] === 255 && d[i + 1] === 255) ++white;
      return white;
    });
  };
  await pad.until('the notice', async () => (await notice()) > 50, 100, 20000);
  await pad.until('the turn\'s message', messageUp, 500);
  await pad.wait(8000);
  for (let tries = 0; await messageUp(); ++tries) {
    assert.ok(tries < 5, 'A goes on after the message');
    await pad.press('a', 150);
    await pad.wait(1500);
  }
  // The puzzle's first piece waits at the left edge: nothing moves until the stick does.
  const waiting = await pixelsNow(page);
  await pad.wait(1000);
  assert.equal(differingPixels(await pixelsNow(page), waiting), 0, 'the piece waits for the player');
  await pad.stick(1);
  await pad.wait(600);
  await pad.stick(0);
  await pad.wait(100);
  const steered = await pixelsNow(page);
  assert.notEqual(differingPixels(steered, waiting), 0, 'the stick steered the piece');
  const pressesToPlay = pad.presses;
  await page.screenshot({ path: path.join(shots, 'pad_play.png') });
  assert.ok(pressesToPlay <= 15, `${pressesToPlay} presses from the menu to the first piece`);
  console.log(`pad: ${pressesToPlay} presses from the title's menu to the first falling piece`);
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await page.close();
});
