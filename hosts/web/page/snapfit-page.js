// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The page around the program: the canvas, the sound, the keys and the gamepad, the player's
// folder in the browser's storage, and the URL options. The program (snapfit.js) calls in here
// through hosts/web/library_snapfit.js; it runs only after the first click or key.
'use strict';

const SnapfitPage = (() => {
  const folder = '/snapfit';   // the player's folder, kept in the browser's storage
  const scratch = '/scratch';  // a replay plays on a copy of it, thrown away
  const scriptPath = '/session.keys';
  const $ = (id) => document.getElementById(id);

  // --- the picture ---------------------------------------------------------------------------
  const source = document.createElement('canvas');  // the PC's 320x200, exactly
  source.width = 320;
  source.height = 200;
  source.id = 'pc-screen';
  const sourceContext = source.getContext('2d');
  const image = sourceContext.createImageData(320, 200);
  let framePending = false;
  let changed = null;  // the box of the picture not drawn yet
  let frameWake = false;  // the host waits for this frame to give the page its next picture
  let caption = false;

  // The picture at 4:3, as large as the window allows; its height a whole multiple of 200
  // lines where that keeps most of the size (the window host's rule).
  function pictureSize(w, h) {
    let ph = Math.min(h, Math.floor((w * 3) / 4));
    if (ph >= 200) {
      const whole = Math.floor(ph / 200) * 200;
      if (whole >= 0.85 * ph) ph = whole;
    }
    ph = Math.max(ph, 1);
    return { w: Math.max(1, Math.round((ph * 4) / 3)), h: ph };
  }

  // Sharp: nearest-neighbour to a whole multiple of the PC's pixels on the canvas, which the
  // page's compositor scales smoothly to the size on screen. The sizes follow every resize, zoom
  // and pixel-ratio change, even when the canvas stays; a frame draws only what changed, so the
  // compositor too takes up only that.
  function layout() {
    const screen = $('screen');
    const ratio = window.devicePixelRatio || 1;
    // The stage less the touch controls, when they show; its exact size, as it may end in a fraction.
    const room = $('view').getBoundingClientRect();
    const size = pictureSize(Math.floor(room.width * ratio), Math.floor(room.height * ratio));
    const factor = Math.min(8, Math.max(1, Math.ceil(size.h / 200)));
    if (screen.height !== 200 * factor) {
      screen.width = 320 * factor;
      screen.height = 200 * factor;
    }
    const cssW = size.w / ratio + 'px', cssH = size.h / ratio + 'px';
    if (screen.style.width !== cssW || screen.style.height !== cssH) {
      screen.style.width = cssW;
      screen.style.height = cssH;
    }
    SnapfitTouch.fit(screen);
    draw({ x: 0, y: 0, w: 320, h: 200 });
  }

  function draw(box) {
    const screen = $('screen');
    const f = screen.width / 320;
    const c = screen.getContext('2d');
    c.imageSmoothingEnabled = false;
    c.drawImage(source, box.x, box.y, box.w, box.h, box.x * f, box.y * f, box.w * f, box.h * f);
  }

  // A zoom or a move to another screen changes the pixel ratio, not always the window's size.
  function followPixelRatio() {
    const ratio = window.devicePixelRatio || 1;
    matchMedia(`(resolution: ${ratio}dppx)`).addEventListener('change', () => {
      layout();
      followPixelRatio();
    }, { once: true });
  }

  function drawFrame() {
    framePending = false;
    if ($('caption').hidden !== !caption) $('caption').hidden = !caption;
    if (changed) {
      sourceContext.putImageData(image, 0, 0, changed.x, changed.y, changed.w, changed.h);
      draw(changed);
      changed = null;
    }
    page.framesDrawn++;
    if (frameWake) {
      frameWake = false;
      wakeHost(false);
    }
  }

  // box: the part of the picture that differs from the last one (it may be empty).
  function present(pixels, showCaption, box) {
    image.data.set(pixels);
    caption = showCaption;
    if (box.w > 0 && box.h > 0) {
      if (changed) {
        const x = Math.min(changed.x, box.x), y = Math.min(changed.y, box.y);
        box = {
          x, y, w: Math.max(changed.x + changed.w, box.x + box.w) - x, h: Math.max(changed.y + changed.h, box.y + box.h) - y,
        };
      }
      changed = box;
    }
    if (!framePending) {
      framePending = true;
      requestAnimationFrame(drawFrame);
    }
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (document.fullscreenEnabled) {
      $('stage').requestFullscreen().catch((e) => note('Full screen is not allowed here: ' + e.message));
    }
  }

  // --- the host's sleep ------------------------------------------------------------------------
  // The program sleeps until its next thing is due; input it should see cuts the sleep short,
  // so that a key reaches the screen in the next frame however long the sleep was.
  let waking = null;

  function wait(ms, wakeUp) {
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

  // After the event's own handlers: the program then runs from an empty stack, as from a timer.
  function wakeHost(input = true) {
    if (!waking) return;
    queueMicrotask(() => {
      if (!waking) return;
      if (input) page.inputWakes++;
      waking(true);
    });
  }

  // --- keys ----------------------------------------------------------------------------------
  const keys = [];
  // Keys whose browser actions (scrolling, going back, help, find) would get in the game's way
  // while it has the focus. Tab is not among them: the game does not read it, so it moves the
  // focus on to the page's buttons.
  const gameKeys = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Backspace', 'Enter', 'NumpadEnter',
    'F1', 'F2', 'F3', 'F10', 'Home', 'End', 'PageUp', 'PageDown', 'Slash', 'Quote', 'Escape',
  ]);
  const flagDown = 1, flagUp = 2, flagShift = 4, flagCaps = 32, flagNum = 64;
  const flagReleaseAll = 128, flagTouch = 256;
  const held = new Set();  // the codes that went to the program down, and not up yet

  function queueKey(flags, code, key) {
    if (keys.length < 64) keys.push({ flags, code, key });
    wakeHost();
  }

  // The programs read no Ctrl, Alt or Meta combination: those belong to the browser (zoom,
  // bookmarks, tabs). AltGr typing a character is typing, not a combination.
  function browsersKey(e) {
    const altGr = e.getModifierState && e.getModifierState('AltGraph') && e.key.length === 1;
    return (e.ctrlKey || e.altKey || e.metaKey) && !altGr;
  }

  function onKey(e, down) {
    if (state === 'ready') {
      // The first key starts the session (and the sound); the program never sees it. Tab, the
      // browser's combinations and a key on a focused link keep their own work.
      if (down && e.code !== 'Tab' && !browsersKey(e) && !(e.target instanceof HTMLAnchorElement)) {
        e.preventDefault();
        begin();
      }
      return;
    }
    if (state !== 'running') return;
    if (down && (e.code === 'F11' || (e.altKey && (e.code === 'Enter' || e.code === 'NumpadEnter')))) {
      e.preventDefault();
      if (!e.repeat) toggleFullscreen();
      return;
    }
    // Keys reach the program only while its picture has the focus.
    if (document.activeElement !== $('screen')) return;
    if (down && (e.code === 'Tab' || browsersKey(e))) return;
    if (!down && !held.has(e.code)) return;
    const typed = e.key.length === 1;
    if (gameKeys.has(e.code) || typed) e.preventDefault();
    // The PC repeats a held key itself.
    if (e.repeat) return;
    if (down) held.add(e.code);
    else held.delete(e.code);
    let flags = down ? flagDown : flagUp;
    if (e.shiftKey) flags |= flagShift;
    if (e.getModifierState && e.getModifierState('CapsLock')) flags |= flagCaps;
    if (e.getModifierState && e.getModifierState('NumLock')) flags |= flagNum;
    if (down) SnapfitTouch.hide();
    queueKey(flags, e.code, e.key);
  }

  function releaseAll() {
    held.clear();
    SnapfitTouch.releaseAll();
    queueKey(flagReleaseAll, '', '');
  }

  // --- the focus -----------------------------------------------------------------------------
  // The page pauses as the window does when the focus goes elsewhere (the address bar, another
  // window), unless ?no-pause; the host asks through snapfit_page_hidden.
  let focused = true;
  let pauseOnBlur = true;

  function standsStill() {
    const still = document.hidden || (pauseOnBlur && !focused);
    // Written only when it changes: any write, even of the same value, costs the page a frame.
    const hide = !still || state !== 'running';
    if ($('paused').hidden !== hide) $('paused').hidden = hide;
    return still;
  }

  // --- the gamepad ---------------------------------------------------------------------------
  let padsConnected = 0;
  function gamepad() {
    if (padsConnected === 0 || !navigator.getGamepads) return null;
    for (const p of navigator.getGamepads()) {
      if (!p || !p.connected) continue;
      const held = (i) => !!(p.buttons[i] && p.buttons[i].pressed);
      const axis = (v) => Math.max(-32768, Math.min(32767, Math.round((v || 0) * 32767)));
      let buttons = 0;
      if (held(0)) buttons |= 1;
      if (held(1)) buttons |= 2;
      if (p.mapping === 'standard') {
        if (held(14)) buttons |= 4;
        if (held(15)) buttons |= 8;
        if (held(12)) buttons |= 16;
        if (held(13)) buttons |= 32;
        if (held(9)) buttons |= 64; // Start: F2, the joystick on and off
        if (held(8)) buttons |= 128; // Back (Select): the on-screen keyboard
        if (held(2)) buttons |= 256; // X: capitals on the on-screen keyboard
      }
      const x = axis(p.axes[0]), y = axis(p.axes[1]);
      if (buttons !== 0 || Math.abs(x) > 16384 || Math.abs(y) > 16384) SnapfitTouch.hide();
      return { x, y, buttons };
    }
    return null;
  }

  // --- sound ---------------------------------------------------------------------------------
  // The program's thread renders the speaker's sound and hands it over in blocks, each stamped
  // with the context's sample frame at which it is to play. Each block becomes a buffer source
  // started at its frame, so the audio thread runs no script of ours: an audio worklet doing
  // the same cost the page more than twice what the context costs alone. Silence is the
  // context's own output, so a silent block plays as nothing; what comes too late is dropped.
  let audio = null;
  let soundHeard = null;  // for the tests: the blocks handed to the context, once asked for

  // Called from the first gesture: browsers let sound start only then.
  async function startAudio() {
    let context;
    try {
      context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      context.resume();
      audio = { context, lateFrames: 0, playedFrames: 0 };
    } catch (e) {
      note('No sound: ' + e.message);
      if (context) context.close().catch(() => {});
    }
  }

  function audioClock() {
    if (!audio || audio.context.state !== 'running') return null;
    return { context: audio.context.currentTime, page: performance.now() };
  }

  // samples: the speaker's 16-bit samples, valid only during the call.
  function audioPost(frame, samples) {
    if (!audio) return;
    const context = audio.context;
    const rate = context.sampleRate;
    const late = Math.min(samples.length, Math.max(0, Math.ceil(context.currentTime * rate) - frame));
    audio.lateFrames += late;
    const count = samples.length - late;
    if (count === 0) return;
    audio.playedFrames += count;
    let silent = true;
    for (let i = late; i < samples.length && silent; ++i) silent = samples[i] === 0;
    if (silent) {
      if (soundHeard) soundHeard.push({ frame: frame + late, silent: count });
      return;
    }
    const buffer = context.createBuffer(1, count, rate);
    const data = buffer.getChannelData(0);
    for (let i = 0; i < count; ++i) data[i] = samples[late + i] / 32768;
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    const at = frame + late;
    source.start(at / rate);
    if (soundHeard) soundHeard.push({ frame: at, samples: Array.from(data, (v) => Math.round(v * 32768)) });
  }

  function audioStats() {
    if (!audio) return null;
    return {
      lateFrames: audio.lateFrames,
      playedFrames: audio.playedFrames,
      currentFrame: Math.round(audio.context.currentTime * audio.context.sampleRate),
      sampleRate: audio.context.sampleRate,
    };
  }

  // --- the player's folder -------------------------------------------------------------------
  const tableName = 'QOB_ZANH.DB';

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  async function fetchFile(url, kind, name = url) {
    let response;
    try {
      response = await fetch(url, { cache: 'no-cache' });
    } catch (e) {
      throw new Error(`the ${kind} ${name} did not load (${e.message})`);
    }
    if (!response.ok) throw new Error(`the ${kind} ${name} did not load (${response.status} ${response.statusText})`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // A key script named in the URL comes from the page's own folder, never from elsewhere.
  function pageFileUrl(name) {
    const base = new URL('.', location.href);
    const url = new URL(name, base);
    if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname) || url.search || url.hash)
      throw new Error(`keys must name a key script in the page's folder, not "${name}"`);
    return url.href;
  }

  function copyInto(to, names) {
    if (!exists(to)) FS.mkdir(to);
    for (const n of names) FS.writeFile(`${to}/${n}`, FS.readFile(`${folder}/${n}`));
  }

  // The table as the player has it: in storage, or in the folder when nothing is kept.
  async function currentTable() {
    const stored = await SnapfitStorage.read(tableName).catch(() => null);
    return stored || FS.readFile(`${folder}/${tableName}`);
  }

  // A real download of the bytes, under the file's own name.
  function saveFile(name, bytes, type = 'application/octet-stream') {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const a = document.createElement('a');
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10000);
  }

  async function exportScores() {
    saveFile(tableName, await currentTable());
  }

  // A table from elsewhere (the desktop's, an export) replaces this one whole, once the game's
  // own loader has read it; a damaged one is refused and the table stays as it was.
  async function importScores(file) {
    if (state === 'running' || state === 'starting') {
      note('Scores can be imported when the session has ended.');
      return false;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    const dir = '/import';
    if (!exists(dir)) FS.mkdir(dir);
    FS.writeFile(`${dir}/${tableName}`, bytes);
    const reason = SnapfitProgram.call('snapfit_check_score_table', dir);
    FS.unlink(`${dir}/${tableName}`);
    if (reason) {
      note(`${file.name} was not imported: ${reason}. The scores are as they were.`);
      return false;
    }
    try {
      if (SnapfitStorage.kept()) await SnapfitStorage.replace(tableName, bytes);
    } catch (e) {
      note(`${file.name} was not imported: ${e.message}. The scores are as they were.`);
      return false;
    }
    FS.writeFile(`${folder}/${tableName}`, bytes);
    await SnapfitReplays.follow().catch((e) => console.warn('snapfit: the replays kept: ' + e.message));
    note(`The scores of ${file.name} are now the table.`);
    page.imports++;
    return true;
  }

  // --- the session ---------------------------------------------------------------------------
  let state = 'loading';  // loading, ready, starting, running, ended, failed
  let newSession = false;
  let args = [];
  let replay = false;
  let watched = null;  // the replay this session watches

  function note(text) {
    console.warn('snapfit: ' + text);
    const n = $('note');
    n.textContent = text;
    n.hidden = false;
  }

  function status(text) {
    $('status').textContent = text;
  }

  function show(id, text) {
    for (const o of ['prompt', 'ended']) $(o).hidden = o !== id;
    if (id === 'ended' && text) $('ended-text').textContent = text;
  }

  // Nothing can start: the page says why, with the problems one a line, and offers a reload.
  function cannotStart(problems, reload) {
    state = 'failed';
    show('prompt');
    $('start').hidden = true;
    const list = $('problems');
    list.replaceChildren(...problems.map((p) => Object.assign(document.createElement('li'), { textContent: p })));
    $('problems-title').hidden = false;
    list.hidden = false;
    $('reload').hidden = !reload;
    $('reload').focus();
  }

  async function keepStorage() {
    const kept = await SnapfitStorage.open(note, () => page.stores++);
    if (!kept) {
      status(`Scores are not kept: ${SnapfitStorage.why()}.`);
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

  async function prepare() {
    try {
      const options = SnapfitOptions.read(location.search);
      pauseOnBlur = !options.flags.has('no-pause');
      if (options.problems.length > 0) {
        cannotStart(options.problems, false);
        return;
      }
      args = options.args;
      FS.mkdir(folder);
      const [data, scores] = await Promise.all([fetchFile('VAR_OZOR.DB', 'data file'), fetchFile(tableName, 'score file'),
        keepStorage()]);
      // The pictures always come with the page; the score table is the player's, the page's
      // never-played one only when there is none yet.
      FS.writeFile(`${folder}/VAR_OZOR.DB`, data);
      FS.writeFile(`${folder}/${tableName}`, (await SnapfitStorage.read(tableName).catch(() => null)) || scores);
      SnapfitReplays.list().catch((e) => console.warn('snapfit: the replays kept: ' + e.message));
      if (options.values.has('keys')) {
        const name = options.values.get('keys');
        FS.writeFile(scriptPath, await fetchFile(pageFileUrl(name), 'key script', name));
        const reason = SnapfitProgram.call('snapfit_check_key_script', scriptPath);
        if (reason) {
          cannotStart([`the key script ${name}: ${reason.split(scriptPath + ': ').join('')}`], false);
          return;
        }
        args.push('--keys', scriptPath);
        replay = true;
        SnapfitStorage.share(false);
        note('A replay plays on a scratch copy of the scores; the player\'s table is untouched.');
      }
      state = 'ready';
      show('prompt');
      $('start').disabled = false;
      $('start').textContent = 'Click or press a key to start';
      $('start').focus();
    } catch (e) {
      console.error(e);
      cannotStart([e.message], true);
    }
  }

  function useFolder() {
    watched = SnapfitReplays.watching() ? watched : null;
    if (replay || watched) {
      copyInto(scratch, ['VAR_OZOR.DB', tableName]);
      FS.chdir(scratch);
    } else {
      FS.chdir(folder);
    }
    SnapfitStorage.share(!replay && !watched);
  }

  // A replay the player gave (SnapfitReplays has read it): the next session plays it.
  function watch(name) {
    watched = name;
    if (state === 'ready') begin();
    else startNewSession();
    note(`${name} plays on a scratch copy of the scores; the player's table is untouched.`);
  }

  // pointer: the gesture was a tap or a click, not a key.
  async function begin(pointer = false) {
    if (state !== 'ready') return;
    state = 'starting';
    if (pointer) SnapfitTouch.pointerUsed();
    show(null);
    await startAudio();
    useFolder();
    state = 'running';
    focused = true;
    $('screen').focus();
    page.sessions++;
    Module.callMain(args.slice());
  }

  function sessionEnded(status) {
    state = 'ended';
    page.lastStatus = status;
    keys.length = 0;
    held.clear();
    SnapfitTouch.sessionEnded();
    $('paused').hidden = true;
    const what = watched ? `The replay ${watched}` : 'The session';
    show('ended', status === 0 ? `${what} has ended.` : status === 3 ? 'The session stopped at the ?until time.' : `The session has ended (status ${status}).`);
    $('new-session').focus();
  }

  function startNewSession() {
    if (state !== 'ended') return;
    useFolder();
    show(null);
    state = 'running';
    newSession = true;
    page.sessions++;
    wakeHost();
    $('screen').focus();
  }

  function takeNewSession() {
    const wanted = newSession;
    newSession = false;
    return wanted;
  }

  // The program did not load: the page says which file and offers a reload.
  function loadFailed(file, why) {
    if (state === 'failed' || state === 'running' || state === 'ended') return;
    cannotStart([`the program ${file} did not load${why ? ` (${why})` : ''}`], true);
  }

  const page = {
    // Figures and hooks for the tests.
    framesDrawn: 0,
    inputWakes: 0,  // sleeps of the program cut short by input
    asleep: () => waking !== null,
    stores: 0,
    imports: 0,
    replaysMade: 0,
    refusals: 0,
    sessions: 0,
    lastStatus: null,
    source,
    // For the tests: the last picture given, and whether it waits to be drawn.
    picture: () => image.data,
    framePending: () => framePending,
    state: () => state,
    storing: () => SnapfitStorage.holding(),
    audioStats,
    hearSound: () => {
      soundHeard = [];
    },
    soundHeard: () => soundHeard,
    audioContext: () => (audio ? audio.context : null),
    importScores,
    saveFile,

    // For library_snapfit.js.
    wait,
    // For the page's other input (touch): the program should see it now.
    wakeHost,
    frameWanted: () => {
      if (framePending) frameWake = true;
      return !framePending;
    },
    present,
    takeKey: () => keys.shift(),
    gamepad,
    audioClock,
    audioPost,
    standsStill,
    sessionEnded,
    tell: note,
    watch,
    takeNewSession,
    prepare,
    loadFailed,
  };

  function listen() {
    $('stage').appendChild(source);
    SnapfitTouch.listen({ running: () => state === 'running', ready: () => state === 'ready', begin, layoutChanged: layout, wake: wakeHost,
      key: (down, code, key) => queueKey((down ? flagDown : flagUp) | flagTouch, code, key) });
    window.addEventListener('keydown', (e) => onKey(e, true));
    window.addEventListener('keyup', (e) => onKey(e, false));
    window.addEventListener('blur', () => {
      focused = false;
      releaseAll();
    });
    window.addEventListener('focus', () => {
      focused = true;
      wakeHost();
    });
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) releaseAll();
      wakeHost();
    });
    $('screen').addEventListener('blur', releaseAll);
    window.addEventListener('gamepadconnected', () => {
      padsConnected++;
      wakeHost();
    });
    window.addEventListener('gamepaddisconnected', () => {
      padsConnected = Math.max(0, padsConnected - 1);
      wakeHost();
    });
    $('stage').addEventListener('click', () => {
      if (state === 'ready') begin(true);
      else if (state === 'running') $('screen').focus();
    });
    $('start').addEventListener('click', (e) => {
      e.stopPropagation();
      begin(e.detail !== 0);  // a key on the focused button gives a click of detail 0
    });
    $('reload').addEventListener('click', () => location.reload());
    SnapfitReplays.listen(note);
    $('fullscreen').addEventListener('click', () => toggleFullscreen());
    $('export').addEventListener('click', () => exportScores().catch((e) => note('No export: ' + e.message)));
    $('import').addEventListener('click', () => $('import-file').click());
    $('import-file').addEventListener('change', (e) => {
      const file = e.target.files[0];
      e.target.value = '';
      if (file) importScores(file).catch((err) => note('No import: ' + err.message));
    });
    $('new-session').addEventListener('click', (e) => {
      e.stopPropagation();
      startNewSession();
    });
    window.addEventListener('resize', layout);
    // The room for the picture changes without a resize too: the bar wraps, the controls come and go.
    if (window.ResizeObserver) new ResizeObserver(() => layout()).observe($('view'));
    document.addEventListener('fullscreenchange', layout);
    followPixelRatio();
    layout();
  }

  window.addEventListener('DOMContentLoaded', listen);
  // Installed, the page plays without the network: every file of one build, cached together.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('snapfit: no offline play: ' + e.message));
    });
  }

  return page;
})();

var Module = {
  noInitialRun: true,
  print: (text) => console.log(text),
  printErr: (text) => {
    console.error(text);
    const n = document.getElementById('note');
    if (n) {
      n.textContent = text;
      n.hidden = false;
    }
  },
  onRuntimeInitialized: () => SnapfitPage.prepare(),
  onAbort: (what) => SnapfitPage.loadFailed('snapfit.wasm', what),
};
