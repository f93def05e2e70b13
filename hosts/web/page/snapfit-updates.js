// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Offline play and updates. The service worker (sw.js) keeps every file of one build; it is
// registered once the page has loaded its own, which it takes from the browser's cache then.
// A new build's worker waits until no tab runs the old one: the page says that a new version is
// ready and offers to reload into it.
import { $ } from './snapfit-ui.js';

let asked = false;  // this tab asked for the new version

function offer(worker) {
  $('update').hidden = false;
  $('update-reload').onclick = () => {
    $('update-reload').disabled = true;
    asked = true;
    worker.postMessage('take-over');
  };
}

export function register() {
  if (!('serviceWorker' in navigator) || location.protocol === 'file:') return;
  const workers = navigator.serviceWorker;
  // The tab that asked reloads into the new version; another tab's game goes on as it was.
  workers.addEventListener('controllerchange', () => {
    if (asked) location.reload();
  });
  workers.register('sw.js').then((registration) => {
    const watch = (worker) => {
      if (!worker) return;
      const installed = () => {
        if (worker.state === 'installed' && workers.controller) offer(worker);
      };
      worker.addEventListener('statechange', installed);
      installed();
    };
    watch(registration.waiting);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }).catch((e) => console.warn('snapfit: no offline play: ' + e.message));
}
