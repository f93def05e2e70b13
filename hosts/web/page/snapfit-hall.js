// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page as a hall of fame serves it: after each game a person played, "Send to the hall"
// sends the game's replay and shows the hall's verdict once the hall has played it itself; and
// ?watch=URL plays a replay of the same site (the hall's "Watch") on a scratch copy of the
// scores. A page served elsewhere finds no hall and shows none of it.
import { $ } from './snapfit-ui.js';

let hall = null;  // { replays: the API's address } when a hall serves the page
let last = null;  // { name, bytes }: the last game's replay
let sending = false;
let button = null;
let verdict = null;
export const counts = { verdicts: 0 };
export const found = () => hall !== null;

function made() {
  if (button) return;
  button = Object.assign(document.createElement('button'), {
    id: 'hall-send', type: 'button', hidden: true, textContent: 'Send to the hall',
    title: 'The hall plays the replay of your last game again and ranks what it sees',
  });
  verdict = Object.assign(document.createElement('span'), { id: 'hall-verdict', hidden: true });
  verdict.setAttribute('role', 'status');
  $('replay-download').after(button, verdict);
  button.addEventListener('click', () => send().catch((e) => say(`The hall could not be asked: ${e.message}.`)));
}

// The hall says so beside the page; a plain web server has no such file.
export async function listen() {
  if (location.protocol === 'file:') return;
  try {
    const r = await fetch('hall.json', { cache: 'no-cache' });
    const info = r.ok ? await r.json() : null;
    if (info && typeof info.replays === 'string') hall = info;
  } catch (e) {
    hall = null;
  }
  if (hall) made();
}

function say(text) {
  verdict.textContent = text;
  verdict.hidden = false;
}

// The last game's replay, offered to the hall as it is to the player.
export function offer(name, bytes) {
  if (!hall) return;
  last = { name, bytes };
  button.hidden = false;
  button.disabled = sending;
  verdict.hidden = true;
}

const wait = (ms) => new Promise((r) => setTimeout(r, ms));

function verified(r) {
  const entries = r.entries || [];
  if (entries.length === 0) return 'The hall verified it; no score of a person above 0, so nothing was ranked.';
  return 'The hall verified it: ' + entries.map((e) =>
    `${e.name} ${e.score}, place ${e.level_place} at level ${e.level} (${e.place} over all)`).join('; ') + '.';
}

async function send() {
  if (!last || sending) return;
  const { name, bytes } = last;
  sending = true;
  button.disabled = true;
  try {
    say(`Sending ${name} to the hall…`);
    const sent = await fetch(hall.replays, { method: 'POST', headers: { 'Content-Type': 'text/plain' }, body: bytes });
    let r = await sent.json().catch(() => ({}));
    if (!sent.ok) {
      say(`The hall refused ${name}: ${r.reason || `it answered ${sent.status}`}.`);
      return;
    }
    const where = sent.headers.get('Location') || `${hall.replays}/${r.id}`;
    for (let pause = 200; r.status !== 'verified' && r.status !== 'refused'; pause = Math.min(2000, pause * 2)) {
      say(`The hall has ${name} and plays it again: ${r.status}…`);
      await wait(pause);
      const asked = await fetch(where, { cache: 'no-store' });
      r = await asked.json();
      if (!asked.ok) throw new Error(r.reason || `it answered ${asked.status}`);
    }
    say(r.status === 'verified' ? verified(r) : `The hall refused ${name}: ${r.reason}.`);
    counts.verdicts++;
  } finally {
    sending = false;
    button.disabled = false;
  }
}

// A replay to watch comes from this site only.
export function watchUrl(value) {
  const url = new URL(value, location.href);
  if (url.origin !== location.origin) throw new Error(`watch must name a replay of this site, not "${value}"`);
  return url.href;
}

export function watchName(value) {
  const path = new URL(value, location.href).pathname;
  const m = /\/api\/replays\/([0-9]+)\/file$/.exec(path);
  // The name the hall's Download gives it.
  return m ? `snapfit-hall-${m[1]}.keys` : decodeURIComponent(path.split('/').pop());
}
