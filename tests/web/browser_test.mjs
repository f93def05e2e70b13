// The browser host in a real browser: the built page (build-web/page) in Debian's chromium,
// headless, driven through puppeteer-core. The headless host's snapshots are the reference for
// the picture. Environment: SNAPFIT_PAGE_DIR (the built page), SNAPFIT_GAME_EXE (the native
// `game`, for the references), CHROMIUM (the browser; /usr/bin/chromium by default).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { readPng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const pageDir = process.env.SNAPFIT_PAGE_DIR || path.join(root, 'build-web/page');
const gameExe = process.env.SNAPFIT_GAME_EXE || path.join(root, 'build/bin/game');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-web-test-'));
const level1 = fs.readFileSync(path.join(here, 'level1.keys'), 'utf8');
// A person's level-2 match as the game alone records it, with the score it saves.
const level2 = fs.readFileSync(path.join(root, 'docs/sessions/level2-game.keys'), 'utf8');
const youDidItMs = Number(/"YOU DID IT!" is up at (\d+) ms/.exec(level1)[1]);
const cgaBlue = [0x00, 0x00, 0xaa];

// --- the page, served from a copy with the test's key script beside it ---------------------
const served = path.join(scratch, 'page');
fs.cpSync(pageDir, served, { recursive: true });
fs.copyFileSync(path.join(here, 'level1.keys'), path.join(served, 'level1.keys'));
// The key scripts of the gamepad tests: the keys up to where the pad takes over.
const level1Lines = level1.split('\n').filter((l) => /^\d+ /.test(l));
const upTo = (ms) => 'ticks 1000000\n' + level1Lines.filter((l) => Number(l.split(' ')[0]) <= ms).join('\n') + '\n';
fs.writeFileSync(path.join(served, 'pad-entry.keys'), upTo(5149));
fs.writeFileSync(path.join(served, 'pad-play.keys'), upTo(15624));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(served, name.endsWith('/') ? name + 'index.html' : name);
  if (!file.startsWith(served + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
let base;
let browser;

before(async () => {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(scratch, 'profile')}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, defaultViewport: null });
});

after(async () => {
  if (browser) await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// --- helpers -------------------------------------------------------------------------------
const debug = (...what) => process.env.SNAPFIT_DEBUG && console.error(new Date().toISOString(), ...what);

async function open(query = '') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  // A tab behind another is hidden, and the PC stands still while nobody can see it.
  await page.bringToFront();
  page.on('pageerror', (e) => console.error('page error:', e.message));
  await page.goto(base + query);
  await page.waitForFunction(() => typeof SnapfitPage !== 'undefined' && SnapfitPage.state() === 'ready', { timeout: 30000 });
  return page;
}

// The PC's screen as the page last drew it: 320x200 RGBA.
async function screenPixels(page) {
  const b64 = await page.evaluate(() => {
    const data = SnapfitPage.source.getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

function commonestColour(rgba) {
  const counts = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const [key] = [...counts.entries()].sort((x, y) => y[1] - x[1])[0];
  return [key >> 16, (key >> 8) & 0xff, key & 0xff];
}

async function until(what, check, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

// The headless host's picture of the game at virtual time ms, with these keys.
function headlessSnap(name, ms, keys) {
  const dir = fs.mkdtempSync(path.join(scratch, 'headless-'));
  for (const f of ['VAR_OZOR.DB', 'QOB_ZANH.DB']) fs.copyFileSync(path.join(pageDir, f), path.join(dir, f));
  fs.writeFileSync(path.join(dir, 'keys'), keys);
  const png = path.join(dir, name + '.png');
  try {
    execFileSync(gameExe, ['--headless', '--keys', 'keys', '--snap', `${ms}:${png}`, '--until', String(ms)], { cwd: dir, stdio: 'pipe', timeout: 60000 });
  } catch (e) {
    if (e.status !== 3) throw e;  // --until ends the run with 3
  }
  return readPng(fs.readFileSync(png)).rgba;
}

async function waitForScreen(page, what, reference, timeoutMs) {
  let last = null;
  try {
    await until(what, async () => {
      last = await screenPixels(page);
      return differingPixels(last, reference) === 0;
    }, timeoutMs);
  } catch (e) {
    throw new Error(`${e.message}: ${differingPixels(last, reference)} pixels differ`);
  }
}

// A gamepad in the standard layout, plugged into the page: what the Gamepad API would show.
async function plugPad(page) {
  await page.evaluate(() => {
    const pad = {
      id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
    };
    window.testPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { value: () => [pad], configurable: true });
    window.dispatchEvent(new Event('gamepadconnected'));
  });
}
// The headless host's script for a pad test: the level-1 keys up to upToMs, the pad plugged in
// at rest, and F2 (the pad's Start) at f2Ms.
const padReference = (upToMs, f2Ms) =>
  'ticks 1000000\n100 joy 105 105 0 0\n' + upTo(upToMs).split('\n').slice(1).join('\n') + `${f2Ms} F2\n`;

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

const typed = (name) => ({ Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Space: 'Space', Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace' })[name] || name;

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
  // The canvas on the page: 4:3, as large as the window allows, here a whole multiple of 200
  // lines (600 of the 700 the window has).
  const size = await live.$eval('#screen', (c) => [c.width, c.height]);
  assert.deepEqual(size, [800, 600]);
  await live.screenshot({ path: path.join(process.env.SNAPFIT_SHOTS || scratch, 'web_title.png') });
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
  await live.screenshot({ path: path.join(process.env.SNAPFIT_SHOTS || scratch, 'web_entry.png') });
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

test('?keys= plays a level-1 puzzle to "YOU DID IT!", equal to the headless host at that time', async () => {
  const page = await open(`?skip-title&keys=level1.keys&until=${youDidItMs}&pace=8`);
  await page.keyboard.press('Enter');  // the gesture that starts it, never given to the program
  await until('the stop at --until', async () => {  return page.evaluate(() => SnapfitPage.state() === 'ended'); }, 60000);
  assert.equal(await page.evaluate(() => SnapfitPage.lastStatus), 3);
  debug('ended');
  const shown = await screenPixels(page);
  debug('read the canvas');
  const reference = headlessSnap('you_did_it', youDidItMs, level1);
  debug('the headless snapshot');
  assert.equal(differingPixels(shown, reference), 0, 'the canvas equals the headless snapshot');
  await page.screenshot({ path: path.join(process.env.SNAPFIT_SHOTS || scratch, 'web_you_did_it.png') });
  debug('screenshot');
  await page.close();
  debug('closed');
});

test('a gamepad: Start switches the joystick on (F2), and B held ends the name', async () => {
  const page = await openWithPad('pad-entry.keys');
  await standAt(page, 5300);
  await padButton(page, 9, true);
  await standAt(page, 5350);
  await padButton(page, 9, false);
  await standAt(page, 5500);
  await padButton(page, 1, true);
  await standAt(page, 5800);
  await padButton(page, 1, false);
  await standAt(page, 6000);
  const shown = await screenPixels(page);
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  const base = padReference(5149, 5300);
  assert.notEqual(differingPixels(shown, headlessSnap('pad-no-b', 6000, base)), 0, 'B did not end the name');
  assert.ok(oneOfTheReferences(shown, 'pad-b', 6000, base, [[5500, 'joy 105 105 1 0'], [5800, 'joy 105 105 0 0']]),
    'the page differs from the headless host with B held from 5500 ms to 5800 ms');
  await page.close();
});

test('the gamepad\'s stick steers the piece during play', async () => {
  const page = await openWithPad('pad-play.keys');
  await standAt(page, 15700);
  await padButton(page, 9, true);
  await standAt(page, 15750);
  await padButton(page, 9, false);
  // Pushed and let go while the program stands: the changes enter at exact times.
  await standAt(page, 16000);
  await padAxis(page, 0, 1);
  await standAt(page, 16600);
  await padAxis(page, 0, 0);
  await standAt(page, 17000);
  const shown = await screenPixels(page);
  const base = padReference(15624, 15700);
  assert.notEqual(differingPixels(shown, headlessSnap('stick-rest', 17000, base)), 0, 'the stick moved nothing');
  const matched = oneOfTheReferences(shown, 'stick', 17000, base, [[16000, 'joy 325 105 0 0'], [16600, 'joy 105 105 0 0']]);
  assert.ok(matched, 'the page differs from the headless host with the stick right from 16000 ms to 16600 ms');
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

test('a score recorded in a live session survives a reload', async () => {
  // The reference: the same match in the headless host, on a fresh score table.
  const dir = fs.mkdtempSync(path.join(scratch, 'match-'));
  for (const f of ['VAR_OZOR.DB', 'QOB_ZANH.DB']) fs.copyFileSync(path.join(pageDir, f), path.join(dir, f));
  fs.writeFileSync(path.join(dir, 'keys'), level2);
  // A script that no longer ends the game (the game changed) fails here instead of running on.
  execFileSync(gameExe, ['--headless', '--keys', 'keys', '--until', '200000'], { cwd: dir, stdio: 'pipe', timeout: 60000 });
  const expected = fs.readFileSync(path.join(dir, 'QOB_ZANH.DB'));
  assert.notDeepEqual(expected, fs.readFileSync(path.join(pageDir, 'QOB_ZANH.DB')), 'the match records a score');

  // The match live, with real key events, each sent while the program stands at its time;
  // the first hold is asked for before the session starts, which at eight times real pace
  // would be past the first key before the test could ask.
  const page = await open('?skip-title&ticks=1000000&pace=8');
  const keys = level2.split('\n').filter((l) => /^\d+ /.test(l)).map((l) => l.split(' '));
  await page.evaluate((t) => Module._snapfit_hold_at(t), Number(keys[0][0]));
  await page.keyboard.press('Enter');
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
  for (const [ms, key] of keys) {
    await page.evaluate((t) => Module._snapfit_hold_at(t), Number(ms));
    await until(`the program at ${ms} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000, 10);
    await page.keyboard.press(typed(key));
  }
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await until('the score stored', () => page.evaluate(() => SnapfitPage.stores >= 2 && !SnapfitPage.storing()), 20000);

  await page.reload();
  await page.waitForFunction(() => typeof SnapfitPage !== 'undefined' && SnapfitPage.state() === 'ready', { timeout: 30000 });
  const kept = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/snapfit/QOB_ZANH.DB'))));
  assert.deepEqual(kept, expected, 'the score table after the reload is the one the match saved');
  await page.close();
});
