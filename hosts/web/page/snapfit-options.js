// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's URL options: one row each, with the program's option it becomes. Every value is
// checked when the page loads by the program's own parser, as the session would read it, so a
// bad one is said on the start prompt, in the page's own words, and nothing starts.

const maxMs = 18446744073709;  // the longest virtual time the program takes, in ms

// name: the URL's; arg: the program's (none: the page's own); message: for a value refused.
export const table = [
  { name: 'skip-title', arg: '--skip-title', help: 'starts with the game, without the title' },
  { name: 'no-pause', help: 'plays on when the page loses the focus' },
  { name: 'keys', value: true, help: 'plays a key script from the page\'s folder on a scratch copy of the scores',
    check: (v) => v !== '', message: 'keys must name a key script in the page\'s folder' },
  { name: 'watch', value: true, help: 'plays a replay of this site (a hall\'s Watch) on a scratch copy of the scores',
    check: (v) => v !== '', message: 'watch must name a replay of this site' },
  { name: 'speed', arg: '--speed', value: true, message: 'speed must be a number from 0.01 to 1000' },
  { name: 'pace', arg: '--pace', value: true, message: 'pace must be a number from 0.01 to 1000' },
  { name: 'until', arg: '--until', value: true,
    message: `until must be a whole number of milliseconds from 0 to ${maxMs}` },
  { name: 'ticks', arg: '--ticks', value: true, message: 'ticks must be a whole number from 0 to 4294967295' },
];

// The options of a query string: { args, flags, values, problems }. A flag given a value and
// a value option given none are problems too. refuses(args): the program's reason for
// refusing its options args, or ''.
export function read(search, refuses) {
  const params = new URLSearchParams(search);
  const out = { args: [], flags: new Set(), values: new Map(), problems: [] };
  for (const [name, v] of params) {
    const o = table.find((row) => row.name === name);
    if (!o) {
      out.problems.push(`"${name}" is not an option of this page (it knows ${table.map((r) => r.name).join(', ')})`);
    } else if (!o.value && v !== '') {
      out.problems.push(`${name} takes no value`);
    } else if (o.value && (o.arg ? v === '' || refuses([o.arg, v]) : !o.check(v))) {
      out.problems.push(`${o.message}, not "${v}"`);
    } else if (o.value) {
      out.values.set(name, v);
      if (o.arg) out.args.push(o.arg, v);
    } else {
      out.flags.add(name);
      if (o.arg) out.args.push(o.arg);
    }
  }
  // Each alone may pass and not all together.
  if (out.problems.length === 0) {
    const reason = refuses(out.args);
    if (reason) out.problems.push(reason);
  }
  return out;
}
