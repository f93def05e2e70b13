// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Replays in the page: a game played there leaves a replay that downloads and that the desktop
// verifies; the page plays a replay given to it (picked or dropped) on scratch scores, ending on
// the headless replay's picture, and refuses a file that is not one; the replays of the table's
// places stay in the browser's storage.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {
  start, stop, open, until, storedTable, waitForScreen, waitForState, screenPixels,
  differingPixels, freshTable, scratch, shots, level1, level2, snapfit, live, made, playLive, headlessReplaySnap,
  lastMs, endSession,
} from './harness.mjs';

before(start);
after(stop);


// The "Download replay" link, clicked: the file the browser saved, by its name.
async function download(page) {
  const dir = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  await page.cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: dir });
  const name = await page.$eval('#replay-download', (a) => a.download);
  await page.click('#replay-download');
  const file = path.join(dir, name);
  await until('the download', () => fs.existsSync(file), 10000);
  return file;
}

function verify(file) {
  const home = fs.mkdtempSync(path.join(scratch, 'home-'));
  try {
    return { status: 0, line: execFileSync(snapfit, ['--verify', file], { env: { ...process.env, XDG_DATA_HOME: home } }).toString() };
  } catch (e) {
    return { status: e.status, line: `${e.stdout}${e.stderr}` };
  }
}


// Drops a file on the page, as a person dragging it from their files would.
const drop = (page, name, text) => page.evaluate((n, t) => {
  const data = new DataTransfer();
  data.items.add(new File([t], n, { type: 'text/plain' }));
  window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
}, name, text);

test('a game played in the page downloads as a replay that verifies natively, and watching it ends on the headless replay\'s picture with the table untouched', async () => {
  const page = await open(live);
  await playLive(page, level1);
  const file = await download(page);
  assert.match(path.basename(file), /^\d{8}-\d{6}-Pat\.keys$/);
  const text = fs.readFileSync(file, 'utf8');
  assert.match(text, /^# Snapfit replay: /);
  assert.match(text, /^# match 1: Pat \d+; /m);
  const verdict = verify(file);
  assert.equal(verdict.status, 0, verdict.line);
  assert.match(verdict.line, /^Pat; level 1; match 1: Pat \d+; .*; verified\n$/);
  await page.screenshot({ path: path.join(shots, 'replays_after_game.png') });
  await endSession(page);

  const table = await storedTable(page);
  // The last moment of the game in the replay, before the Esc that ends its session.
  const endMs = lastMs(text) - 1;
  const reference = headlessReplaySnap(file, endMs);
  await page.evaluate((t) => Module._snapfit_hold_at(t), endMs);
  await (await page.$('#watch-file')).uploadFile(file);
  await waitForState(page, 'running', 10000);
  await until('the replay at its end', () => page.evaluate(() => Module._snapfit_holding() === 1), 60000);
  await waitForScreen(page, 'the replay\'s last screen', reference, 5000);
  await page.screenshot({ path: path.join(shots, 'replays_watching.png') });
  await page.evaluate(() => Module._snapfit_hold_at(-1));
  await waitForState(page, 'ended', 20000);
  assert.equal(await page.evaluate(() => SnapfitPage.lastStatus), 0);
  assert.match(await page.$eval('#ended-text', (n) => n.textContent), /The replay .*-Pat\.keys has ended\./);
  assert.deepEqual(await storedTable(page), table, 'the watched replay played on scratch scores');
  assert.equal(await made(page), 1, 'a replay watched makes no new replay');
  await page.close();
});

test('a dropped file that is not a replay is refused with the reason, and a dropped replay plays', async () => {
  const page = await open(live);
  const notes = [];
  const note = () => page.$eval('#note', (n) => n.textContent);
  for (const [name, text, reason] of [
    ['scores.txt', 'Pat 3180\n', /^scores\.txt is not a Snapfit replay \(its first line is not "# Snapfit replay: \.\.\."\)\. Nothing was played\.$/],
    ['broken.keys', '# Snapfit replay: made by hand\n100 NoSuchKey\n', /^broken\.keys cannot be played: .*NoSuchKey.*\. Nothing was played\.$/],
  ]) {
    await drop(page, name, text);
    await until('the refusal', async () => (await note()) !== (notes.at(-1) || ''), 5000);
    notes.push(await note());
    assert.match(notes.at(-1), reason);
    assert.equal(await page.evaluate(() => SnapfitPage.state()), 'ready', 'nothing started');
  }
  await page.screenshot({ path: path.join(shots, 'replays_refused.png') });
  // The level-1 game as the page kept it plays from a drop too, to its end.
  const replay = '# Snapfit replay: for the test\n' + level1 + '60566 Esc\n';
  await drop(page, 'level1.keys', replay);
  await waitForState(page, 'running', 10000);
  await waitForState(page, 'ended', 60000);
  assert.equal(await page.evaluate(() => SnapfitPage.lastStatus), 0);
  assert.equal(await made(page), 0);
  await page.close();
});

test('the replay of a score that makes the table is kept in the browser\'s storage across a reload, and watched from there', async () => {
  const page = await open(live);
  await playLive(page, level2);
  const name = await page.$eval('#replay-download', (a) => a.download);
  const file = await download(page);
  const kept = await page.evaluate(async () => (await SnapfitReplays.stored()).map((r) => ({ ...r, bytes: Array.from(r.bytes) })));
  assert.equal(kept.length, 1, JSON.stringify(kept.map((r) => [r.place, r.file])));
  assert.equal(kept[0].file, name);
  assert.match(kept[0].matches[0], /^match 1: Pat 3180; /);
  assert.deepEqual(Buffer.from(kept[0].bytes), fs.readFileSync(file));
  await endSession(page);

  await page.reload();
  await waitForState(page, 'ready');
  const again = await page.evaluate(async () => (await SnapfitReplays.stored()).map((r) => [r.place, r.file, r.bytes.length]));
  assert.deepEqual(again, [[kept[0].place, name, kept[0].bytes.length]]);
  await page.click('#best-replays');
  const rows = await page.$$eval('#replays-list li', (li) => li.map((l) => l.textContent));
  assert.equal(rows.length, 1);
  assert.match(rows[0], new RegExp(`^${kept[0].place}\\. match 1: Pat 3180; `));
  await page.screenshot({ path: path.join(shots, 'replays_best.png') });
  await page.click('#replays-list li button');  // Watch
  await waitForState(page, 'running', 10000);
  assert.equal(await page.$eval('#replays', (p) => p.hidden), true);
  await waitForState(page, 'ended', 60000);
  assert.equal(await page.evaluate(() => SnapfitPage.lastStatus), 0);

  // A table imported after the session (the page's checks run while the program waits) takes
  // the places with it: Pat's score is not on a fresh table, so neither is Pat's replay.
  const fresh = path.join(scratch, 'fresh', 'QOB_ZANH.DB');
  fs.mkdirSync(path.dirname(fresh));
  fs.writeFileSync(fresh, freshTable());
  await (await page.$('#import-file')).uploadFile(fresh);
  await until('the import', () => page.evaluate(() => SnapfitPage.imports === 1), 10000);
  assert.deepEqual(await page.evaluate(async () => (await SnapfitReplays.stored()).length), 0);
  assert.equal(await page.$eval('#best-replays', (b) => b.hidden), true);
  await page.close();
});
