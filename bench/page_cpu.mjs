// Benchmark: what the page costs in chromium (headless), from the browser's own per-process CPU
// times (CDP SystemInfo.getProcessInfo), in three cases:
//   entry  the game waiting at its name entry (?skip-title), nothing on the screen changing
//   title  the title program's animation
//   game   a level-2 game in play (docs/sessions/level2-game.keys, on a scratch table)
// and the page's load weight (every file it fetches, with their gzipped sizes) and load time.
// Targets: the renderer <= 1% of a core at the entry, <= 3% during the title and the game.
// Usage: node bench/page_cpu.mjs   (after scripts/web --build-only and tests/web's npm packages)
// Environment: BENCH_SECONDS (20), SNAPFIT_PAGE_DIR (build-web/page).
// bench/page_vs_window.sh runs this and the window's bench/window_idle.sh side by side.
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
import * as h from '../tests/web/harness.mjs';

const seconds = Number(process.env.BENCH_SECONDS || 20);
fs.copyFileSync(path.join(h.root, 'docs/sessions/level2-game.keys'), path.join(h.served, 'level2-game.keys'));

// --- the load -------------------------------------------------------------------------------
let total = 0, gzipped = 0;
const fetched = ['index.html', 'snapfit-options.js', 'snapfit-storage.js', 'snapfit-page.js', 'snapfit.js', 'snapfit.wasm',
  'VAR_OZOR.DB', 'QOB_ZANH.DB', 'manifest.webmanifest', 'icon-192.png', 'sw.js', 'snapfit-audio.js', 'snapfit-touch.js'];
for (const f of fetched) {
  const bytes = fs.readFileSync(path.join(h.pageDir, f));
  const z = zlib.gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  gzipped += z;
  console.log(`  ${f.padEnd(22)} ${String(bytes.length).padStart(8)} bytes, ${String(z).padStart(7)} gzipped`);
}
console.log(`load weight: ${total} bytes, ${gzipped} gzipped`);

await h.start();
const cdp = await h.browser.target().createCDPSession();
// CPU seconds by process type; the renderers each on their own.
async function cpu() {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const out = new Map();
  for (const p of processInfo) out.set(`${p.type}:${p.id}`, p.cpuTime);
  return out;
}

const t0 = Date.now();
const first = await h.open('?skip-title');
console.log(`load: ${Date.now() - t0} ms from the request to "Click or press a key to start" (first visit)`);
const t1 = Date.now();
await first.reload();
await h.waitForState(first, 'ready');
console.log(`load: ${Date.now() - t1} ms on a reload (from the service worker's cache)`);
await first.close();

async function measure(name, query, readyMs) {
  const page = await h.open(query);
  await page.keyboard.press('Enter');
  await h.until(`${name}: virtual ${readyMs} ms`, () => page.evaluate((t) => Module._snapfit_virtual_ms() >= t, readyMs), 60000);
  const before = await cpu();
  const wall = Date.now();
  const frames = await page.evaluate(() => SnapfitPage.framesDrawn);
  await h.sleep(seconds * 1000);
  const after = await cpu();
  const span = (Date.now() - wall) / 1000;
  const drawn = (await page.evaluate(() => SnapfitPage.framesDrawn)) - frames;
  const byType = new Map();
  for (const [key, t] of after) {
    const type = key.split(':')[0];
    const share = (t - (before.get(key) || 0)) / span;
    byType.set(type, Math.max(byType.get(type) || 0, share));
  }
  const figures = [...byType].map(([type, share]) => `${type} ${(100 * share).toFixed(2)}%`).join(', ');
  console.log(`${name}: ${figures} of a core (busiest process of each type) over ${span.toFixed(1)} s; ${drawn} frames drawn`);
  await page.close();
}

await measure('entry', '?skip-title', 7000);
await measure('title', '', 6000);
await measure('game', '?skip-title&keys=level2-game.keys', 12000);
await h.stop();
