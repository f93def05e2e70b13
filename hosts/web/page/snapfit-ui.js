// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// What the page says to the player: a note, the status line, and which overlay stands over the
// picture (the start prompt, the end of a session, a fault).

export const $ = (id) => document.getElementById(id);

export function note(text) {
  console.warn('snapfit: ' + text);
  const n = $('note');
  n.textContent = text;
  n.hidden = false;
  // On a phone on its side the bar is behind Menu, which shows that there is something to read.
  if (!document.body.classList.contains('menu-open')) $('menu').classList.add('unread');
}

export function status(text) {
  $('status').textContent = text;
}

// The overlay with this id, and no other (none: null).
export function show(id, text) {
  for (const o of ['prompt', 'ended', 'fault']) $(o).hidden = o !== id;
  if (id === 'ended' && text) $('ended-text').textContent = text;
}

// Nothing can start: the page says why, with the problems one a line, and offers a reload.
export function cannotStart(problems, reload, title = 'Snapfit cannot start:') {
  show('prompt');
  $('start').hidden = true;
  const list = $('problems');
  list.replaceChildren(...problems.map((p) => Object.assign(document.createElement('li'), { textContent: p })));
  $('problems-title').textContent = title;
  $('problems-title').hidden = false;
  list.hidden = false;
  $('reload').hidden = !reload;
  if (reload) $('reload').focus();
}

// A real download of the bytes, under the file's own name.
export function saveFile(name, bytes, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.appendChild(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}
