// The page around the program: the canvas, the sound, the keys and the gamepad, the player's
// folder in the browser's storage, and the URL options. The program (snapfit.js) calls in here
// through platform/web/library_snapfit.js; it runs only after the first click or key.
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
  const prescaled = document.createElement('canvas');
  let framePending = false;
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

  // Sharp: nearest-neighbour to a whole multiple, then smooth to the size on screen.
  function paint() {
    const screen = $('screen');
    const ratio = window.devicePixelRatio || 1;
    const stage = $('stage');
    const size = pictureSize(Math.floor(stage.clientWidth * ratio), Math.floor(stage.clientHeight * ratio));
    if (screen.width !== size.w || screen.height !== size.h) {
      screen.width = size.w;
      screen.height = size.h;
      screen.style.width = size.w / ratio + 'px';
      screen.style.height = size.h / ratio + 'px';
    }
    const factor = Math.min(8, Math.max(1, Math.ceil(size.h / 200)));
    if (prescaled.height !== 200 * factor) {
      prescaled.width = 320 * factor;
      prescaled.height = 200 * factor;
    }
    const p = prescaled.getContext('2d');
    p.imageSmoothingEnabled = false;
    p.drawImage(source, 0, 0, prescaled.width, prescaled.height);
    const c = screen.getContext('2d');
    c.imageSmoothingEnabled = true;
    c.imageSmoothingQuality = 'medium';
    c.drawImage(prescaled, 0, 0, size.w, size.h);
  }

  function drawFrame() {
    framePending = false;
    sourceContext.putImageData(image, 0, 0);
    $('caption').hidden = !caption;
    paint();
    page.framesDrawn++;
  }

  function present(pixels, showCaption) {
    image.data.set(pixels);
    caption = showCaption;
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

  // --- keys ----------------------------------------------------------------------------------
  const keys = [];
  // Keys whose browser actions (scrolling, going back, help, find, focus moves) would get in the
  // game's way while it has the focus.
  const gameKeys = new Set([
    'ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Space', 'Backspace', 'Tab', 'Enter', 'NumpadEnter',
    'F1', 'F2', 'F3', 'F10', 'Home', 'End', 'PageUp', 'PageDown', 'Slash', 'Quote', 'Escape',
  ]);
  const flagDown = 1, flagUp = 2, flagShift = 4, flagCtrl = 8, flagAlt = 16, flagCaps = 32, flagNum = 64;
  const flagReleaseAll = 128;

  function queueKey(flags, code, key) {
    if (keys.length < 64) keys.push({ flags, code, key });
  }

  function onKey(e, down) {
    if (state === 'ready') {
      // The first key starts the session (and the sound); the program never sees it.
      if (down) {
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
    const typed = e.key.length === 1 && !e.ctrlKey && !e.metaKey;
    if (gameKeys.has(e.code) || typed) e.preventDefault();
    // The PC repeats a held key itself.
    if (e.repeat) return;
    let flags = down ? flagDown : flagUp;
    if (e.shiftKey) flags |= flagShift;
    if (e.ctrlKey) flags |= flagCtrl;
    if (e.altKey) flags |= flagAlt;
    if (e.getModifierState && e.getModifierState('CapsLock')) flags |= flagCaps;
    if (e.getModifierState && e.getModifierState('NumLock')) flags |= flagNum;
    queueKey(flags, e.code, e.key);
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
      }
      return { x: axis(p.axes[0]), y: axis(p.axes[1]), buttons };
    }
    return null;
  }

  // --- sound ---------------------------------------------------------------------------------
  let audio = null;
  let audioStats = null;

  // Called from the first gesture: browsers let sound start only then.
  async function startAudio() {
    let context;
    try {
      context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
      context.resume();
      await context.audioWorklet.addModule('snapfit-audio.js');
      const node = new AudioWorkletNode(context, 'snapfit-speaker', {
        numberOfInputs: 0,
        numberOfOutputs: 1,
        outputChannelCount: [1],
      });
      node.connect(context.destination);
      node.port.onmessage = (e) => {
        if (audioStats) audioStats(e.data);
        audioStats = null;
      };
      audio = { context, node };
    } catch (e) {
      note('No sound: ' + e.message);
      if (context) context.close().catch(() => {});
    }
  }

  function audioClock() {
    if (!audio || audio.context.state !== 'running') return null;
    return { context: audio.context.currentTime, page: performance.now() };
  }

  function audioPost(frame, samples) {
    if (audio) audio.node.port.postMessage({ frame, samples }, [samples.buffer]);
  }

  // --- the player's folder -------------------------------------------------------------------
  let storing = false;
  let storeAgain = false;

  function storeFiles() {
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    FS.syncfs(false, (err) => {
      storing = false;
      if (err) {
        note('The scores could not be kept in this browser: ' + err);
      } else {
        page.stores++;
      }
      if (storeAgain) {
        storeAgain = false;
        storeFiles();
      }
    });
  }

  function syncFrom() {
    return new Promise((resolve, reject) => FS.syncfs(true, (err) => (err ? reject(err) : resolve())));
  }

  function exists(path) {
    try {
      FS.stat(path);
      return true;
    } catch (e) {
      return false;
    }
  }

  async function fetchFile(name, kind) {
    const response = await fetch(name, { cache: 'no-cache' });
    if (!response.ok) throw new Error(`${kind} ${name}: ${response.status} ${response.statusText}`);
    return new Uint8Array(await response.arrayBuffer());
  }

  // A key script named in the URL comes from the page's own folder, never from elsewhere.
  function pageFileUrl(name) {
    const base = new URL('.', location.href);
    const url = new URL(name, base);
    if (url.origin !== base.origin || !url.pathname.startsWith(base.pathname) || url.search || url.hash)
      throw new Error(`the key script must be a file in the page's folder: ${name}`);
    return url.href;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
    return true;
  }

  function copyInto(to, names) {
    if (!exists(to)) FS.mkdir(to);
    for (const n of names) FS.writeFile(`${to}/${n}`, FS.readFile(`${folder}/${n}`));
  }

  // --- the session ---------------------------------------------------------------------------
  let state = 'loading';  // loading, ready, running, ended, failed
  let newSession = false;
  const args = [];
  let replay = false;

  function note(text) {
    console.warn('snapfit: ' + text);
    const n = $('note');
    n.textContent = text;
    n.hidden = false;
  }

  function show(id, text) {
    for (const o of ['start', 'ended']) $(o).hidden = o !== id;
    if (id === 'start' && text) $('start').textContent = text;
    if (id === 'ended' && text) $('ended-text').textContent = text;
  }

  function readOptions() {
    const params = new URLSearchParams(location.search);
    const known = new Set(['skip-title', 'keys', 'speed', 'pace', 'until', 'ticks']);
    for (const [name] of params) if (!known.has(name)) note(`unknown URL option "${name}" (known: ${[...known].join(', ')})`);
    if (params.has('skip-title')) args.push('--skip-title');
    for (const name of ['speed', 'pace', 'until', 'ticks']) if (params.has(name)) args.push('--' + name, params.get(name));
    return params.get('keys');
  }

  function useFolder() {
    if (replay) {
      copyInto(scratch, ['VAR_OZOR.DB', 'QOB_ZANH.DB']);
      FS.chdir(scratch);
    } else {
      FS.chdir(folder);
    }
  }

  async function prepare() {
    try {
      const keysName = readOptions();
      FS.mkdir(folder);
      FS.mount(IDBFS, {}, folder);
      await syncFrom();
      const [data, scores] = await Promise.all([fetchFile('VAR_OZOR.DB', 'data file'), fetchFile('QOB_ZANH.DB', 'score file')]);
      // The pictures always come with the page; the score table is the player's, made only
      // when there is none yet.
      const dataPath = `${folder}/VAR_OZOR.DB`;
      if (!exists(dataPath) || !sameBytes(FS.readFile(dataPath), data)) FS.writeFile(dataPath, data);
      if (!exists(`${folder}/QOB_ZANH.DB`)) FS.writeFile(`${folder}/QOB_ZANH.DB`, scores);
      storeFiles();
      if (keysName !== null) {
        FS.writeFile(scriptPath, await fetchFile(pageFileUrl(keysName), 'key script'));
        args.push('--keys', scriptPath);
        replay = true;
        console.warn('snapfit: a replay plays on a scratch copy of the scores; the player\'s table is untouched');
      }
      state = 'ready';
      show('start', 'Click or press a key to start');
    } catch (e) {
      state = 'failed';
      show('start', 'Snapfit cannot start: ' + e.message);
      console.error(e);
    }
  }

  async function begin() {
    state = 'starting';
    show(null);
    await startAudio();
    useFolder();
    state = 'running';
    $('screen').focus();
    page.sessions++;
    Module.callMain(args.slice());
  }

  function sessionEnded(status) {
    state = 'ended';
    page.lastStatus = status;
    keys.length = 0;
    show('ended', status === 0 ? 'The session has ended.' : status === 3 ? 'The session stopped at the ?until time.' : `The session has ended (status ${status}).`);
    $('new-session').focus();
  }

  function startNewSession() {
    if (state !== 'ended') return;
    useFolder();
    show(null);
    state = 'running';
    newSession = true;
    page.sessions++;
    $('screen').focus();
  }

  function takeNewSession() {
    const wanted = newSession;
    newSession = false;
    return wanted;
  }

  const page = {
    // Figures and hooks for the tests.
    framesDrawn: 0,
    stores: 0,
    sessions: 0,
    lastStatus: null,
    source,
    state: () => state,
    storing: () => storing || storeAgain,
    audioStats: () =>
      new Promise((resolve) => {
        if (!audio) return resolve(null);
        audioStats = resolve;
        audio.node.port.postMessage({ stats: true });
      }),
    audioContext: () => (audio ? audio.context : null),

    // For library_snapfit.js.
    frameWanted: () => !framePending,
    present,
    takeKey: () => keys.shift(),
    gamepad,
    audioClock,
    audioPost,
    storeFiles,
    sessionEnded,
    takeNewSession,
    prepare,
  };

  window.addEventListener('DOMContentLoaded', () => {
    $('stage').appendChild(source);
    window.addEventListener('keydown', (e) => onKey(e, true));
    window.addEventListener('keyup', (e) => onKey(e, false));
    window.addEventListener('blur', () => queueKey(flagReleaseAll, '', ''));
    document.addEventListener('visibilitychange', () => {
      if (document.hidden) queueKey(flagReleaseAll, '', '');
    });
    window.addEventListener('gamepadconnected', () => padsConnected++);
    window.addEventListener('gamepaddisconnected', () => (padsConnected = Math.max(0, padsConnected - 1)));
    $('stage').addEventListener('click', () => {
      if (state === 'ready') begin();
      else if (state === 'running') $('screen').focus();
    });
    $('fullscreen').addEventListener('click', (e) => {
      e.stopPropagation();
      toggleFullscreen();
      e.currentTarget.blur();
    });
    $('new-session').addEventListener('click', (e) => {
      e.stopPropagation();
      startNewSession();
    });
    window.addEventListener('resize', paint);
    document.addEventListener('fullscreenchange', paint);
    paint();
  });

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
};
