// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The browser host in a real browser: the built page in Debian's chromium, headless, driven
// through puppeteer-core (tests/web/harness.mjs). The headless host's snapshots are the
// reference for the picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {
  start, stop, open, screenPixels, differingPixels, commonestColour, until, headlessSnap, headlessTable,
  waitForScreen, typeScript, beginHeld, freshTable, headlessSound, sleep, pixelsShownAmiss, pictureOfTheMoment, plugPad, waitForState, debug, shots, level1, level2, cgaBlue, served,
  headlessRecording, scriptKeys,
} from './harness.mjs';

const youDidItMs = Number(/"YOU DID IT!" is up at (\d+) ms/.exec(level1)[1]);
// The key scripts of the gamepad tests: the keys up to where the pad takes over.
const level1Lines = level1.split('\n').filter((l) => /^\d+ /.test(l));
const upTo = (ms) => 'ticks 1000000\n' + level1Lines.filter((l) => Number(l.split(' ')[0]) <= ms).join('\n') + '\n';
fs.writeFileSync(path.join(served, 'pad-entry.keys'), upTo(5149));
fs.writeFileSync(path.join(served, 'pad-play.keys'), upTo(15624));
before(start);
after(stop);

// A script with more lines, each in its place by time.
function withLines(script, more) {
  const lines = script.split('\n').filter((l) => l !== '');
  const head = lines.filter((l) => !/^\d+ /.test(l));
  const timed = [...lines.filter((l) => /^\d+ /.test(l)), ...more.split('\n').filter((l) => l !== '')];
  timed.sort((a, b) => Number(a.split(' ')[0]) - Number(b.split(' ')[0]));
  return [...head, ...timed].join('\n') + '\n';
}

// The headless host's script for a pad test: the level-1 keys up to upToMs, the pad plugged in
// at rest, and the lines more.
const padReference = (upToMs, more = '') => withLines(upTo(upToMs), '100 joy 105 105 0 0\n' + more);

// The F2 the page types for the pad once the entry is done, where it types it: at the first
// keyboard read after the level (the turn message's flush, which drops it) and again at the
// next. The headless host says where those reads are: a script's key enters at the first read
// at or after its time, and its recording has the time it entered.
function hostF2(script, levelMs, untilMs) {
  const f2 = (recorded) => scriptKeys(recorded).filter(([, k]) => k === 'F2').map(([t]) => Number(t));
  const [first] = f2(headlessRecording(untilMs, withLines(script, `${levelMs + 1} F2`)));
  const [, second] = f2(headlessRecording(untilMs, withLines(script, `${first} F2\n${first + 1} F2`)));
  return `${first} F2\n${second} F2\n`;
}

// A session on the key script, the pad plugged in before it starts.
async function openWithPad(keys) {
  const page = await open(`?skip-title&keys=${keys}`);
  await plugPad(page);
  await page.keyboard.press('Enter');
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
  return page;
}
const padButton = (page, i, pressed) => page.evaluate((b, p) => {
  window.testPad.buttons[b] = { pressed: p, value: p ? 1 : 0 };
}, i, pressed);
const padAxis = (page, i, v) => page.evaluate((a, x) => { window.testPad.axes[a] = x; }, i, v);

// The program stands at session time ms until the next standAt.
async function standAt(page, ms) {
  await page.evaluate((t) => Module._snapfit_hold_at(t), ms);
  await until(`the program at ${ms} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  await pictureOfTheMoment(page);
}

// Pad changes made while the program stands at T enter within a millisecond or two after T:
// the headless host's run with the joy lines at one of those times gives the very same picture.
function oneOfTheReferences(shown, name, ms, base, changes) {
  let scripts = [base];
  for (const [t, line] of changes) {
    scripts = scripts.flatMap((s) => [1, 2].map((d) => s + `${t + d} ${line}\n`));
  }
  return scripts.find((k, i) => differingPixels(shown, headlessSnap(`${name}${i}`, ms, k)) === 0);
}

// --- the tests -----------------------------------------------------------------------------
// The live session plays at real pace; the scripted puzzle and the typed match at eight times
// real pace (?pace=8), which is the same game in an eighth of the time.
let live;  // one live session: the title, then the game after a real "P"

test('the page asks for a gesture, then shows the title on CGA blue', async () => {
  live = await open();
  assert.equal(await live.$eval('#start', (e) => e.textContent), 'Click or press a key to start');
  assert.equal(await live.evaluate(() => SnapfitPage.framesDrawn), 0, 'nothing runs before the gesture');
  await live.mouse.click(500, 350);
  await until('the title on blue', async () => {
    const px = await screenPixels(live);
    return commonestColour(px).join() === cgaBlue.join();
  }, 20000);
  // The picture on the page: 4:3, as large as the window allows, here a whole multiple of 200
  // lines (600 of the 700 the window has), from a canvas of whole PC pixels at that height.
  const size = await live.$eval('#screen', (c) => [c.width, c.height, c.getBoundingClientRect().width, c.getBoundingClientRect().height]);
  assert.deepEqual(size, [960, 600, 800, 600]);
  await live.screenshot({ path: path.join(shots, 'web_title.png') });
});

test('the page keeps the game keys from the browser while the game runs', async () => {
  // A page of its own: the keys reach the program's type-ahead, which carries into the game.
  const page = await open('?skip-title');
  await page.keyboard.press('Enter');
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
  for (const [code, key] of [['ArrowDown', 'ArrowDown'], ['ArrowUp', 'ArrowUp'], ['Space', ' '], ['F1', 'F1'], ['F2', 'F2'], ['Backspace', 'Backspace']]) {
    const prevented = await page.evaluate((c, k) => {
      const e = new KeyboardEvent('keydown', { code: c, key: k, cancelable: true, bubbles: true });
      window.dispatchEvent(e);
      window.dispatchEvent(new KeyboardEvent('keyup', { code: c, key: k, bubbles: true }));
      return e.defaultPrevented;
    }, code, key);
    assert.ok(prevented, `${code} is kept from the browser`);
  }
  await page.close();
  await live.bringToFront();
});

test('a real "P" brings the game\'s entry', async () => {
  // Pressed during the title's animations, it waits for the menu, as on the PC.
  await live.keyboard.press('P');
  await waitForScreen(live, "the game's entry", headlessSnap('entry', 6000, ''), 60000);
});

test('letters typed reach the name field', async () => {
  await live.keyboard.type('Ada', { delay: 120 });
  await waitForScreen(live, 'Ada in the name field', headlessSnap('ada', 8000, '5100 A\n5300 d\n5500 a\n'), 10000);
  await live.screenshot({ path: path.join(shots, 'web_entry.png') });
});

test('a key ends the program\'s sleep at once and enters at the next keyboard read', async () => {
  // At the entry the program sleeps most of the time; each key wakes it.
  const wakes = await live.evaluate(() => SnapfitPage.inputWakes);
  for (const key of ['n', 'o']) {
    await until('the program asleep', () => live.evaluate(() => SnapfitPage.asleep()), 5000, 1);
    await live.keyboard.down(key);
    await live.keyboard.up(key);
  }
  assert.ok((await live.evaluate(() => SnapfitPage.inputWakes)) >= wakes + 2, 'each key cut a sleep short');
  const typed = headlessSnap('adano', 9000, '5100 A\n5300 d\n5500 a\n8000 n\n8200 o\n');
  await waitForScreen(live, 'Adano in the name field', typed, 10000);
});

// The blocks the page gave the audio context, in runs that follow on without a break. The page
// places its sound afresh from the clocks only after a silence, so every run but the last must
// end in a silent block.
function heardRuns(blocks) {
  const runs = [];
  let run = null;
  for (const b of blocks) {
    if (run && b.frame < run.end) assert.fail(`the block at frame ${b.frame} overlaps the one before`);
    if (run && b.frame !== run.end) assert.ok(run.silent, `a break at frame ${run.end} in the middle of sound`);
    if (!run || b.frame !== run.end) runs.push((run = { samples: [], end: b.frame }));
    run.samples.push(...(b.silent ? new Array(b.silent).fill(0) : b.samples));
    run.end = b.frame + (b.silent || b.samples.length);
    run.silent = Boolean(b.silent);
  }
  return runs.map((r) => r.samples);
}

// Where a run stands in the headless host's sound from `from` on, or -1. Only the speaker
// filter's last trace of the sound before a silence may differ, by a unit or two.
function placeIn(samples, run, from) {
  for (let at = from; at + run.length <= samples.length; ++at) {
    let i = 0;
    while (i < run.length && Math.abs(samples[at + i] - run[i]) <= 2) ++i;
    if (i === run.length) return at;
  }
  return -1;
}

test('the speaker\'s sound reaches the audio context whole and on time, as the headless host renders it', async () => {
  // The game's entry plays its tune the whole time: 3 s of it, from wherever the page's sound begins.
  const page = await open('?skip-title');
  await page.keyboard.press('Enter');
  // The context's clock settles in its first moments, and the page may place its sound afresh then.
  await until('the sound', () => page.evaluate(() => SnapfitPage.audioContext()?.state === 'running'), 10000);
  await sleep(1000);
  await page.evaluate(() => SnapfitPage.hearSound());
  const [from, frames] = await page.evaluate(() => [Module._snapfit_virtual_ms(), SnapfitPage.framesDrawn]);
  await until('3 s of the entry\'s tune', () => page.evaluate((t) => Module._snapfit_virtual_ms() >= t, from + 3000), 30000);
  const { blocks, stats, drawn } = await page.evaluate(() => ({
    blocks: SnapfitPage.soundHeard(), stats: SnapfitPage.audioStats(), drawn: SnapfitPage.framesDrawn,
  }));
  await page.close();
  assert.equal(drawn, frames, 'a picture that stands still is not drawn again');
  assert.equal(stats.sampleRate, 48000);
  assert.equal(stats.lateFrames, 0, 'no sound came after its time');
  assert.ok(blocks.length >= 10, `${blocks.length} blocks of sound`);
  const runs = heardRuns(blocks).filter((r) => r.length >= 4800 && r.some((v) => v !== 0));
  const heard = runs.reduce((n, r) => n + r.length, 0);
  assert.ok(heard >= 2 * 48000, `${heard} frames of sound in runs of 0.1 s or more`);
  const headless = headlessSound(from + 4000, '');
  assert.equal(headless.rate, stats.sampleRate);
  let at = 0;
  for (const [i, run] of runs.entries()) {
    at = placeIn(headless.samples, run, at);
    assert.notEqual(at, -1, `run ${i} of the page's sound (${run.length} frames) is the headless host's sound, in order`);
    at += run.length;
  }
});

test('Esc ends the session, and the page\'s button starts a new one', async () => {
  await live.keyboard.press('Escape');
  await until('the end of the session', () => live.evaluate(() => SnapfitPage.state() === 'ended'), 10000);
  assert.equal(await live.evaluate(() => SnapfitPage.lastStatus), 0);
  assert.equal(await live.$eval('#new-session', (b) => b.offsetParent !== null), true, 'the button is shown');
  await live.click('#new-session');
  // The new session starts with the title: its first picture, on blue, comes again.
  await until('the title again', async () => commonestColour(await screenPixels(live)).join() === cgaBlue.join() &&
    (await live.evaluate(() => Module._snapfit_virtual_ms())) < 10000, 20000);
  await live.close();
});

test('?keys= plays a level-1 puzzle to "YOU DID IT!", equal to the headless host at that time', async () => {
  const page = await open(`?skip-title&keys=level1.keys&until=${youDidItMs}&pace=8`);
  await page.keyboard.press('Enter');  // the gesture that starts it, never given to the program
  // While it plays, frames draw only what changed: the picture on screen stays the PC's.
  for (const ms of [youDidItMs / 2, (3 * youDidItMs) / 4]) {
    await until(`${ms} ms`, () => page.evaluate((t) => Module._snapfit_virtual_ms() >= t, ms), 60000, 20);
    assert.equal(await pixelsShownAmiss(page), 0, `the picture on screen is the PC's at ${ms} ms`);
  }
  // Looked for often: the canvas is read at once after the end, when its last picture may still
  // wait for the page's next frame.
  await until('the stop at --until', () => page.evaluate(() => SnapfitPage.state() === 'ended'), 60000, 5);
  assert.equal(await page.evaluate(() => SnapfitPage.lastStatus), 3);
  debug('ended');
  const shown = await screenPixels(page);
  debug('read the canvas');
  const reference = headlessSnap('you_did_it', youDidItMs, level1);
  debug('the headless snapshot');
  assert.equal(differingPixels(shown, reference), 0, 'the canvas equals the headless snapshot');
  await page.screenshot({ path: path.join(shots, 'web_you_did_it.png') });
  debug('screenshot');
  await page.close();
  debug('closed');
});

test('Esc during the title\'s animation ends the session at once, not at the menu', async () => {
  const page = await open();
  await page.mouse.click(500, 350);
  await until('the title on blue', async () => commonestColour(await screenPixels(page)).join() === cgaBlue.join(), 20000);
  const pressedMs = await page.evaluate(() => Module._snapfit_virtual_ms());
  await page.keyboard.press('Escape');
  await until('the end of the session', () => page.evaluate(() => SnapfitPage.state() === 'ended'), 5000);
  assert.equal(await page.evaluate(() => SnapfitPage.lastStatus), 0);
  const endedMs = await page.evaluate(() => Module._snapfit_virtual_ms());
  assert.ok(endedMs - pressedMs < 2000, `the session ran on ${endedMs - pressedMs} ms after Esc`);
  await page.close();
});

test('a gamepad: Back shuts the on-screen keyboard at a field, and any button brings it back', async () => {
  const page = await openWithPad('pad-entry.keys');
  // The on-screen keyboard opened by itself for the pad at the name field: Back shuts it.
  await standAt(page, 5250);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_open()), 1, 'the keyboard is open for the pad');
  await padButton(page, 8, true);
  await standAt(page, 5260);
  await padButton(page, 8, false);
  await standAt(page, 5300);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_open()), 0, 'Back shut the keyboard');
  // B, the PC's Enter on the joystick, brings it back instead, and ends no name.
  await padButton(page, 1, true);
  await standAt(page, 5350);
  await padButton(page, 1, false);
  await standAt(page, 5500);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_open()), 1, 'B brought the keyboard back');
  const base = padReference(5149);
  assert.equal(differingPixels(await screenPixels(page), headlessSnap('pad-b', 5500, base)), 0, 'B typed nothing');
  // Start on the keyboard is Enter: the next field, where it opens again by itself.
  await padButton(page, 9, true);
  await standAt(page, 5550);
  await padButton(page, 9, false);
  await standAt(page, 6000);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_open()), 1, 'the keyboard opened for the next field');
  const shown = await screenPixels(page);
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  assert.ok(oneOfTheReferences(shown, 'pad-enter', 6000, base, [[5500, 'Enter']]),
    'the page is the headless host with Enter from 5500 ms');
  await page.close();
});

test('the gamepad steers the piece: the page switched the game\'s joystick on for it', async () => {
  const page = await openWithPad('pad-play.keys');
  // Nobody presses Start: pushed and let go while the program stands, the changes enter at
  // exact times.
  await standAt(page, 16000);
  await padAxis(page, 0, 1);
  await standAt(page, 16600);
  await padAxis(page, 0, 0);
  await standAt(page, 17000);
  const shown = await screenPixels(page);
  const base = padReference(15624, hostF2(padReference(15624), 5397, 17000));
  assert.notEqual(differingPixels(shown, headlessSnap('stick-rest', 17000, base)), 0, 'the stick moved nothing');
  const matched = oneOfTheReferences(shown, 'stick', 17000, base, [[16000, 'joy 325 105 0 0'], [16600, 'joy 105 105 0 0']]);
  assert.ok(matched, 'the page differs from the headless host with its F2 and the stick right from 16000 ms to 16600 ms');
  // Pushed while the program runs on at its own pace, polling the keys: the piece moves.
  await page.evaluate(() => { Module._snapfit_hold_at(-1); window.testPad.axes[0] = -1; });
  await new Promise((r) => setTimeout(r, 700));
  const stop = await page.evaluate(() => Module._snapfit_virtual_ms() + 100);
  await standAt(page, stop);
  assert.notEqual(differingPixels(await screenPixels(page), headlessSnap('stick-still', stop, matched)), 0,
    'a push while the game polled the keys did not reach it');
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await page.close();
});

test('a mouse alone: the keyboard\'s row, above the board, goes on from the message and steers', async () => {
  const page = await open('?skip-title&keys=pad-entry.keys&pace=8');
  await page.mouse.click(500, 350);  // the page's gesture
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
  // Where the keyboard's key stands on the page, as the program places it.
  const key = (label) => page.evaluate((l) => {
    const name = (i) => {
      let s = '';
      for (let n = 0, c; (c = Module._snapfit_osk_label(i, n)) !== 0; ++n) s += String.fromCharCode(c);
      return s;
    };
    for (let i = 0; i < Module._snapfit_osk_count(); ++i) {
      if (name(i) !== l) continue;
      const [x, y, w, h] = [0, 1, 2, 3].map((p) => Module._snapfit_osk_rect(i, p));
      const b = document.getElementById('keyboard').getBoundingClientRect();
      return { x: b.left + ((x + w / 2) * b.width) / 320, y: b.top + ((y + h / 2) * b.height) / 200, bottom: y + h };
    }
    return null;
  }, label);
  const click = async (k) => page.mouse.click(k.x, k.y);
  // The name, clicked on the keyboard (its first click brings it), then nobody else and level 1.
  await standAt(page, 5300);
  const canvas = await page.$eval('#keyboard', (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; });
  await page.mouse.click(canvas.x + canvas.w / 2, canvas.y + canvas.h / 4);
  for (const [ms, label] of [[5400, 'enter'], [5500, 'enter'], [5600, '1'], [5700, 'enter']]) {
    await standAt(page, ms);
    assert.equal(await page.evaluate(() => Module._snapfit_osk_open()), 1, `the keyboard is open for "${label}"`);
    await click(await key(label));
  }
  await standAt(page, 6000);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_open()), 0, 'the keyboard shut when the level was done');
  // The turn's message: the page's Keyboard button brings the row, whose Space goes on once the
  // message is all there (the entry ended 300 ms later than the level-1 script's, whose Space
  // comes at 15624 ms).
  await standAt(page, 15800);
  await page.click('#keyboard-button');
  await standAt(page, 15900);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_row()), 1, 'where nothing is typed, the row');
  const space = await key('space');
  assert.ok(space.bottom <= 42, 'the row stands above the board');
  await click(space);
  await standAt(page, 17000);
  const before = await screenPixels(page);
  assert.equal(await page.evaluate(() => Module._snapfit_osk_row()), 1, 'the row stays for the piece');
  await click(await key('\x05'));
  await standAt(page, 17300);
  assert.notEqual(differingPixels(await screenPixels(page), before), 0, 'the row\'s arrow moved the piece');
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await page.close();
});

test('a score recorded in a live session survives a reload', async () => {
  // The reference: the same match in the headless host, on a fresh score table.
  const expected = headlessTable(level2);
  assert.notDeepEqual(expected, freshTable(), 'the match records a score');

  // The match live, with real key events, each sent while the program stands at its time.
  const page = await open('?skip-title&ticks=1000000&pace=8');
  await beginHeld(page, level2);
  await typeScript(page, level2);
  await until('the score stored', () => page.evaluate(() => SnapfitPage.stores >= 1 && !SnapfitPage.storing()), 20000);

  await page.reload();
  await waitForState(page, 'ready');
  const kept = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/snapfit/QOB_ZANH.DB'))));
  assert.deepEqual(kept, expected, 'the score table after the reload is the one the match saved');
  await page.close();
});
