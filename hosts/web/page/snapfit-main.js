// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page around the program: each of its parts listens, the program is loaded and handed the
// page's side of the host (what hosts/web/library_snapfit.js calls), and the session is made
// ready. The program runs only after the first click, tap, key or pad button.
import * as faults from './snapfit-faults.js';
import * as files from './snapfit-files.js';
import * as hall from './snapfit-hall.js';
import * as keys from './snapfit-keys.js';
import * as leaving from './snapfit-leaving.js';
import * as osk from './snapfit-osk.js';
import * as pad from './snapfit-pad.js';
import * as picture from './snapfit-picture.js';
import { load } from './snapfit-program.js';
import * as replays from './snapfit-replays.js';
import * as session from './snapfit-session.js';
import * as sound from './snapfit-sound.js';
import * as storage from './snapfit-storage.js';
import * as touch from './snapfit-touch.js';
import { $, note } from './snapfit-ui.js';
import * as updates from './snapfit-updates.js';
import { wait } from './snapfit-wake.js';

const host = {
  wait,
  pageHidden: keys.standsStill,
  frameWanted: picture.frameWanted,
  present: picture.present,
  presentKeyboard: osk.present,
  takePointer: touch.takePointer,
  takeKey: keys.takeKey,
  gamepad: pad.gamepad,
  audioClock: sound.clock,
  audioPost: sound.post,
  storageLock: storage.lock,
  storageUnlock: storage.unlock,
  storageDone: storage.done,
  replayMade: replays.made,
  replaysDone: replays.done,
  takeWatch: replays.takeWatch,
  resultWaits: leaving.resultWaits,
  sessionEnded: (status) => {
    leaving.resultWaits(0);
    session.sessionEnded(status);
  },
  newSessionWanted: session.takeNewSession,
  tellPlayer: note,
};

function toggleFullscreen() {
  if (document.fullscreenElement) {
    document.exitFullscreen().catch(() => {});
  } else if (document.fullscreenEnabled) {
    $('stage').requestFullscreen().catch((e) => note('Full screen is not allowed here: ' + e.message));
  }
}

function listen() {
  faults.listen(session.current);
  touch.listen({
    running: () => session.current() === 'running', ready: () => session.current() === 'ready',
    begin: session.begin, layoutChanged: picture.layout, key: keys.queueKey,
  });
  picture.listen((screen) => osk.fit(screen));
  keys.listen({
    state: session.current, begin: session.begin, fullscreen: toggleFullscreen, keyUsed: touch.hide,
    released: touch.releaseAll,
  });
  pad.listen({ used: touch.hide, ready: () => session.current() === 'ready', start: () => session.begin('pad') });
  session.listen();
  leaving.listen();
  hall.listen();
  $('fullscreen').addEventListener('click', () => toggleFullscreen());
  $('export').addEventListener('click', () => files.exportScores().catch((e) => note('No export: ' + e.message)));
  $('import').addEventListener('click', () => $('import-file').click());
  $('import-file').addEventListener('change', (e) => {
    const file = e.target.files[0];
    e.target.value = '';
    if (file) files.importScores(file, session.running()).catch((err) => note('No import: ' + err.message));
  });
}

async function start() {
  listen();
  let ready = false;
  try {
    await load(host, {
      print: (text) => console.log(text),
      // What the program says on its error output; the loader's own words stay in the console.
      printErr: (text) => {
        console.error(text);
        if (ready) note(text);
      },
      onAbort: (what) => {
        if (ready) faults.stop(`the program stopped (${what})`);
        else session.loadFailed(String(what));
      },
    });
  } catch (e) {
    session.loadFailed(e && e.message ? e.message : String(e));
    return;
  }
  ready = true;
  await session.prepare();
  // Once the page has its files: the service worker keeps them for offline play.
  updates.register();
}

start();
