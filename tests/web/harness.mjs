// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// What the browser tests share: the built page served from a scratch copy, Debian's chromium
// headless through puppeteer-core, and the headless host's pictures and score tables as
// references. Environment: SNAPFIT_PAGE_DIR (the tests' page, build-web/page-test), SNAPFIT_GAME_EXE (the native
// `game`, for the references), CHROMIUM (the browser; /usr/bin/chromium by default).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { readPng } from '../../hosts/web/png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, '../..');
export const pageDir = process.env.SNAPFIT_PAGE_DIR || path.join(root, 'build-web/page-test');
// The page players load, without the tests' hooks.
export const players = process.env.SNAPFIT_PLAYERS_PAGE_DIR || path.join(root, 'build-web/page');
export const gameExe = process.env.SNAPFIT_GAME_EXE || path.join(root, 'build/bin/game');
const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
export const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-web-test-'));
export const shots = process.env.SNAPFIT_SHOTS || scratch;
export const level1 = fs.readFileSync(path.join(here, 'level1.keys'), 'utf8');
// A person's level-2 match as the game alone records it, with the score it saves.
export const level2 = fs.readFileSync(path.join(root, 'docs/sessions/level2-game.keys'), 'utf8');
export const cgaBlue = [0x00, 0x00, 0xaa];

// --- the page, served from a copy with the test's key script beside it ---------------------
export const served = path.join(scratch, 'page');
fs.cpSync(pageDir, served, { recursive: true });
fs.copyFileSync(path.join(here, 'level1.keys'), path.join(served, 'level1.keys'));
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8', '.gz': 'application/gzip' };
// Files the server answers 404 for, as if they were not there (a test's missing file), and
// files it serves other bytes for (a damaged one).
export const missing = new Set();
export const replaced = new Map();
// Every request the server answered, as { path, status }, for the tests of what a visit loads.
export const requests = [];
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(served, name.endsWith('/') ? name + 'index.html' : name);
  const answer = (status) => requests.push({ path: name, status });
  if (!file.startsWith(served + path.sep) || missing.has(path.basename(file)) || !fs.existsSync(file) ||
      !fs.statSync(file).isFile()) {
    answer(404);
    res.writeHead(404).end();
    return;
  }
  // As a static server does: a file the browser has, unchanged, is not sent again.
  const stat = fs.statSync(file);
  const tag = `"${stat.size}-${stat.mtimeMs}${replaced.has(path.basename(file)) ? '-replaced' : ''}"`;
  if (req.headers['if-none-match'] === tag) {
    answer(304);
    res.writeHead(304, { ETag: tag }).end();
    return;
  }
  answer(200);
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', ETag: tag });
  if (replaced.has(path.basename(file))) res.end(replaced.get(path.basename(file)));
  else fs.createReadStream(file).pipe(res);
});
export let base;
export let browser;

export async function start() {
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  base = `http://127.0.0.1:${server.address().port}/`;
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${path.join(scratch, 'profile')}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  browser = await puppeteer.launch({ executablePath: chromium, headless: false, args, defaultViewport: null });
}

export async function stop() {
  if (browser) await browser.close();
  server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
}

// --- helpers -------------------------------------------------------------------------------
export const debug = (...what) => process.env.SNAPFIT_DEBUG && console.error(new Date().toISOString(), ...what);

// A page in a window of its own: headless chromium hides every tab but a window's front one,
// and the PC stands still while nobody can see it.
async function newWindow(context) {
  const session = await browser.target().createCDPSession();
  const { targetId } = await session.send('Target.createTarget', {
    url: 'about:blank', newWindow: true, ...(context.id ? { browserContextId: context.id } : {}),
  });
  await session.detach();
  const target = await browser.waitForTarget((t) => t._targetId === targetId);
  return target.page();
}

// A new window with the page (query: after the page's address, or an address of its own).
// state: the page's state to wait for (null: none); viewport: as
// puppeteer's setViewport takes it (a phone's: its size, deviceScaleFactor, hasTouch, isMobile).
export async function open(query = '', state = 'ready', context = browser, viewport = { width: 1000, height: 700 }) {
  const page = await newWindow(context);
  await page.setViewport(viewport);
  await page.bringToFront();
  // Headless, only one page has the focus; the page pauses without it.
  const cdp = await page.createCDPSession();
  await cdp.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  page.cdp = cdp;
  page.on('pageerror', (e) => console.error('page error:', e.message));
  // The page asks before it goes while a score is at stake; a test that leaves then leaves,
  // unless it says it stays (leaveAnswer).
  page.leaveAsked = 0;
  page.leaveAnswer = 'leave';
  page.on('dialog', (d) => {
    if (d.type() !== 'beforeunload') return;
    page.leaveAsked++;
    if (page.leaveAnswer === 'stay') d.dismiss();
    else d.accept();
  });
  await page.goto(query.startsWith('http') ? query : base + query);
  if (state) await waitForState(page, state);
  return page;
}

export async function waitForState(page, state, timeout = 30000) {
  await page.waitForFunction((s) => typeof SnapfitPage !== 'undefined' && SnapfitPage.state() === s, { timeout }, state);
}

// The PC's screen as the page shows it once it has drawn every picture given so far: 320x200
// RGBA. A picture given waits for the page's next animation frame (the last one of a session
// comes just before it says it has ended), and that frame's drawing comes before this one's.
export async function screenPixels(page) {
  const b64 = await page.evaluate(async () => {
    if (SnapfitPage.framePending()) await new Promise((r) => requestAnimationFrame(r));
    const data = SnapfitPage.source.getContext('2d').getImageData(0, 0, 320, 200).data;
    let s = '';
    for (let i = 0; i < data.length; i += 0x8000) s += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(s);
  });
  return new Uint8Array(Buffer.from(b64, 'base64'));
}

// The PC's pixels that the canvas on screen shows otherwise than the last picture the program
// gave, once that is drawn: each is drawn there as a block of whole pixels, and frames draw
// only what changed.
export async function pixelsShownAmiss(page) {
  return page.evaluate(async () => {
    do await new Promise((r) => requestAnimationFrame(r));
    while (SnapfitPage.framePending());
    const screen = document.getElementById('screen');
    const f = screen.width / 320;
    const shown = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
    const pc = SnapfitPage.picture();
    let amiss = 0;
    for (let y = 0; y < 200; ++y) {
      for (let x = 0; x < 320; ++x) {
        const corners = [[0, 0], [f - 1, f - 1]].map(([dx, dy]) => ((y * f + dy) * screen.width + x * f + dx) * 4);
        const p = (y * 320 + x) * 4;
        if (corners.some((s) => [0, 1, 2].some((c) => shown[s + c] !== pc[p + c]))) ++amiss;
      }
    }
    return amiss;
  });
}

export function differingPixels(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++n;
  return n;
}

export function commonestColour(rgba) {
  const counts = new Map();
  for (let i = 0; i < rgba.length; i += 4) {
    const key = (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2];
    counts.set(key, (counts.get(key) || 0) + 1);
  }
  const [key] = [...counts.entries()].sort((x, y) => y[1] - x[1])[0];
  return [key >> 16, (key >> 8) & 0xff, key & 0xff];
}

export async function until(what, check, timeoutMs, everyMs = 100) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const result = await check();
    if (result) return result;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, everyMs));
  }
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// A fresh folder with the page's two files, for the headless host.
function headlessFolder() {
  const dir = fs.mkdtempSync(path.join(scratch, 'headless-'));
  for (const f of ['VAR_OZOR.DB', 'QOB_ZANH.DB']) fs.copyFileSync(path.join(pageDir, f), path.join(dir, f));
  return dir;
}

function runGame(dir, keys, extra) {
  fs.writeFileSync(path.join(dir, 'keys'), keys);
  try {
    execFileSync(gameExe, ['--headless', '--keys', 'keys', ...extra], { cwd: dir, stdio: 'pipe', timeout: 60000 });
  } catch (e) {
    if (e.status !== 3) throw e;  // --until ends the run with 3
  }
}

// The headless host's picture of the game at virtual time ms, with these keys.
export function headlessSnap(name, ms, keys) {
  const dir = headlessFolder();
  const png = path.join(dir, name + '.png');
  runGame(dir, keys, ['--snap', `${ms}:${png}`, '--until', String(ms)]);
  return readPng(fs.readFileSync(png)).rgba;
}

// The headless host's recording of the game up to virtual time ms, with these keys: each key
// at the time it entered.
export function headlessRecording(ms, keys) {
  const dir = headlessFolder();
  runGame(dir, keys, ['--record', 'recorded', '--until', String(ms)]);
  return fs.readFileSync(path.join(dir, 'recorded'), 'utf8');
}

// The score table after these matches, one after another on a fresh table, in the headless host.
export function headlessTable(...matches) {
  const dir = headlessFolder();
  // A script that no longer ends the game (the game changed) fails here instead of running on.
  for (const keys of matches) runGame(dir, keys, ['--until', '200000']);
  return fs.readFileSync(path.join(dir, 'QOB_ZANH.DB'));
}

// The headless host's sound of the game up to virtual time ms, with these keys: 16-bit samples.
export function headlessSound(ms, keys) {
  const dir = headlessFolder();
  const wav = path.join(dir, 'sound.wav');
  runGame(dir, keys, ['--wav', wav, '--until', String(ms)]);
  const bytes = fs.readFileSync(wav);
  return { rate: bytes.readUInt32LE(24), samples: new Int16Array(bytes.buffer, bytes.byteOffset + 44, (bytes.length - 44) >> 1) };
}

export const freshTable = () => fs.readFileSync(path.join(pageDir, 'QOB_ZANH.DB'));

export async function waitForScreen(page, what, reference, timeoutMs, everyMs = 100) {
  let last = null;
  try {
    await until(what, async () => {
      last = await screenPixels(page);
      return differingPixels(last, reference) === 0;
    }, timeoutMs, everyMs);
  } catch (e) {
    throw new Error(`${e.message}: ${differingPixels(last, reference)} pixels differ`);
  }
}

const typed = (name) => ({ Up: 'ArrowUp', Down: 'ArrowDown', Left: 'ArrowLeft', Right: 'ArrowRight', Space: 'Space', Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace' })[name] || name;

// The timed keys of a key script, as [ms, key].
export const scriptKeys = (script) => script.split('\n').filter((l) => /^\d+ /.test(l)).map((l) => l.split(' '));

// Starts the session standing at the script's first key: at a pace above 1 the program would
// be past it before the test could ask.
export async function beginHeld(page, script) {
  await page.evaluate((t) => Module._snapfit_hold_at(t), Number(scriptKeys(script)[0][0]));
  await page.keyboard.press('Enter');
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
}

// A gamepad in the standard layout, plugged into the page: what the Gamepad API would show.
export async function plugPad(page) {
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

// While the program stands, the page draws the picture of that moment at its next frames.
export const pictureOfTheMoment = (page) =>
  page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Types a key script's keys live (those up to lastMs), each sent while the program stands at
// its time; then lets the program run on.
export async function typeScript(page, script, lastMs = Infinity) {
  for (const [ms, key] of scriptKeys(script).filter(([ms]) => Number(ms) <= lastMs)) {
    await page.evaluate((t) => Module._snapfit_hold_at(t), Number(ms));
    await until(`the program at ${ms} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000, 10);
    await page.keyboard.press(typed(key));
  }
  await page.evaluate(() => Module._snapfit_hold_at(-1));
}

// The score table as the page keeps it in the browser's storage.
export async function storedTable(page) {
  return Buffer.from(await page.evaluate(async () => Array.from((await SnapfitStorage.read('QOB_ZANH.DB')) || [])));
}

// --- replays ----------------------------------------------------------------------------------
export const snapfit = path.join(path.dirname(gameExe), 'snapfit');
// A live session at eight times real pace, from the game's entry.
export const live = '?skip-title&ticks=1000000&no-pause&pace=8';
export const made = (page) => page.evaluate(() => SnapfitPage.replaysMade);

// A person types the script's keys in the page; the game's replay is then offered.
export async function playLive(page, script) {
  const before = await made(page);
  await beginHeld(page, script);
  await typeScript(page, script);
  await until('the game\'s replay', async () => (await made(page)) > before, 60000);
}

// The screen of the headless replay of the file (through snapfit, as --watch plays it) at ms.
export function headlessReplaySnap(file, ms) {
  const home = fs.mkdtempSync(path.join(scratch, 'home-'));
  const png = path.join(home, 'replay.png');
  execFileSync(snapfit, ['--headless', '--skip-title', '--keys', file, '--snap', `${ms}:${png}`],
    { env: { ...process.env, XDG_DATA_HOME: home }, stdio: 'pipe', timeout: 60000 });
  return readPng(fs.readFileSync(png)).rgba;
}

// The time of a key script's last line.
export const lastMs = (text) => Number(text.trim().split('\n').pop().split(' ')[0]);

export async function endSession(page) {
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  await waitForState(page, 'ended', 20000);
}
