// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The host's sleep. The program sleeps until its next thing is due; input it should see cuts
// the sleep short, so that a key reaches the screen in the next frame however long the sleep was.

let waking = null;
let halted = false;
export const wakes = { input: 0 };  // sleeps cut short by input, for the tests

export function wait(ms, wakeUp) {
  if (halted) return;
  let timer = 0;
  const done = (early) => {
    if (waking !== done) return;
    waking = null;
    clearTimeout(timer);
    wakeUp(early ? 1 : 0);
  };
  waking = done;
  timer = setTimeout(() => done(false), ms);
}

export const asleep = () => waking !== null;

// After the event's own handlers: the program then runs from an empty stack, as from a timer.
// input: the wake is for input (not the page's frame).
export function wakeHost(input = true) {
  if (!waking) return;
  queueMicrotask(() => {
    if (!waking) return;
    if (input) wakes.input++;
    waking(true);
  });
}

// The page stopped the session for good: the program sleeps on and never wakes.
export function halt() {
  waking = null;
  halted = true;
}
