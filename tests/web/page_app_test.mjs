// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page as an app: scores nothing loses, carried in and out, offline and installable, a
// layout that follows the window, keys and focus, and its errors before the first click.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import zlib from 'node:zlib';
import path from 'node:path';
import {
  start, stop, open, browser, screenPixels, commonestColour, until, sleep, headlessSnap, headlessTable,
  waitForScreen, typeScript, beginHeld, storedTable, freshTable, waitForState, missing, replaced, served, scratch, shots, level2,
  cgaBlue, base, players,
} from './harness.mjs';

before(start);
after(stop);

const onBlue = async (page) => commonestColour(await screenPixels(page)).join() === cgaBlue.join();
const virtualMs = (page) => page.evaluate(() => Module._snapfit_virtual_ms());
// Kim plays Pat's match: the same keys, another name.
const kim = level2.replace(/^5025 P$/m, '5025 K').replace(/^5067 a$/m, '5067 i').replace(/^5109 t$/m, '5109 m');

async function begin(page) {
  await page.keyboard.press('Enter');
  await until('the session', () => page.evaluate(() => SnapfitPage.state() === 'running'), 10000);
}

test('two tabs saving 1 s apart keep both scores, and a tab closed just after its score screen keeps its score', async () => {
  const expected = headlessTable(level2, kim);
  // At the Space at 66233 ms the game saves and draws the table; it is whole by 68 s.
  const saveMs = 66233;
  const tableShown = headlessSnap('pat_table', 68000, level2);
  // Both play at once, each in a window of its own; neither pauses when the other has the focus.
  // Each stands at the Space that saves, and the two Spaces go 1 s apart.
  const pat = await open('?skip-title&ticks=1000000&no-pause&pace=8');
  const kims = await open('?skip-title&ticks=1000000&no-pause&pace=8');
  await Promise.all([beginHeld(pat, level2), beginHeld(kims, kim)]);
  await Promise.all([typeScript(pat, level2, saveMs - 1), typeScript(kims, kim, saveMs - 1)]);
  const save = async (page) => {
    await page.evaluate((t) => Module._snapfit_hold_at(t), saveMs);
    await until(`the program at ${saveMs} ms`, () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  };
  await Promise.all([save(pat), save(kims)]);
  await pat.keyboard.press('Space');
  await pat.evaluate(() => Module._snapfit_hold_at(-1));
  const closed = (async () => {
    await waitForScreen(pat, "Pat's score table", tableShown, 20000, 20);
    await sleep(50);
    await pat.close();
  })();
  await sleep(1000);
  await kims.keyboard.press('Space');
  await kims.evaluate(() => Module._snapfit_hold_at(-1));
  await closed;
  await until('the score stored', () => kims.evaluate(() => SnapfitPage.stores >= 1 && !SnapfitPage.storing()), 20000);
  await kims.close();
  const after = await open();
  assert.deepEqual(await storedTable(after), expected, 'the stored table holds Pat and Kim, as two games in a row leave it');
  await after.close();
});

test('Export scores downloads the table, Import scores brings it back, and a damaged file is refused', async () => {
  const page = await open();
  const downloads = fs.mkdtempSync(path.join(scratch, 'downloads-'));
  await page.cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  const pats = headlessTable(level2);
  const files = { good: path.join(scratch, 'QOB_ZANH.DB'), damaged: path.join(scratch, 'damaged.DB') };
  fs.writeFileSync(files.good, pats);
  const damaged = Buffer.from(pats);
  damaged.fill(0xff, 2, 40);  // the directory, past any use
  fs.writeFileSync(files.damaged, damaged);
  const importFile = async (file) => {
    const before = await page.evaluate(() => SnapfitPage.imports);
    const noteBefore = await page.$eval('#note', (n) => n.textContent);
    await (await page.$('#import-file')).uploadFile(file);
    await until('the import', async () => (await page.evaluate(() => SnapfitPage.imports)) > before ||
      (await page.$eval('#note', (n) => n.textContent)) !== noteBefore, 10000);
    return page.$eval('#note', (n) => n.textContent);
  };

  assert.match(await importFile(files.good), /now the table/);
  assert.deepEqual(await storedTable(page), pats);
  assert.match(await importFile(files.damaged),
    /^damaged\.DB is not a Snapfit score table \(.+\), so it was not imported\. The scores are as they were\.$/);
  assert.deepEqual(await storedTable(page), pats, 'the table is kept');
  await page.click('#export');
  const exported = path.join(downloads, 'QOB_ZANH.DB');
  await until('the download', () => fs.existsSync(exported) && fs.statSync(exported).size === pats.length, 10000);
  assert.deepEqual(fs.readFileSync(exported), pats, 'the export is the table, byte for byte');
  await page.close();
});

test('installable without errors, and after one visit the page plays the title offline', async () => {
  const installable = await open();
  assert.deepEqual((await installable.cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
  assert.deepEqual((await installable.cdp.send('Page.getAppManifest')).errors, []);
  await installable.close();
  // A first visit in a profile of its own, then the reload with no network.
  const context = await browser.createBrowserContext();
  const page = await open('', 'ready', context);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.setOfflineMode(true);
  await page.reload();
  await waitForState(page, 'ready');
  await page.mouse.click(500, 350);
  await until('the title on blue, offline', () => onBlue(page), 20000);
  await page.setOfflineMode(false);
  await context.close();
});

test('the picture stays 4:3 inside the window through resizes, zooms and pixel-ratio changes', async () => {
  const page = await open();
  // Each case follows the one before in the same tab; 1.1 and 1.5 are zooms of 110 % and 150 %.
  // A zoom of a tall window keeps the picture's device size (its width sets it) and changes only
  // its CSS size.
  const cases = [[1000, 700, 1], [1280, 720, 1.5], [1280, 720, 1.1], [1920, 1080, 1],
    [1200, 1600, 1], [800, 1067, 1.5], [600, 800, 2], [1000, 700, 1]];
  for (const [width, height, deviceScaleFactor] of cases) {
    await page.setViewport({ width, height, deviceScaleFactor });
    const what = `${width}x${height} at ${deviceScaleFactor}`;
    const box = await until(what, () => page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      const s = document.getElementById('stage').getBoundingClientRect();
      return r.width > 0 && { r: [r.left, r.top, r.right, r.bottom], s: [s.left, s.top, s.right, s.bottom], w: innerWidth, h: innerHeight };
    }), 5000);
    await sleep(100);
    const { r, s } = await page.evaluate(() => {
      const a = document.getElementById('screen').getBoundingClientRect();
      const b = document.getElementById('stage').getBoundingClientRect();
      return { r: [a.left, a.top, a.right, a.bottom], s: [b.left, b.top, b.right, b.bottom] };
    });
    assert.ok(box.w === width, `${what}: the window is ${box.w} wide`);
    assert.ok(r[0] >= s[0] - 0.5 && r[1] >= s[1] - 0.5 && r[2] <= s[2] + 0.5 && r[3] <= s[3] + 0.5,
      `${what}: the picture ${r} lies inside the stage ${s}`);
    assert.ok(Math.abs((r[2] - r[0]) / (r[3] - r[1]) - 4 / 3) < 0.01, `${what}: the picture ${r} is 4:3`);
    assert.ok(r[3] - r[1] >= 0.85 * Math.min(s[3] - s[1], ((s[2] - s[0]) * 3) / 4) - 1, `${what}: the picture fills the stage`);
  }
  await page.close();
});

test('a swipe over the picture neither scrolls nor navigates', async () => {
  const page = await open();
  const styles = await page.evaluate(() => {
    const s = getComputedStyle(document.getElementById('stage'));
    return [s.touchAction, s.overscrollBehaviorX, getComputedStyle(document.documentElement).overscrollBehaviorX];
  });
  assert.deepEqual(styles, ['none', 'none', 'none']);
  const url = page.url();
  await page.cdp.send('Input.synthesizeScrollGesture', { x: 200, y: 300, xDistance: 700, yDistance: 0, gestureSourceType: 'touch', speed: 4000 });
  await sleep(500);
  assert.equal(page.url(), url);
  assert.equal(await page.evaluate(() => SnapfitPage.state()), 'ready');
  await page.close();
});

test('Ctrl+= goes to the browser, never to the name field', async () => {
  const page = await open('?skip-title&ticks=1000000');
  await begin(page);
  await typeScript(page, '5100 A\n5300 l\n');
  await page.evaluate(() => Module._snapfit_hold_at(5500));
  await until('the program at 5500 ms', () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  const prevented = await page.evaluate(() => {
    const e = new KeyboardEvent('keydown', { code: 'Equal', key: '=', ctrlKey: true, cancelable: true, bubbles: true });
    document.getElementById('screen').dispatchEvent(e);
    return e.defaultPrevented;
  });
  assert.equal(prevented, false, 'the browser keeps its zoom key');
  await page.keyboard.down('Control');
  await page.keyboard.press('Equal');
  await page.keyboard.up('Control');
  await page.evaluate(() => Module._snapfit_hold_at(8000));
  await until('the program at 8000 ms', () => page.evaluate(() => Module._snapfit_holding() === 1), 30000);
  // Still the name field with "Al" in it: Enter would have brought the level's question.
  await waitForScreen(page, '"Al" in the name field', headlessSnap('al', 8000, '5100 A\n5300 l\n'), 5000);
  await page.close();
});

test('focus leaving the page pauses with "paused" shown; ?no-pause runs on', async () => {
  for (const [query, pauses] of [['', true], ['?no-pause', false]]) {
    const page = await open(query);
    await page.mouse.click(500, 350);
    await until('the title', () => onBlue(page), 20000);
    await page.evaluate(() => window.dispatchEvent(new Event('blur')));
    await sleep(300);
    const t0 = await virtualMs(page);
    await sleep(1000);
    const t1 = await virtualMs(page);
    const shown = await page.$eval('#paused', (p) => !p.hidden);
    if (pauses) {
      assert.ok(t1 - t0 < 50, `the PC stands still: ${t0} ms, then ${t1} ms`);
      assert.equal(shown, true, '"paused" is shown');
      await page.screenshot({ path: path.join(shots, 'web_paused.png') });
      await page.evaluate(() => window.dispatchEvent(new Event('focus')));
      await until('the PC running again', async () => (await virtualMs(page)) > t1 + 200, 5000);
      assert.equal(await page.$eval('#paused', (p) => p.hidden), true);
    } else {
      assert.ok(t1 - t0 > 800, `the PC runs on: ${t0} ms, then ${t1} ms`);
      assert.equal(shown, false);
    }
    await page.close();
  }
});

test('each bad URL option is said on the start prompt before any click, and nothing starts', async () => {
  const cases = [
    ['?speed=fast', 'speed must be a number from 0.01 to 1000, not "fast"'],
    ['?speed=0', 'speed must be a number from 0.01 to 1000, not "0"'],
    // Numbers the program's own parser does not take.
    ['?speed=1e3', 'speed must be a number from 0.01 to 1000, not "1e3"'],
    ['?speed=1E0', 'speed must be a number from 0.01 to 1000, not "1E0"'],
    ['?pace=1e1', 'pace must be a number from 0.01 to 1000, not "1e1"'],
    ['?until=-5', 'until must be a whole number of milliseconds'],
    ['?ticks=4294967296', 'ticks must be a whole number from 0 to 4294967295'],
    ['?skip-title=yes', 'skip-title takes no value'],
    ['?sped=2', '"sped" is not an option of this page'],
    ['?keys=', 'keys must name a key script in the page\'s folder'],
    ['?keys=https://example.com/a.keys', 'keys must name a key script in the page\'s folder'],
    ['?keys=index.html', 'the key script index.html: line 1'],
    ['?keys=nothing.keys', 'the key script nothing.keys did not load (404'],
  ];
  const page = await open('', null);
  for (const [query, message] of cases) {
    await page.goto(page.url().split('?')[0] + query);
    await waitForState(page, 'failed');
    const shown = await page.evaluate(() => ({
      problems: document.getElementById('problems').textContent,
      start: document.getElementById('start').hidden,
      sessions: SnapfitPage.sessions,
    }));
    assert.ok(shown.problems.includes(message), `${query}: "${shown.problems}" says "${message}"`);
    assert.deepEqual([shown.start, shown.sessions], [true, 0], `${query}: nothing to start`);
  }
  await page.screenshot({ path: path.join(shots, 'web_bad_option.png') });
  await page.close();
});

test('without IndexedDB the page plays and says the scores are not kept', async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.evaluateOnNewDocument(() => {
    IDBFactory.prototype.open = function () {
      throw new DOMException('The user denied permission to access the database.', 'UnknownError');
    };
  });
  await page.goto((await open('', null)).url());
  await waitForState(page, 'ready');
  assert.match(await page.$eval('#status', (s) => s.textContent), /^Scores are not kept: .*denied permission/);
  await page.bringToFront();
  await page.mouse.click(500, 350);
  await until('the title on blue', () => onBlue(page), 20000);
  await context.close();
});

test('a program file missing or damaged is said in a player\'s words, with a reload offered', async () => {
  const wasm = fs.readFileSync(path.join(served, 'snapfit.wasm'));
  const cases = [
    ['snapfit.wasm missing', () => missing.add('snapfit.wasm')],
    ['snapfit.wasm damaged', () => replaced.set('snapfit.wasm', wasm.subarray(0, wasm.length >> 1))],
    ['snapfit.js missing', () => missing.add('snapfit.js')],
  ];
  for (const [what, spoil] of cases) {
    const context = await browser.createBrowserContext();
    spoil();
    try {
      const page = await open('', 'failed', context);
      const said = await page.$eval('#problems', (p) => p.textContent);
      assert.match(said, /^The game could not be loaded: a file of it is missing or damaged\.Reload the page/, what);
      assert.doesNotMatch(said, /ASSERTIONS|fetching|wasm|abort/i, `${what}: no loader's words`);
      assert.equal(await page.$eval('#reload', (b) => !b.hidden), true, `${what}: a reload is offered`);
    } finally {
      missing.clear();
      replaced.clear();
      await context.close();
    }
  }
});

test('accessibility: axe-core finds nothing above "minor" on the start prompt, in play and at the end', async () => {
  const axe = path.join(path.dirname(new URL(import.meta.url).pathname), 'node_modules/axe-core/axe.min.js');
  const page = await open('?skip-title');
  const check = async (when) => {
    await page.addScriptTag({ path: axe });
    const found = await page.evaluate(async () => (await axe.run(document)).violations
      .filter((v) => v.impact !== 'minor')
      .map((v) => `${v.impact} ${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`));
    assert.deepEqual(found, [], `${when}: ${found.join('; ')}`);
  };
  await check('the start prompt');
  await begin(page);
  await until('the entry', () => page.evaluate(() => Module._snapfit_virtual_ms() > 6000), 20000);
  await check('in play');
  // The canvas shows its focus; Tab leaves it for the page's buttons.
  assert.equal(await page.evaluate(() => document.activeElement.id), 'screen');
  assert.notEqual(await page.$eval('#screen', (c) => getComputedStyle(c).outlineStyle), 'none');
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'fullscreen');
  await page.focus('#screen');
  await page.keyboard.press('Escape');
  await waitForState(page, 'ended');
  await check('the end of the session');
  await page.close();
});

test('a table the page kept before, in its old storage, is taken over', async () => {
  const context = await browser.createBrowserContext();
  const page = await open('', 'ready', context);
  const pats = [...headlessTable(level2)];
  // The old storage: the folder as IDBFS kept it, and no table in the new one yet.
  await page.evaluate(async (bytes) => {
    const done = (r) => new Promise((resolve, reject) => {
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const open = indexedDB.open('/snapfit', 21);
    open.onupgradeneeded = () => open.result.createObjectStore('FILE_DATA');
    const old = await done(open);
    const t = old.transaction('FILE_DATA', 'readwrite');
    t.objectStore('FILE_DATA').put({ timestamp: new Date(), mode: 33206, contents: new Uint8Array(bytes) }, '/snapfit/QOB_ZANH.DB');
    await new Promise((resolve) => (t.oncomplete = resolve));
    old.close();
    const db = await done(indexedDB.open('snapfit', 1));
    const u = db.transaction('files', 'readwrite');
    u.objectStore('files').delete('QOB_ZANH.DB');
    await new Promise((resolve) => (u.oncomplete = resolve));
    db.close();
  }, pats);
  await page.reload();
  await waitForState(page, 'ready');
  assert.deepEqual(await storedTable(page), Buffer.from(pats));
  assert.deepEqual(Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/snapfit/QOB_ZANH.DB')))), Buffer.from(pats));
  await context.close();
});

// The files of a tar archive: { name: bytes }.
function untar(bytes) {
  const files = {};
  for (let at = 0; at + 512 <= bytes.length;) {
    const header = bytes.subarray(at, at + 512);
    const name = header.subarray(0, 100).toString('latin1').replace(/\0.*$/s, '');
    if (!name) break;
    const size = parseInt(header.subarray(124, 136).toString('latin1').trim(), 8);
    files[name] = bytes.subarray(at + 512, at + 512 + size);
    at += 512 + Math.ceil(size / 512) * 512;
  }
  return files;
}

test('the page says its licence and links to it, to what it is made of and to its source, which holds what it serves', async () => {
  const page = await open();
  assert.match(await page.$eval('#licence', (e) => e.textContent), /GNU GPL, version 2\s+or later/);
  const links = await page.$$eval('#licence a', (as) => Object.fromEntries(as.map((a) => [a.textContent.replace(/\s+/g, ' ').trim(), a.href])));
  const get = async (url) => {
    const r = await fetch(url);
    assert.equal(r.status, 200, url);
    return Buffer.from(await r.arrayBuffer());
  };
  const licence = await get(links['GNU GPL, version 2 or later']);
  assert.match(licence.toString(), /GNU GENERAL PUBLIC LICENSE\s+Version 2, June 1991/);
  assert.match((await get(links['what it is made of'])).toString(), /The\s+Emscripten\s+Authors;\s+Expat/);
  const source = untar(zlib.gunzipSync(await get(links['its source'])));
  const release = Object.keys(source)[0].split('/')[0];
  assert.match(release, /^snapfit-\d+\.\d+\.\d+$/);
  assert.deepEqual(source[`${release}/LICENSE`], licence);
  for (const f of ['snapfit-main.js', 'snapfit-touch.js', 'snapfit-replays.js']) {
    assert.deepEqual(source[`${release}/hosts/web/page/${f}`], await get(base + f), `${f} is not the served one`);
  }
  // The tests' page loads their hooks besides; the players' is the source's own.
  assert.deepEqual(source[`${release}/hosts/web/page/index.html`], fs.readFileSync(path.join(players, 'index.html')));
  // A key on the focused link follows it: it does not start the session.
  const opened = new Promise((resolve) => browser.once('targetcreated', resolve));
  await page.focus('#licence a[rel="license"]');
  await page.keyboard.press('Enter');
  assert.match((await opened).url(), /LICENSE\.txt$/);
  assert.equal(await page.evaluate(() => SnapfitPage.state()), 'ready');
  await page.close();

  // Offline, after one visit, the licence is the licence, not the page.
  const context = await browser.createBrowserContext();
  const visit = await open('', 'ready', context);
  await visit.evaluate(() => navigator.serviceWorker.ready);
  await visit.setOfflineMode(true);
  await visit.goto(base + 'LICENSE.txt');
  assert.match(await visit.evaluate(() => document.body.textContent), /GNU GENERAL PUBLIC LICENSE/);
  await visit.setOfflineMode(false);
  await context.close();
});
