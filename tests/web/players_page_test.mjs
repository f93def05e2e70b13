// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page players load (build-web/page, SNAPFIT_PLAYERS_PAGE_DIR): none of the tests' hooks,
// in the program or the page, no globals of its own, and a service worker that caches exactly
// the files of its folder, as the tests' page's does.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const players = process.env.SNAPFIT_PLAYERS_PAGE_DIR || path.resolve(here, '../../build-web/page');
const tests = process.env.SNAPFIT_PAGE_DIR || path.resolve(here, '../../build-web/page-test');
process.env.SNAPFIT_PAGE_DIR = players;
const h = await import('./harness.mjs');

before(h.start);
after(h.stop);

test('the players\' program has none of the tests\' hooks, and the tests\' program has them', async () => {
  const hooks = ['snapfit_hold_at', 'snapfit_holding', 'snapfit_virtual_ms', 'snapfit_osk_open', 'snapfit_osk_rect'];
  for (const [dir, has] of [[players, false], [tests, true]]) {
    // The program's exports, as snapfit.js hands them on (the .wasm's own names are minified).
    const js = fs.readFileSync(path.join(dir, 'snapfit.js'), 'utf8');
    for (const hook of hooks) assert.equal(js.includes(`"_${hook}"`), has, `${dir}: ${hook}`);
    assert.ok(js.includes('"_snapfit_check_options"'), `${dir}: the page's checks are there`);
    const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
    assert.equal(html.includes('snapfit-test-hooks.js'), has, `${dir}: index.html and the hooks' module`);
    assert.equal(fs.existsSync(path.join(dir, 'snapfit-test-hooks.js')), has, `${dir}: the hooks' module`);
  }
});

test('each service worker caches every file of its page and nothing else', () => {
  for (const dir of [players, tests]) {
    const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
    const cached = JSON.parse(/const files = (\[.*\]);/.exec(sw)[1].replace(/'/g, '"')).map((f) => (f === './' ? 'index.html' : f));
    // The source is downloaded when asked for, never kept for offline play.
    const present = fs.readdirSync(dir).filter((f) => f !== 'sw.js' && f !== 'snapfit-source.tar.gz');
    assert.deepEqual([...cached].sort(), present.sort(), dir);
    // Every module a module imports is among them.
    for (const f of present.filter((n) => n.endsWith('.js'))) {
      for (const [, a, b] of fs.readFileSync(path.join(dir, f), 'utf8').matchAll(/from '\.\/([^']+)'|import\('\.\/([^']+)'\)/g)) {
        const imported = a || b;
        assert.ok(present.includes(imported), `${f} imports ${imported}, which ${dir} has`);
      }
    }
  }
});

test('the players\' page plays and leaves no globals of its own', async () => {
  // A document of the same site with no script: what window holds anyway.
  const page = await h.open('manifest.webmanifest', null);
  const own = await page.evaluate(() => Object.keys(window));
  await page.goto(h.base);
  await page.waitForFunction(() => document.getElementById('start').disabled === false, { timeout: 30000 });
  await page.mouse.click(500, 350);
  // The canvas on the page, as a player sees it: the title on CGA blue.
  await h.until('the title on blue', async () => h.commonestColour(await page.evaluate(() => {
    const c = document.getElementById('screen');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  })).join() === h.cgaBlue.join(), 20000);
  const globals = (await page.evaluate(() => Object.keys(window)))
    .filter((k) => !own.includes(k) && !/^(puppeteer_|__)/.test(k));  // puppeteer's own
  assert.deepEqual(globals, [], 'the page\'s modules share nothing through window');
  await page.close();
});
