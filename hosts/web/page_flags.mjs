// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Writes the page's snapfit-flags.js from browser.h, where the numbers the host and the page
// pass each other (key events' flags, pointer kinds, pad buttons, the touch controls' timing)
// are defined once.
// Usage: node page_flags.mjs browser.h OUT.js
import fs from 'node:fs';

const [header, out] = process.argv.slice(2);
const groups = { key_event: 'keyEvent', pointer: 'pointer', pad_button: 'padButton', touch: 'touch' };
const found = Object.fromEntries(Object.values(groups).map((g) => [g, []]));
const camel = (s) => s.replace(/_([a-z])/g, (_, c) => c.toUpperCase());
for (const [, name, value] of fs.readFileSync(header, 'utf8').matchAll(/inline constexpr int (\w+) = (\d+);/g)) {
  const group = Object.keys(groups).find((g) => name.startsWith(g + '_'));
  if (group) found[groups[group]].push(`${camel(name.slice(group.length + 1))}: ${value}`);
}
for (const [group, entries] of Object.entries(found)) {
  if (entries.length === 0) throw new Error(`${header} defines no ${group} numbers`);
}
const body = Object.entries(found).map(([g, e]) => `export const ${g} = Object.freeze({ ${e.join(', ')} });\n`).join('');
fs.writeFileSync(out, `// Made from hosts/web/browser.h by hosts/web/page_flags.mjs at build time: change them there.\n${body}`);
