// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// A fault the page did not foresee (an error nothing caught, a promise nothing answered, the
// program stopping) stops the session with a message and a way to start again, rather than
// leaving a picture that no longer moves.
import { $, show } from './snapfit-ui.js';
import { halt } from './snapfit-wake.js';

let stopped = false;
export const counts = { faults: 0 };

// detail: what went wrong, for the curious; the player is told what to do.
export function stop(detail) {
  counts.faults++;
  console.error('snapfit: ' + detail);
  if (stopped) return;
  stopped = true;
  halt();
  $('fault-detail').textContent = `What went wrong: ${detail}.`;
  show('fault');
  $('restart').focus();
}

const what = (e) => (e && e.message ? e.message : String(e));

export function listen() {
  // Only what was thrown: the browser's own reports (a ResizeObserver that had more to say, a
  // script of another site) carry no error and stop nothing.
  window.addEventListener('error', (e) => {
    if (e.error) stop(what(e.error));
  });
  window.addEventListener('unhandledrejection', (e) => stop(what(e.reason)));
  $('restart').addEventListener('click', () => location.reload());
}
