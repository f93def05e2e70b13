// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Not a test: the browser host's figures, measured in headless chromium on this machine.
//   node tests/web/figures.mjs [SECONDS]    (after scripts/web --build-only)
// Prints the page's size, its load time, the renderer's CPU while the game waits at its entry,
// the pace (virtual over real time) over SECONDS (default 60), and the sound's timing.
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = process.env.SNAPFIT_PAGE_DIR || path.resolve(here, '../../build-web/page-test');
const seconds = Number(process.argv[2] || 60);
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(pageDir, name.endsWith('/') ? name + 'index.html' : name);
  if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/`;

const wasm = fs.readFileSync(path.join(pageDir, 'snapfit.wasm'));
const js = fs.readFileSync(path.join(pageDir, 'snapfit.js'));
console.log(`snapfit.wasm: ${wasm.length} bytes (${zlib.gzipSync(wasm, { level: 9 }).length} gzipped)`);
console.log(`snapfit.js: ${js.length} bytes (${zlib.gzipSync(js, { level: 9 }).length} gzipped)`);

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'snapfit-figures-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: false, args });
const page = await browser.newPage();
await page.setViewport({ width: 1000, height: 700 });
await page.bringToFront();

const t0 = Date.now();
await page.goto(base + '?skip-title');
await page.waitForFunction(() => typeof SnapfitPage !== 'undefined' && SnapfitPage.state() === 'ready', { polling: 10 });
console.log(`load: ${Date.now() - t0} ms from the request to "Click or press a key to start"`);

await page.keyboard.press('Enter');
await page.waitForFunction(() => Module._snapfit_pace_real_s() > 2, { polling: 100, timeout: 30000 });

// The renderer that runs the page: the chromium process started with --type=renderer that has
// spent the most CPU so far.
function cpuTicks(pid) {
  const stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
  const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
  return Number(fields[11]) + Number(fields[12]);
}
function renderers() {
  return fs.readdirSync('/proc').filter((p) => /^\d+$/.test(p)).filter((p) => {
    try {
      return fs.readFileSync(`/proc/${p}/cmdline`, 'utf8').includes('--type=renderer');
    } catch (e) {
      return false;
    }
  });
}
const renderer = renderers().sort((a, b) => cpuTicks(b) - cpuTicks(a))[0];
const hz = 100;  // the kernel's clock ticks a second, as /proc reports them
const pace0 = await page.evaluate(() => [Module._snapfit_pace_virtual_s(), Module._snapfit_pace_real_s(), Module._snapfit_pace_resyncs()]);
const cpu0 = cpuTicks(renderer);
const wall0 = Date.now();
await new Promise((r) => setTimeout(r, seconds * 1000));
const cpu1 = cpuTicks(renderer);
const wall1 = Date.now();
const pace1 = await page.evaluate(() => [Module._snapfit_pace_virtual_s(), Module._snapfit_pace_real_s(), Module._snapfit_pace_resyncs()]);
const cpu = ((cpu1 - cpu0) / hz) / ((wall1 - wall0) / 1000);
console.log(`renderer CPU at the entry: ${(100 * cpu).toFixed(2)}% of one core over ${seconds} s`);
const dv = pace1[0] - pace0[0], dr = pace1[1] - pace0[1];
console.log(`pace: ${dv.toFixed(3)} s virtual in ${dr.toFixed(3)} s paced real (wall ${((wall1 - wall0) / 1000).toFixed(3)} s): ${(dv / dr).toFixed(5)}, ${pace1[2] - pace0[2]} resyncs`);

// The sound: play the title's music and see that every sample reached its frame in time.
await page.goto(base);
await page.waitForFunction(() => typeof SnapfitPage !== 'undefined' && SnapfitPage.state() === 'ready');
await page.keyboard.press('Enter');
await new Promise((r) => setTimeout(r, 20000));
const audio = await page.evaluate(async () => {
  const c = SnapfitPage.audioContext();
  const stats = await SnapfitPage.audioStats();
  return c && { state: c.state, rate: c.sampleRate, base: c.baseLatency, output: c.outputLatency, stats };
});
console.log('sound:', JSON.stringify(audio));
if (audio) {
  const delay = 1000 * 16000000e-9;  // pc::host_pace.page_audio_delay_ns
  console.log(`sound latency: ${delay.toFixed(1)} ms scheduled + ${(1000 * audio.base).toFixed(1)} ms base + ` +
    `${(1000 * (audio.output || 0)).toFixed(1)} ms output = ${(delay + 1000 * (audio.base + (audio.output || 0))).toFixed(1)} ms; ` +
    `${audio.stats.lateFrames} of ${audio.stats.playedFrames + audio.stats.lateFrames} frames late`);
}
await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
