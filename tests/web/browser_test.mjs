// The browser host in a real browser: the built page in Debian's chromium, headless, driven
// through puppeteer-core (tests/web/harness.mjs). The headless host's snapshots are the
// reference for the picture.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import path from 'node:path';
import {
  start, stop, open, screenPixels, differingPixels, commonestColour, until, headlessSnap, headlessTable,
  waitForScreen, typeScript, beginHeld, freshTable, waitForState, debug, shots, level1, level2, cgaBlue,
} from './harness.mjs';

const youDidItMs = Number(/"YOU DID IT!" is up at (\d+) ms/.exec(level1)[1]);
before(start);
after(stop);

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
  await live.screenshot({ path: path.join(shots, 'web_title.png') });
});

test('the page keeps the game keys from the browser while the game runs', async () => {
  for (const [code, key] of [['ArrowDown', 'ArrowDown'], ['ArrowUp', 'ArrowUp'], ['Space', ' '], ['F1', 'F1'], ['F2', 'F2'], ['Backspace', 'Backspace']]) {
    const prevented = await live.evaluate((c, k) => {
      const e = new KeyboardEvent('keydown', { code: c, key: k, cancelable: true, bubbles: true });
      window.dispatchEvent(e);
      window.dispatchEvent(new KeyboardEvent('keyup', { code: c, key: k, bubbles: true }));
      return e.defaultPrevented;
    }, code, key);
    assert.ok(prevented, `${code} is kept from the browser`);
  }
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
  await until('the stop at --until', async () => {  return page.evaluate(() => SnapfitPage.state() === 'ended'); }, 60000);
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
