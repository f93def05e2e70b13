// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The player's folder in the program's file system, the page's own files fetched into it, and
// the score table carried in and out of the browser (Export scores, Import scores).
import { FS, call, exists } from './snapfit-program.js';
import * as storage from './snapfit-storage.js';
import * as replays from './snapfit-replays.js';
import { note, saveFile } from './snapfit-ui.js';

export const folder = '/snapfit';   // the player's folder, kept in the browser's storage
export const scratch = '/scratch';  // a replay plays on a copy of it, thrown away
export const tableName = 'QOB_ZANH.DB';
export const counts = { imports: 0 };

export async function fetchFile(url, kind, name = url) {
  let response;
  try {
    response = await fetch(url, { cache: 'no-cache' });
  } catch (e) {
    throw new Error(`the ${kind} ${name} did not load (${e.message})`);
  }
  if (!response.ok) throw new Error(`the ${kind} ${name} did not load (${response.status} ${response.statusText})`);
  return new Uint8Array(await response.arrayBuffer());
}

// A key script named in the URL comes from the page's own folder, never from elsewhere.
export function pageFileUrl(name) {
  const base = new URL('.', location.href);
  const url = new URL(name, base);
  if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname) || url.search || url.hash)
    throw new Error(`keys must name a key script in the page's folder, not "${name}"`);
  return url.href;
}

export function copyInto(to, names) {
  if (!exists(to)) FS.mkdir(to);
  for (const n of names) FS.writeFile(`${to}/${n}`, FS.readFile(`${folder}/${n}`));
}

// The table as the player has it: in storage, or in the folder when nothing is kept.
async function currentTable() {
  const stored = await storage.read(tableName).catch(() => null);
  return stored || FS.readFile(`${folder}/${tableName}`);
}

export async function exportScores() {
  saveFile(tableName, await currentTable());
}

// A table from elsewhere (the desktop's, an export) replaces this one whole, once the game's
// own loader has read it; anything else is refused and the table stays as it was.
// running: whether a session runs (its table cannot change under it).
export async function importScores(file, running) {
  if (running) {
    note('Scores can be imported when the session has ended.');
    return false;
  }
  const bytes = new Uint8Array(await file.arrayBuffer());
  const dir = '/import';
  if (!exists(dir)) FS.mkdir(dir);
  FS.writeFile(`${dir}/${tableName}`, bytes);
  const reason = call('snapfit_check_score_table', dir);
  FS.unlink(`${dir}/${tableName}`);
  if (reason) {
    note(`${file.name} is not a Snapfit score table (${reason}), so it was not imported. The scores are as they were.`);
    return false;
  }
  try {
    if (storage.kept()) await storage.replace(tableName, bytes);
  } catch (e) {
    note(`${file.name} was not imported: ${e.message}. The scores are as they were.`);
    return false;
  }
  FS.writeFile(`${folder}/${tableName}`, bytes);
  await replays.follow().catch((e) => console.warn('snapfit: the replays kept: ' + e.message));
  note(`The scores of ${file.name} are now the table.`);
  counts.imports++;
  return true;
}
