// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// Only in the test build (scripts/web --test-hooks): the page's figures and parts for the
// browser tests, as window.SnapfitPage, window.SnapfitStorage, window.SnapfitReplays and
// window.SnapfitHall, and the program (with its test hooks) as window.Module and window.FS.
import * as faults from './snapfit-faults.js';
import * as files from './snapfit-files.js';
import * as hall from './snapfit-hall.js';
import * as leaving from './snapfit-leaving.js';
import * as osk from './snapfit-osk.js';
import * as picture from './snapfit-picture.js';
import * as program from './snapfit-program.js';
import * as replays from './snapfit-replays.js';
import * as session from './snapfit-session.js';
import * as sound from './snapfit-sound.js';
import * as storage from './snapfit-storage.js';
import { saveFile } from './snapfit-ui.js';
import { asleep, wakes } from './snapfit-wake.js';

const figures = {
  framesDrawn: () => picture.frames.drawn,
  inputWakes: () => wakes.input,  // sleeps of the program cut short by input
  stores: () => session.counts.stores,
  imports: () => files.counts.imports,
  replaysMade: () => replays.counts.made,
  refusals: () => replays.counts.refusals,
  sessions: () => session.counts.sessions,
  lastStatus: () => session.counts.lastStatus,
  faults: () => faults.counts.faults,
};
const page = {
  source: picture.source,
  asleep,
  // The last picture given, and whether it waits to be drawn.
  picture: picture.picture,
  framePending: picture.pending,
  state: session.current,
  storing: storage.holding,
  scoreAtStake: leaving.scoreAtStake,
  // Where a point of the on-screen keyboard's layer stands on the page, over or below the picture.
  keyboardPoint: osk.pointOnPage,
  audioStats: sound.stats,
  hearSound: sound.hear,
  soundHeard: sound.heardSound,
  audioContext: sound.context,
  importScores: (file) => files.importScores(file, session.running()),
  saveFile,
};
for (const [name, get] of Object.entries(figures)) Object.defineProperty(page, name, { get, enumerable: true });
window.SnapfitPage = page;
window.SnapfitStorage = storage;
window.SnapfitReplays = replays;
window.SnapfitHall = hall;
Object.defineProperty(window, 'Module', { get: () => program.program });
Object.defineProperty(window, 'FS', { get: () => program.FS });
