// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page as a hall of fame serves it, in chromium: a game played there is sent to the hall,
// which verifies and ranks it; the hall's HTML tables show it, and their "Watch" plays it to
// the same last screen as the headless host. A page served elsewhere shows no hall. The real
// snapfit-hall runs on the loopback on a free port. Environment as harness.mjs, and
// SNAPFIT_HALL_EXE (the built snapfit-hall; beside the game by default); with
// SNAPFIT_HALL_ENGINE=postgresql the hall keeps its database in a PostgreSQL the test starts for
// itself (the tests' postgres_cluster program, beside the hall), stopped when the test ends.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  start, stop, open, until, waitForState, waitForScreen, storedTable, scratch, shots, level2, gameExe, live,
  playLive, headlessReplaySnap, lastMs, endSession, pageDir,
} from './harness.mjs';

const hallExe = process.env.SNAPFIT_HALL_EXE || path.join(path.dirname(gameExe), 'snapfit-hall');
let hall = null;
let hallUrl = '';
let cluster = null;

// The hall's database: a file in dir, or the hall database of a PostgreSQL of the test's own.
async function database(dir) {
  if (process.env.SNAPFIT_HALL_ENGINE !== 'postgresql') return path.join(dir, 'hall.db');
  cluster = spawn(path.join(path.dirname(hallExe), 'postgres_cluster'), [], { stdio: ['pipe', 'pipe', 'inherit'] });
  let said = '';
  cluster.stdout.on('data', (d) => { said += d; });
  const line = await until('the PostgreSQL of the test', () => (said.includes('\n') ? said.split('\n')[0] : null), 60000, 20);
  const ready = /^ready (\S+) (\d+)$/.exec(line);
  assert.ok(ready, `postgres_cluster: ${line}`);
  return `postgresql://snapfit@/hall?host=${ready[1]}&port=${ready[2]}`;
}

async function startHall() {
  const dir = fs.mkdtempSync(path.join(scratch, 'hall-'));
  const db = await database(dir);
  hall = spawn(hallExe, ['--listen', '127.0.0.1:0', '--db', db, '--page', pageDir, '--workers', '2'],
    { env: { ...process.env, TMPDIR: dir }, stdio: ['ignore', 'pipe', 'inherit'] });
  let log = '';
  hall.stdout.on('data', (d) => { log += d; });
  const port = await until('the hall to listen', () => (/listening on http:\/\/127\.0\.0\.1:(\d+)\//.exec(log) || [])[1], 20000, 20);
  hallUrl = `http://127.0.0.1:${port}`;
}

async function stopHall() {
  if (!hall) return;
  const ended = new Promise((resolve) => hall.on('exit', (code) => resolve(code)));
  hall.kill('SIGTERM');
  assert.equal(await ended, 0, 'the hall stops with 0 on SIGTERM');
  if (cluster) {
    // Its input closed, it stops the cluster and removes its folder.
    const gone = new Promise((resolve) => cluster.on('exit', (code) => resolve(code)));
    cluster.stdin.end();
    assert.equal(await gone, 0);
  }
}

before(async () => {
  await start();
  await startHall();
});
after(async () => {
  await stopHall();
  await stop();
});

const verdictText = (page) => page.$eval('#hall-verdict', (n) => (n.hidden ? '' : n.textContent));

test('a game played in the page a hall serves is sent to the hall and ranked, and its Watch plays it to the headless replay\'s last screen', async () => {
  const page = await open(`${hallUrl}/play/${live}`);
  await until('the page to find its hall', () => page.evaluate(() => SnapfitHall.found()), 10000);
  assert.equal(await page.$eval('#hall-send', (b) => b.hidden), true, 'nothing to send before a game');
  await playLive(page, level2);
  await until('"Send to the hall"', () => page.$eval('#hall-send', (b) => !b.hidden), 10000);
  await page.click('#hall-send');
  await until('the hall\'s verdict', async () => /^The hall (verified|refused)/.test(await verdictText(page)), 30000);
  assert.match(await verdictText(page), /^The hall verified it: Pat 3180, place 1 at level 2 \(1 over all\)\.$/);
  await page.screenshot({ path: path.join(shots, 'hall_sent.png') });
  await endSession(page);
  const table = await storedTable(page);

  // The tables, as a page without scripts: Pat's score, with its replay to watch.
  const tables = await open(`${hallUrl}/`, null);
  await tables.setJavaScriptEnabled(false);
  await tables.reload();
  const rows = await tables.$$eval('#level-2 + table tbody tr', (tr) => tr.map((r) => r.textContent));
  assert.equal(rows.length, 1);
  assert.match(rows[0], /^1Pat3180/);
  await tables.screenshot({ path: path.join(shots, 'hall_tables.png'), fullPage: true });
  await Promise.all([tables.waitForNavigation(), tables.click('#level-2 + table a[href^="/play/?watch="]')]);
  const watchUrl = tables.url();
  assert.match(watchUrl, /\/play\/\?watch=\/api\/replays\/1\/file$/);
  await tables.close();

  // The watched replay plays on scratch scores to the picture the headless host shows of it.
  const file = path.join(scratch, 'hall-replay.keys');
  fs.writeFileSync(file, Buffer.from(await (await fetch(`${hallUrl}/api/replays/1/file`)).arrayBuffer()));
  const endMs = lastMs(fs.readFileSync(file, 'utf8')) - 1;
  const reference = headlessReplaySnap(file, endMs);
  const watching = await open(`${watchUrl}&pace=8&no-pause`);
  assert.equal(await watching.$eval('#start', (b) => b.textContent), 'Click or press a key to watch snapfit-hall-1.keys');
  await watching.evaluate((t) => Module._snapfit_hold_at(t), endMs);
  await watching.keyboard.press('Enter');
  await waitForState(watching, 'running', 10000);
  await until('the replay at its end', () => watching.evaluate(() => Module._snapfit_holding() === 1), 90000);
  await waitForScreen(watching, 'the replay\'s last screen', reference, 5000);
  await watching.screenshot({ path: path.join(shots, 'hall_watching.png') });
  await watching.evaluate(() => Module._snapfit_hold_at(-1));
  await waitForState(watching, 'ended', 20000);
  assert.match(await watching.$eval('#ended-text', (n) => n.textContent), /^The replay snapfit-hall-1\.keys has ended\.$/);
  assert.deepEqual(await storedTable(watching), table, 'the watched replay played on scratch scores');
  await watching.close();
  await page.close();
});

test('a replay of another site is not watched, and a page served without a hall offers none', async () => {
  const page = await open(`${hallUrl}/play/?watch=${encodeURIComponent('http://127.0.0.2:9/x.keys')}`, 'failed');
  assert.match(await page.$eval('#problems', (l) => l.textContent), /watch must name a replay of this site/);
  await page.close();
  const plain = await open(live);
  await new Promise((r) => setTimeout(r, 500));
  assert.equal(await plain.evaluate(() => SnapfitHall.found()), false);
  assert.equal(await plain.$('#hall-send'), null);
  await plain.close();
});
