// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The replays in the page: each game a person played offers its replay ("Download replay"),
// made by the program as the desktop makes it; the replays of the table's places are kept in
// the browser's storage beside the table (the table's own file stays as it is), changed only
// under the site's lock that the table's save takes; and a replay picked or dropped on the page
// plays on a scratch copy of the scores.
import * as hall from './snapfit-hall.js';
import { FS, call } from './snapfit-program.js';
import * as storage from './snapfit-storage.js';
import { $, saveFile } from './snapfit-ui.js';

const prefix = 'replays/';         // the stored replays' names: replays/places, replays/NAME.keys
const work = '/page-replays';      // where the stored ones are laid out for the program
const watchPath = '/watch.keys';
const text = (bytes) => new TextDecoder().decode(bytes);

let pending = false;   // a replay being kept
let toWatch = null;    // the file the next session watches
let download = null;   // the object URL of the last game's replay
let note = () => {};
let session = null;  // { state, watch }
export const counts = { made: 0, refusals: 0 };

function emptyWork() {
  try {
    for (const n of FS.readdir(work)) if (n !== '.' && n !== '..') FS.unlink(`${work}/${n}`);
  } catch (e) {
    FS.mkdirTree(work);
  }
}

// "places" a line each: the place and its replay's name.
function places(bytes) {
  return text(bytes).split('\n').map((l) => l.split(' ')).filter((p) => p.length === 2 && /^[0-9]+$/.test(p[0]))
    .map(([n, file]) => ({ place: Number(n), file }));
}

// Under the site's lock: the stored table, places and places' replays laid out for the
// program, which chooses the places' replays as the desktop does (a new replay among them);
// then what it chose is stored and the rest removed, in one go. Returns the new replay's name.
async function tidy(fresh) {
  emptyWork();
  const table = await storage.read('QOB_ZANH.DB');
  if (table) FS.writeFile(`${work}/QOB_ZANH.DB`, table);
  const stored = (await storage.readAll(prefix)).map(([key, bytes]) => [key.slice(prefix.length), bytes]);
  for (const [name, bytes] of stored) FS.writeFile(`${work}/${name}`, bytes);
  const name = call('snapfit_replays_tidy', work, fresh || '');
  const placesBytes = FS.readFile(`${work}/places`);
  const kept = new Set(places(placesBytes).map((p) => p.file));
  const storedNames = new Set(stored.map(([n]) => n));
  const puts = [[prefix + 'places', placesBytes]];
  for (const f of kept) if (!storedNames.has(f)) puts.push([prefix + f, FS.readFile(`${work}/${f}`)]);
  const deletes = [...storedNames].filter((n) => n !== 'places' && !kept.has(n)).map((n) => prefix + n);
  await storage.update(puts, deletes);
  emptyWork();
  return name;
}

// The program makes no replay of a replay, so whatever it makes is the player's own.
const keeps = () => storage.kept();

// The last game's replay, a real download under its own name.
function offer(name, bytes) {
  const link = $('replay-download');
  if (download) URL.revokeObjectURL(download);
  download = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
  link.href = download;
  link.download = name;
  link.title = `Download ${name}, the replay of the last game`;
  link.hidden = false;
  hall.offer(name, bytes);
}

// The program made a game's replay (at path): offered, and kept when it is a place's.
export function made(path) {
  pending = true;
  const name = path.split('/').pop();
  let bytes;
  try {
    bytes = FS.readFile(path);
  } catch (e) {
    pending = false;
    note(`The game's replay ${name} could not be read: ${e.message}`);
    return;
  }
  const kept = keeps() ? storage.withLock(() => tidy(path)) : Promise.resolve(name);
  kept.then((as) => offer(as || name, bytes))
    .catch((e) => {
      offer(name, bytes);
      note('The replay could not be kept in this browser: ' + e.message);
    })
    .finally(() => {
      try {
        FS.unlink(path);
      } catch (e) { /* gone already */ }
      pending = false;
      counts.made++;
      list().catch(() => {});
    });
}

// The table changed whole (an import): its places' replays follow it.
export function follow() {
  if (!keeps()) return Promise.resolve();
  return storage.withLock(() => tidy(null)).then(list);
}

// The places' replays as stored: [{ place, file, bytes, matches }], best place first.
export async function stored() {
  const files = new Map((await storage.readAll(prefix)).map(([k, b]) => [k.slice(prefix.length), b]));
  const out = [];
  for (const p of places(files.get('places') || new Uint8Array())) {
    const bytes = files.get(p.file);
    if (!bytes) continue;
    const matches = text(bytes).split('\n').filter((l) => l.startsWith('# match ')).map((l) => l.slice(2));
    out.push({ ...p, bytes, matches });
  }
  return out.sort((a, b) => a.place - b.place);
}

const button = (label, title, onClick) => Object.assign(document.createElement('button'),
  { type: 'button', textContent: label, title, onclick: onClick });

export async function list() {
  const rows = keeps() ? await stored() : [];
  $('best-replays').hidden = rows.length === 0;
  $('replays-list').replaceChildren(...rows.map((r) => {
    const li = document.createElement('li');
    li.append(Object.assign(document.createElement('span'), { textContent: `${r.place}. ${r.matches.join(' ')} ` }),
      button('Watch', `Watch ${r.file}`, () => {
        $('replays').hidden = true;
        watch(r.bytes, r.file);
      }),
      button('Download', `Download ${r.file}`, () => saveFile(r.file, r.bytes, 'text/plain')));
    return li;
  }));
}

// Plays a replay's bytes (from a file the player gave, or a place's) on scratch scores, once
// the program has read it as a replay; anything else is refused with the reason. later: the
// session starts at the player's first click or key, not at once.
export function watch(bytes, name, later = false) {
  const state = session.state();
  if (state !== 'ready' && state !== 'ended') {
    note(state === 'running' || state === 'starting'
      ? `${name} can be watched when the session has ended (Esc ends it).`
      : `${name} cannot be watched: the page has not loaded.`);
    return false;
  }
  FS.writeFile(watchPath, bytes);
  let reason = call('snapfit_check_replay', watchPath, name);
  if (!reason) {
    reason = call('snapfit_check_key_script', watchPath);
    if (reason) reason = `${name} cannot be played: ${reason.split(watchPath + ': ').join('')}`;
  }
  if (reason) {
    note(`${reason}. Nothing was played.`);
    counts.refusals++;
    return false;
  }
  toWatch = watchPath;
  session.watch(name, later);
  return true;
}

export async function watchFile(file) {
  return watch(new Uint8Array(await file.arrayBuffer()), file.name);
}

// problem(text): says what went wrong; sessionHooks: { state, watch }.
export function listen(problem, sessionHooks) {
  note = problem;
  session = sessionHooks;
  $('watch').addEventListener('click', () => $('watch-file').click());
  $('watch-file').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) watchFile(file).catch((err) => note('No replay: ' + err.message));
  });
  $('best-replays').addEventListener('click', () => {
    $('replays').hidden = !$('replays').hidden;
  });
  $('replays-close').addEventListener('click', () => ($('replays').hidden = true));
  // A file dropped anywhere on the page is watched; the browser never opens it in the tab.
  window.addEventListener('dragover', (e) => {
    if (e.dataTransfer && [...e.dataTransfer.types].includes('Files')) e.preventDefault();
  });
  window.addEventListener('drop', (e) => {
    const file = e.dataTransfer && e.dataTransfer.files[0];
    if (!file) return;
    e.preventDefault();
    watchFile(file).catch((err) => note('No replay: ' + err.message));
  });
}

export const done = () => !pending;
// The file the next session watches, once; the session plays on scratch scores then.
export const watching = () => toWatch !== null;
export function takeWatch() {
const p = toWatch;
toWatch = null;
return p;
}
