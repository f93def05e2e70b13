// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The player's score table in the browser's storage (IndexedDB), shared by every tab of the
// site. A save happens under the site's lock (Web Locks): the table is read as it stands in
// storage when the game takes the file's lock, and written whole, durably, before the lock goes
// and before the game goes on; so two tabs saving at once both keep their scores, and a tab
// closed after a save has nothing pending. Without IndexedDB the game plays and keeps nothing.
import { FS } from './snapfit-program.js';

const dbName = 'snapfit';
const storeName = 'files';
const lockName = 'snapfit-scores';
// The page kept its folder with IDBFS before: a table found there is taken over once.
const oldDb = { name: '/snapfit', store: 'FILE_DATA', key: '/snapfit/QOB_ZANH.DB' };

let db = null;
let reason = '';  // why nothing is kept, when db is null
let shared = true;  // false for a replay: its scratch copy is never stored
let pending = false;  // a lock or a store under way
let release = null;  // lets the site's lock go
let onStored = () => {};
let onProblem = () => {};

const request = (r) => new Promise((resolve, reject) => {
  r.onsuccess = () => resolve(r.result);
  r.onerror = () => reject(r.error);
});

// version: none opens the database as it is.
function openDb(name, upgrade, version) {
  return new Promise((resolve, reject) => {
    const r = version ? indexedDB.open(name, version) : indexedDB.open(name);
    r.onupgradeneeded = () => upgrade(r);
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error || new Error('IndexedDB refused'));
    r.onblocked = () => reject(new Error('IndexedDB is blocked by another tab'));
  });
}

async function readOld() {
  let old;
  try {
    // A database that does not exist yet is not made: its creation is undone.
    old = await openDb(oldDb.name, (r) => r.transaction.abort());
  } catch (e) {
    return null;
  }
  try {
    const entry = await request(old.transaction(oldDb.store).objectStore(oldDb.store).get(oldDb.key));
    return entry && entry.contents ? new Uint8Array(entry.contents) : null;
  } catch (e) {
    return null;
  } finally {
    old.close();
  }
}

// Opens the storage; says why not when there is none. Never throws.
export async function open(problem, stored) {
  onProblem = problem;
  onStored = stored;
  try {
    if (typeof indexedDB === 'undefined') throw new Error('this browser has no IndexedDB here');
    db = await openDb(dbName, (r) => r.result.createObjectStore(storeName), 1);
    const name = 'QOB_ZANH.DB';
    if (!(await read(name))) {
      const old = await readOld();
      if (old) await write(name, old);
    }
    return true;
  } catch (e) {
    db = null;
    reason = (e && e.message) || String(e);
    return false;
  }
}

export async function read(name) {
  if (!db) return null;
  const bytes = await request(db.transaction(storeName).objectStore(storeName).get(name));
  return bytes ? new Uint8Array(bytes) : null;
}

function write(name, bytes) {
  return update([[name, bytes]], []);
}

// Runs fn while holding the site's lock; the lock goes when the promise fn returns settles.
export function withLock(fn) {
  if (navigator.locks) return navigator.locks.request(lockName, fn);
  return fn();
}

// The program took the file's lock: the site's lock, then the file as it stands in storage.
export function lock(name) {
  pending = true;
  if (!db || !shared) {
    pending = false;
    return;
  }
  const path = `${FS.cwd()}/${name}`;
  withLock(() => new Promise((resolve) => {
    release = resolve;
    read(name)
      .then((bytes) => {
        if (bytes) FS.writeFile(path, bytes);
      })
      .catch((e) => onProblem('The scores could not be read from this browser\'s storage: ' + e.message))
      .finally(() => (pending = false));
  })).catch((e) => {
    onProblem('The scores could not be locked: ' + e.message);
    pending = false;
  });
}

// The program let the file's lock go: it is stored, then the site's lock goes.
export function unlock(name) {
  if (!release) return;
  pending = true;
  const letGo = release;
  release = null;
  let bytes;
  try {
    bytes = FS.readFile(`${FS.cwd()}/${name}`);
  } catch (e) {
    pending = false;
    letGo();
    return;
  }
  write(name, bytes)
    .then(() => onStored())
    .catch((e) => onProblem('The scores could not be kept in this browser: ' + e.message))
    .finally(() => {
      pending = false;
      letGo();
    });
}

// Every stored file whose name starts with prefix, as [name, bytes].
export async function readAll(prefix) {
  if (!db) return [];
  const store = db.transaction(storeName).objectStore(storeName);
  const range = IDBKeyRange.bound(prefix, prefix + '\uffff');
  const [names, values] = await Promise.all([request(store.getAllKeys(range)), request(store.getAll(range))]);
  return names.map((n, i) => [n, new Uint8Array(values[i])]);
}

// Stores files ([name, bytes]) and removes others, all or none, durably.
export function update(puts, deletes) {
  if (!db) return Promise.reject(new Error(reason || 'no storage'));
  return new Promise((resolve, reject) => {
    const t = db.transaction(storeName, 'readwrite', { durability: 'strict' });
    const store = t.objectStore(storeName);
    for (const [name, bytes] of puts) store.put(bytes.slice(), name);
    for (const name of deletes) store.delete(name);
    t.oncomplete = () => resolve();
    t.onerror = () => reject(t.error);
    t.onabort = () => reject(t.error || new Error('the write was aborted'));
  });
}

// Replaces the stored table whole, under the site's lock.
export function replace(name, bytes) {
  return withLock(() => write(name, bytes));
}

export const done = () => !pending;
export const kept = () => db !== null;
export const why = () => reason;
export function share(on) {
  shared = on;
}
export const sharing = () => shared;
export const holding = () => release !== null || pending;
