// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page's sessions: the options and files made ready before the first gesture, the session
// started by it, and a new one at the player's word once one has ended. The program runs
// session after session; a replay plays on a scratch copy of the scores.
import { FS, program, call } from './snapfit-program.js';
import * as files from './snapfit-files.js';
import * as hall from './snapfit-hall.js';
import * as keys from './snapfit-keys.js';
import * as options from './snapfit-options.js';
import * as replays from './snapfit-replays.js';
import * as sound from './snapfit-sound.js';
import * as storage from './snapfit-storage.js';
import * as touch from './snapfit-touch.js';
import { $, note, status, show, cannotStart } from './snapfit-ui.js';
import { wakeHost } from './snapfit-wake.js';

const scriptPath = '/session.keys';
let state = 'loading';  // loading, ready, starting, running, ended, failed
let newSession = false;
let args = [];
let replay = false;
let watched = null;  // the replay this session watches
export const counts = { sessions: 0, stores: 0, lastStatus: null };

export const current = () => state;
function set(to) {
  state = to;
  document.body.classList.toggle('running', to === 'running');
}
export const running = () => state === 'running' || state === 'starting';

function fail(problems, reload) {
  set('failed');
  cannotStart(problems, reload);
}

async function keepStorage() {
  const kept = await storage.open(note, () => counts.stores++);
  if (!kept) {
    status(`Scores are not kept: ${storage.why()}.`);
    return;
  }
  let persisted = false;
  try {
    persisted = navigator.storage && navigator.storage.persist ? await navigator.storage.persist() : false;
  } catch (e) {
    persisted = false;
  }
  status(persisted ? 'Scores are kept in this browser.'
    : 'Scores are kept in this browser, which may clear them if the page goes unused: Export scores keeps a copy.');
}

// The program has loaded: the options, the files and the storage, then the start prompt.
export async function prepare() {
  try {
    const read = options.read(location.search, (a) => call('snapfit_check_options', a.join('\n')));
    keys.pauseWithoutFocus(!read.flags.has('no-pause'));
    if (read.problems.length > 0) {
      fail(read.problems, false);
      return;
    }
    args = read.args;
    FS.mkdir(files.folder);
    const [data, scores] = await Promise.all([files.fetchFile('VAR_OZOR.DB', 'data file'),
      files.fetchFile(files.tableName, 'score file'), keepStorage()]);
    // The pictures always come with the page; the score table is the player's, the page's
    // never-played one only when there is none yet.
    FS.writeFile(`${files.folder}/VAR_OZOR.DB`, data);
    FS.writeFile(`${files.folder}/${files.tableName}`, (await storage.read(files.tableName).catch(() => null)) || scores);
    replays.list().catch((e) => console.warn('snapfit: the replays kept: ' + e.message));
    if (read.values.has('keys')) {
      const name = read.values.get('keys');
      FS.writeFile(scriptPath, await files.fetchFile(files.pageFileUrl(name), 'key script', name));
      const reason = call('snapfit_check_key_script', scriptPath);
      if (reason) {
        fail([`the key script ${name}: ${reason.split(scriptPath + ': ').join('')}`], false);
        return;
      }
      args.push('--keys', scriptPath);
      replay = true;
      storage.share(false);
      note('A replay plays on a scratch copy of the scores; the player\'s table is untouched.');
    }
    // A hall's Watch: the replay is read now, and plays from the first click or key.
    const watchBytes = read.values.has('watch')
      ? await files.fetchFile(hall.watchUrl(read.values.get('watch')), 'replay', read.values.get('watch')) : null;
    set('ready');
    show('prompt');
    $('start').disabled = false;
    $('start').textContent = 'Click or press a key to start';
    $('start').focus();
    if (watchBytes && !replays.watch(watchBytes, hall.watchName(read.values.get('watch')), true)) {
      fail([$('note').textContent], false);
    }
  } catch (e) {
    console.error(e);
    fail([e.message], true);
  }
}

function useFolder() {
  watched = replays.watching() ? watched : null;
  if (replay || watched) {
    files.copyInto(files.scratch, ['VAR_OZOR.DB', files.tableName]);
    FS.chdir(files.scratch);
  } else {
    FS.chdir(files.folder);
  }
  storage.share(!replay && !watched);
}

// A replay the player gave (replays has read it): the next session plays it. later: at the
// player's first click or key (a hall's Watch, which a gesture has not opened).
function watch(name, later = false) {
  watched = name;
  note(`${name} plays on a scratch copy of the scores; the player's table is untouched.`);
  if (later) $('start').textContent = `Click or press a key to watch ${name}`;
  else if (state === 'ready') begin('watch');
  else startNewSession();
}

const waitingForSound = 'The sound starts at your first tap or click: the browser allows it only after one.';
function soundWaits(on) {
  if (on) note(waitingForSound);
  else if ($('note').textContent === waitingForSound) $('note').hidden = true;
}

// by: what started it: 'key', 'pointer' (a tap or a click), 'pad' or 'watch'.
export async function begin(by) {
  if (state !== 'ready') return;
  set('starting');
  if (by === 'pointer') touch.pointerUsed();
  show(null);
  sound.start(note, soundWaits);
  useFolder();
  set('running');
  keys.focusPicture();
  counts.sessions++;
  program.callMain(args.slice());
}

export function sessionEnded(status) {
  set('ended');
  counts.lastStatus = status;
  keys.forget();
  touch.sessionEnded();
  $('paused').hidden = true;
  const what = watched ? `The replay ${watched}` : 'The session';
  show('ended', status === 0 ? `${what} has ended.` : status === 3 ? 'The session stopped at the ?until time.' : `The session has ended (status ${status}).`);
  $('new-session').focus();
}

function startNewSession() {
  if (state !== 'ended') return;
  useFolder();
  show(null);
  set('running');
  newSession = true;
  counts.sessions++;
  wakeHost();
  $('screen').focus();
}

export function takeNewSession() {
  const wanted = newSession;
  newSession = false;
  return wanted;
}

// The program could not be loaded: the page says so in the player's words, with what to try;
// the loader's own words go to the console.
export function loadFailed(detail) {
  if (state !== 'loading') return;
  console.error('snapfit: the program did not load: ' + detail);
  fail(['The game could not be loaded: a file of it is missing or damaged.',
    'Reload the page; if that does not help, the site may be updating: try again in a few minutes.'], true);
}

export function listen() {
  replays.listen(note, { state: current, watch });
  $('stage').addEventListener('click', () => {
    if (state === 'ready') begin('pointer');
    else if (state === 'running') $('screen').focus();
  });
  $('start').addEventListener('click', (e) => {
    e.stopPropagation();
    begin(e.detail !== 0 ? 'pointer' : 'key');  // a key on the focused button gives a click of detail 0
  });
  $('reload').addEventListener('click', () => location.reload());
  $('new-session').addEventListener('click', (e) => {
    e.stopPropagation();
    startNewSession();
  });
}
