// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// debian/copyright names every npm package that the browser tests install (package-lock.json),
// at its version, under the licence its own package.json gives, and no other: the list keeps
// up with the lock file. Needs the packages installed (scripts/install-deps test).
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import test from 'node:test';
import { fileURLToPath } from 'node:url';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const web = join(root, 'tests', 'web');

// The licences and their packages as the installed packages say: { licence: ['name@version'] }.
function installed() {
  const lock = JSON.parse(readFileSync(join(web, 'package-lock.json'), 'utf8'));
  const byLicence = {};
  for (const path of Object.keys(lock.packages)) {
    if (!path) continue;  // the tests' own package
    const own = JSON.parse(readFileSync(join(web, path, 'package.json'), 'utf8'));
    // An old package.json names its licences in a list of { type, url }.
    const legacy = Array.isArray(own.licenses) && own.licenses.every((l) => typeof l.type === 'string');
    const licence = typeof own.license === 'string' ? own.license
      : legacy ? own.licenses.map((l) => l.type).join('/') : JSON.stringify(own.license ?? own.licenses);
    (byLicence[licence] ??= []).push(`${own.name}@${own.version}`);
  }
  for (const list of Object.values(byLicence)) list.sort();
  return byLicence;
}

// The same as the stanza of tests/web's files in debian/copyright lists them: after its Comment's
// first paragraph, "LICENCE: name@version, ..." paragraphs, the lists wrapped onto lines of their own.
function listed() {
  const text = readFileSync(join(root, 'debian', 'copyright'), 'utf8');
  const stanza = text.split(/\n\n/).find((s) => s.startsWith('Files: tests/web/'));
  assert.ok(stanza, 'debian/copyright has no stanza for tests/web');
  const paragraphs = stanza.slice(stanza.indexOf('\nComment:')).split('\n .\n').slice(1);
  const byLicence = {};
  for (const p of paragraphs) {
    const m = /^ ([^:\s]+): ([\s\S]*)$/.exec(p);
    assert.ok(m, `not a "LICENCE: packages" paragraph: ${p}`);
    byLicence[m[1]] = m[2].split(/,\s*/).map((s) => s.trim()).filter(Boolean);
  }
  return byLicence;
}

test('debian/copyright lists every npm package of the browser tests under its own licence', () => {
  const want = installed();
  assert.ok(Object.keys(want).length > 0, 'no npm packages are installed (scripts/install-deps test)');
  assert.deepEqual(listed(), want);
});
