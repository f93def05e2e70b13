// SPDX-License-Identifier: GPL-2.0-or-later
// SPDX-FileCopyrightText: 2026-2027 The Snapfit developers
// The speaker through Web Audio. The program's thread renders the speaker's sound and hands it
// over in blocks, each stamped with the context's sample frame at which it is to play. Each
// block becomes a buffer source started at its frame, so the audio thread runs no script of
// ours: an audio worklet doing the same cost the page more than twice what the context costs
// alone. Silence is the context's own output, so a silent block plays as nothing; what comes
// too late is dropped.

let audio = null;
let heard = null;  // for the tests: the blocks handed to the context, once asked for

// Browsers let sound start only after a gesture (a key, a tap, a click); a pad's button is
// none. Without one the sound starts at the first gesture that comes. waits(on): told when the
// sound waits for one, and when it no longer does.
export function start(problem, waits) {
  let context;
  try {
    context = new AudioContext({ sampleRate: 48000, latencyHint: 'interactive' });
    context.resume().catch(() => {});
    audio = { context, lateFrames: 0, playedFrames: 0 };
  } catch (e) {
    problem('No sound: ' + e.message);
    if (context) context.close().catch(() => {});
    return;
  }
  const resume = () => {
    if (context.state === 'suspended') context.resume().catch(() => {});
  };
  const types = ['pointerdown', 'keydown'];
  for (const type of types) window.addEventListener(type, resume, { capture: true });
  let said = false;
  const told = setTimeout(() => {
    said = context.state === 'suspended';
    if (said) waits(true);
  }, 1000);
  context.addEventListener('statechange', () => {
    if (context.state !== 'running') return;
    clearTimeout(told);
    for (const type of types) window.removeEventListener(type, resume, { capture: true });
    if (said) waits(false);
  });
}

export function clock() {
  if (!audio || audio.context.state !== 'running') return null;
  return { context: audio.context.currentTime, page: performance.now() };
}

// samples: the speaker's 16-bit samples, valid only during the call.
export function post(frame, samples) {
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
    if (heard) heard.push({ frame: frame + late, silent: count });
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
  if (heard) heard.push({ frame: at, samples: Array.from(data, (v) => Math.round(v * 32768)) });
}

export function stats() {
  if (!audio) return null;
  return {
    lateFrames: audio.lateFrames,
    playedFrames: audio.playedFrames,
    currentFrame: Math.round(audio.context.currentTime * audio.context.sampleRate),
    sampleRate: audio.context.sampleRate,
  };
}

// For the tests and figures.
export const context = () => (audio ? audio.context : null);
export function hear() {
  heard = [];
}
export const heardSound = () => heard;
