// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Benchmark: what the page costs in chromium (headless), from the browser's own per-process CPU
// times (CDP SystemInfo.getProcessInfo), in three cases:
//   entry  the game waiting at its name entry (?skip-title), nothing on the screen changing
//          (the entry field plays its tune all the while, so the sound runs)
//   title  the title program's animation
//   game   a level-2 game in play (docs/sessions/level2-game.keys, on a scratch table)
// and the page's load weight (every file it fetches, with their gzipped sizes) and load time.
// Targets: the renderer <= 1% of a core at the entry, <= 3% during the title and the game.
// Usage: node bench/page_cpu.mjs [[LABEL=]PAGE_DIR]...   (default: build-web/page-test; after
//   scripts/web --test-hooks --build-only and tests/web's npm packages). With several builds (say
//   before=/tmp/before/page after=build-web/page-test), each run measures every one in turn in the
//   same browser, so that they share the machine's load, and the table has a line for each.
// Environment: BENCH_SECONDS (15), BENCH_RUNS (3; each figure is the median), BENCH_CASES
//   ("entry title game").
// bench/page_vs_window.sh runs this and the window's bench/window_idle.sh side by side.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import * as h from '../tests/web/harness.mjs';

const seconds = Number(process.env.BENCH_SECONDS || 15);
const runs = Number(process.env.BENCH_RUNS || 3);
const caseNames = (process.env.BENCH_CASES || 'entry title game').split(/\s+/).filter(Boolean);
const args = process.argv.slice(2);
const builds = (args.length > 0 ? args : [h.pageDir]).map((a, i) => {
  const at = a.indexOf('=');
  return at > 0 ? { label: a.slice(0, at), dir: path.resolve(a.slice(at + 1)) } : { label: `page${i + 1}`, dir: path.resolve(a) };
});
// Each build is served from a folder of its own beside the harness's copy.
for (const b of builds) {
  b.folder = b.label + '/';
  fs.cpSync(b.dir, path.join(h.served, b.label), { recursive: true });
  fs.copyFileSync(path.join(h.root, 'docs/sessions/level2-game.keys'), path.join(h.served, b.label, 'level2-game.keys'));
}

// --- the load -------------------------------------------------------------------------------
const last = builds[builds.length - 1];
let total = 0, gzipped = 0;
// What a first visit loads: the page, its modules and the program, its files and the small icon.
const fetched = ['index.html', ...fs.readdirSync(last.dir).filter((f) => f.endsWith('.js') && f !== 'snapfit-test-hooks.js'),
  'snapfit.wasm', 'VAR_OZOR.DB', 'QOB_ZANH.DB', 'manifest.webmanifest', 'icon-192.png'];
for (const f of fetched) {
  const file = path.join(last.dir, f);
  if (!fs.existsSync(file)) continue;
  const bytes = fs.readFileSync(file);
  const z = zlib.gzipSync(bytes, { level: 9 }).length;
  total += bytes.length;
  gzipped += z;
  console.log(`  ${f.padEnd(22)} ${String(bytes.length).padStart(8)} bytes, ${String(z).padStart(7)} gzipped`);
}
console.log(`load weight (${last.label}): ${total} bytes, ${gzipped} gzipped`);

await h.start();
const cdp = await h.browser.target().createCDPSession();
// CPU seconds by process.
async function cpu() {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const out = new Map();
  for (const p of processInfo) out.set(`${p.type}:${p.id}`, p.cpuTime);
  return out;
}

const t0 = Date.now();
const first = await h.open(last.folder + '?skip-title');
console.log(`load: ${Date.now() - t0} ms from the request to "Click or press a key to start" (first visit)`);
const t1 = Date.now();
await first.reload();
await h.waitForState(first, 'ready');
console.log(`load: ${Date.now() - t1} ms on a reload (from the service worker's cache)`);
await first.close();

const cases = {
  entry: { query: '?skip-title', readyMs: 7000 },
  title: { query: '', readyMs: 6000 },
  game: { query: '?skip-title&keys=level2-game.keys', readyMs: 12000 },
};
const kinds = { renderer: 'renderer', GPU: 'GPU', audio: 'audio.mojom.AudioService', browser: 'browser' };

// Shares of a core of the busiest process of each kind, and the frames drawn a second.
async function measure(build, name) {
  const c = cases[name];
  const page = await h.open(build.folder + c.query);
  await page.keyboard.press('Enter');
  await h.until(`${name}: virtual ${c.readyMs} ms`, () => page.evaluate((t) => Module._snapfit_virtual_ms() >= t, c.readyMs), 60000);
  const before = await cpu();
  const wall = Date.now();
  const frames = await page.evaluate(() => SnapfitPage.framesDrawn);
  await h.sleep(seconds * 1000);
  const after = await cpu();
  const span = (Date.now() - wall) / 1000;
  const drawn = (await page.evaluate(() => SnapfitPage.framesDrawn)) - frames;
  await page.close();
  const out = { frames: drawn / span };
  for (const [kind, type] of Object.entries(kinds)) {
    out[kind] = 0;
    for (const [key, t] of after)
      if (key.split(':')[0] === type) out[kind] = Math.max(out[kind], (100 * (t - (before.get(key) || 0))) / span);
  }
  return out;
}

const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const results = new Map();  // case/label -> figures of each run
const load = [os.loadavg()[0]];
for (let r = 0; r < runs; ++r) {
  for (const name of caseNames) {
    for (const b of builds) {
      const key = `${name}/${b.label}`;
      if (!results.has(key)) results.set(key, []);
      results.get(key).push(await measure(b, name));
    }
  }
  load.push(os.loadavg()[0]);
}
await h.stop();

console.log(`\n${seconds} s a case, median of ${runs} runs; load average (1 min) ${load.map((l) => l.toFixed(2)).join(', ')} ` +
  `on ${os.cpus().length} cores`);
console.log('case   build        renderer   GPU     audio   browser  frames/s   (% of a core)');
for (const name of caseNames) {
  for (const b of builds) {
    const rs = results.get(`${name}/${b.label}`);
    const f = (k, d = 2) => median(rs.map((x) => x[k])).toFixed(d).padStart(7);
    console.log(`${name.padEnd(6)} ${b.label.padEnd(10)} ${f('renderer')} ${f('GPU')} ${f('audio')} ${f('browser')}  ${f('frames', 1)}`);
  }
}
