// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's edges as a web player meets them: a pad alone starting it, a score at stake when
// the tab closes, a fault during play, a first visit and a new version, a path that is no
// page, and the server that scripts/web runs.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import lighthouse from 'lighthouse';
import desktop from 'lighthouse/core/config/desktop-config.js';
import {
  start, stop, open, browser, until, sleep, typeScript, beginHeld, waitForState, requests, served, root, base,
  players, level2,
} from './harness.mjs';

before(start);
after(stop);

// In the page without a user gesture: puppeteer's evaluate counts as one, and a browser lets
// sound start after one.
async function quietly(page, expression) {
  const r = await page.cdp.send('Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true, userGesture: false });
  if (r.exceptionDetails) throw new Error(r.exceptionDetails.text);
  return r.result.value;
}
const quietState = (page) => quietly(page, 'typeof SnapfitPage === "undefined" ? null : SnapfitPage.state()');

// Headless chromium plays sound without any gesture whatever its --autoplay-policy; a desktop
// browser keeps a context made without one suspended, and resume() waits for a gesture. The
// page is given that rule here, from its first script on.
function soundAfterGesture() {
  const Real = window.AudioContext;
  window.AudioContext = class extends Real {
    constructor(options) {
      super(options);
      if (!navigator.userActivation.isActive) super.suspend();
    }

    resume() {
      return navigator.userActivation.isActive ? super.resume() : new Promise(() => {});
    }
  };
}

test('a pad\'s button starts the page; the sound waits for the first tap or click, which the page says', async () => {
  const context = await browser.createBrowserContext();
  const page = await open('about:blank', null, context);
  await page.evaluateOnNewDocument(soundAfterGesture);
  await page.goto(base);
  await until('the start prompt', async () => (await quietState(page)) === 'ready', 30000);
  await quietly(page, `(() => {
    const pad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
      buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) };
    window.testPad = pad;
    Object.defineProperty(navigator, 'getGamepads', { value: () => [pad], configurable: true });
    window.dispatchEvent(new Event('gamepadconnected'));
    pad.buttons[0] = { pressed: true, value: 1 };
  })()`);
  await until('the session', async () => (await quietState(page)) === 'running', 10000);
  await quietly(page, 'window.testPad.buttons[0] = { pressed: false, value: 0 }');
  await sleep(1500);
  assert.equal(await quietly(page, 'SnapfitPage.audioContext().state'), 'suspended', 'no sound without a gesture');
  assert.equal(await quietly(page, 'document.getElementById("note").textContent'),
    'The sound starts at your first tap or click: the browser allows it only after one.');
  await page.mouse.click(500, 350);
  await until('the sound', async () => (await quietly(page, 'SnapfitPage.audioContext().state')) === 'running', 5000);
  assert.equal(await quietly(page, 'document.getElementById("note").hidden'), true, 'the note has gone with the wait');
  await context.close();
});

test('closing the page asks first while a result that the game will save stands, and not once it is saved', async () => {
  // At the Space at 66233 ms the game saves Pat's score; until then "You have a Champion Score!" stands.
  const saveMs = 66233;
  const context = await browser.createBrowserContext();
  const page = await open('?skip-title&ticks=1000000&pace=8', 'ready', context);
  page.leaveAnswer = 'stay';
  await beginHeld(page, level2);
  await typeScript(page, level2, 60000);
  await page.evaluate(() => Module._snapfit_hold_at(60500));
  await until('the program at 60500 ms', () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  assert.equal(await page.evaluate(() => SnapfitPage.scoreAtStake()), false, 'during play nothing is at stake');
  const later = level2.split('\n').filter((l) => !/^\d+ /.test(l) || Number(l.split(' ')[0]) > 60500).join('\n');
  await typeScript(page, later, saveMs - 1);
  await page.evaluate((t) => Module._snapfit_hold_at(t), saveMs);
  await until(`the program at ${saveMs} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  assert.equal(await page.evaluate(() => SnapfitPage.scoreAtStake()), true, 'the result waits for its save');
  await page.evaluate(() => setTimeout(() => location.reload()));
  await until('the page asking', () => page.leaveAsked === 1, 5000);
  assert.equal(await page.evaluate(() => SnapfitPage.state()), 'running', 'the player stayed, and the game with them');
  await page.keyboard.press('Space');
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await until('the score saved', () => page.evaluate(() => SnapfitPage.stores >= 1 && !SnapfitPage.scoreAtStake()), 20000);
  await page.close({ runBeforeUnload: true });
  await until('the page closed', () => page.isClosed(), 5000);
  assert.equal(page.leaveAsked, 1, 'nothing was asked once the score was saved');
  await context.close();
});

test('a fault during play stops with a message and a button that starts again', async () => {
  const page = await open('?skip-title');
  await page.keyboard.press('Enter');
  await until('the entry', () => page.evaluate(() => Module._snapfit_virtual_ms() > 5000), 20000);
  // The browser's pad reading fails inside the program's step.
  await page.evaluate(() => {
    Object.defineProperty(navigator, 'getGamepads', { value: () => { throw new Error('the pad went away'); }, configurable: true });
    window.dispatchEvent(new Event('gamepadconnected'));
  });
  await until('the fault said', () => page.$eval('#fault', (f) => !f.hidden), 5000);
  assert.match(await page.$eval('#fault', (f) => f.textContent), /Something went wrong and the game stopped\..*the pad went away/s);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'restart');
  await page.click('#restart');
  await waitForState(page, 'ready');
  await page.close();
});

test('a first visit downloads each file once, and a new version waiting is said with a reload', async () => {
  const context = await browser.createBrowserContext();
  const from = requests.length;
  const page = await open('', 'ready', context);
  await page.evaluate(() => navigator.serviceWorker.ready);
  const sent = requests.slice(from).filter((r) => r.status === 200).map((r) => r.path);
  const twice = sent.filter((p, i) => sent.indexOf(p) !== i);
  assert.deepEqual(twice, [], `downloaded again: ${twice.join(', ')}`);
  for (const f of ['/snapfit.wasm', '/snapfit.js', '/snapfit-main.js', '/VAR_OZOR.DB', '/icon-512.png']) {
    assert.ok(sent.includes(f), `${f} was downloaded`);
  }
  assert.equal(await page.$eval('#update', (u) => u.hidden), true, 'no new version yet');

  // A new build on the server: one module changed, so a new worker.
  const sw = path.join(served, 'sw.js');
  const ui = path.join(served, 'snapfit-ui.js');
  const [oldSw, oldUi] = [fs.readFileSync(sw, 'utf8'), fs.readFileSync(ui, 'utf8')];
  try {
    fs.writeFileSync(ui, oldUi + '\n// the next build\n');
    fs.writeFileSync(sw, oldSw.replace(/const version = 'snapfit-[^']*'/, "const version = 'snapfit-next'"));
    await page.reload();
    await waitForState(page, 'ready');
    await until('the new version said', () => page.$eval('#update', (u) => !u.hidden), 20000);
    assert.match(await page.$eval('#update', (u) => u.textContent), /A new version of Snapfit is ready\. ?Reload/);
    await page.click('#update-reload');
    await until('the new version', async () => {
      try {
        return await page.evaluate(async () => typeof SnapfitPage !== 'undefined' && SnapfitPage.state() === 'ready' &&
          (await caches.keys()).join() === 'snapfit-next');
      } catch (e) {
        return false;  // the page is reloading
      }
    }, 20000);
    assert.equal(await page.$eval('#update', (u) => u.hidden), true);
  } finally {
    fs.writeFileSync(sw, oldSw);
    fs.writeFileSync(ui, oldUi);
  }
  await context.close();
});

test('a path under the page that is no page ends on a message, online and offline', async () => {
  const context = await browser.createBrowserContext();
  const page = await open('', 'ready', context);
  await page.evaluate(() => navigator.serviceWorker.ready);
  for (const offline of [false, true]) {
    await page.setOfflineMode(offline);
    await page.goto(base + 'sub/page');
    assert.match(await page.evaluate(() => document.body.innerText), /There is no page at .*sub\/page\.\s+Play Snapfit/s,
      offline ? 'offline' : 'online');
  }
  await page.setOfflineMode(false);
  await context.close();
});

// scripts/serve-page, which scripts/web runs, on a free port.
async function servePage(dir) {
  const server = spawn('python3', [path.join(root, 'scripts/serve-page'), '--port', '0', dir], { stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  server.stderr.on('data', (d) => (said += d));
  const port = await until('the server', () => /127\.0\.0\.1:(\d+)/.exec(said)?.[1], 10000, 20);
  return { server, port: Number(port) };
}

function get(port, file, headers) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: '/' + file, headers }, (res) => {
      const chunks = [];
      res.on('data', (c) => chunks.push(c));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

test('scripts/web\'s server sends files compressed to a browser that takes them, and "not modified" again', async () => {
  const { server, port } = await servePage(players);
  try {
    for (const file of ['snapfit.wasm', 'snapfit.js', 'index.html']) {
      const bytes = fs.readFileSync(path.join(players, file));
      const zipped = await get(port, file, { 'Accept-Encoding': 'gzip, deflate, br' });
      assert.equal(zipped.headers['content-encoding'], 'gzip', file);
      assert.deepEqual(zlib.gunzipSync(zipped.body), bytes, `${file} unzipped is the file`);
      assert.ok(zipped.body.length < 0.5 * bytes.length, `${file}: ${zipped.body.length} bytes of ${bytes.length}`);
      const plain = await get(port, file, {});
      assert.equal(plain.headers['content-encoding'], undefined, file);
      assert.deepEqual(plain.body, bytes);
      const again = await get(port, file, { 'Accept-Encoding': 'gzip', 'If-Modified-Since': zipped.headers['last-modified'] });
      assert.equal(again.status, 304, `${file} again`);
    }
    assert.equal((await get(port, 'icon-192.png', { 'Accept-Encoding': 'gzip' })).headers['content-encoding'], undefined);
  } finally {
    server.kill();
  }
});

test('the page comes up with no layout shift (Lighthouse, as on a desktop)', async () => {
  // In the browser's own profile, as a player's visit: Lighthouse clears the site's storage first.
  const page = await browser.newPage();
  const flags = { output: 'json', onlyAudits: ['cumulative-layout-shift'], logLevel: 'error' };
  const result = await lighthouse(base, flags, desktop, page);
  const cls = result.lhr.audits['cumulative-layout-shift'];
  assert.equal(cls.scoreDisplayMode === 'error' ? cls.errorMessage : cls.numericValue, 0);
  await page.close();
});

test('with a mouse, the bar\'s Keyboard button opens and shuts the on-screen keyboard, which shut covers nothing', async () => {
  const page = await open('?skip-title&ticks=1000000');
  await page.evaluate(() => Module._snapfit_hold_at(6000));
  await page.mouse.click(500, 350);
  await until('the program at 6000 ms', () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  const state = () => page.evaluate(async () => {
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    const d = document.getElementById('keyboard').getContext('2d').getImageData(0, 0, 320, 200).data;
    let covered = 0;
    for (let i = 3; i < d.length; i += 4) if (d[i] !== 0) ++covered;
    return { open: Module._snapfit_osk_open() === 1, covered };
  });
  // The name field, after a click: the keyboard is open for the mouse.
  const opened = await state();
  assert.ok(opened.open && opened.covered > 0, 'open by itself for the mouse');
  for (const [ms, open] of [[6100, false], [6200, true]]) {
    await page.click('#keyboard-button');
    await page.evaluate((t) => Module._snapfit_hold_at(t), ms);
    await until(`the program at ${ms} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
    const now = await state();
    assert.equal(now.open, open, `at ${ms} ms`);
    assert.equal(now.covered > 0, open, `at ${ms} ms: ${now.covered} pixels of the picture covered`);
  }
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await page.close();
});
