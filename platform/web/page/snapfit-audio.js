// The speaker's samples on the audio thread. The program's thread renders the sound and sends
// it in blocks, each stamped with the sample frame of the context at which it is to play; this
// plays every sample at its frame, silence where none is due, and drops what came too late.
'use strict';

class SnapfitSpeaker extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.lateFrames = 0;
    this.playedFrames = 0;
    this.port.onmessage = (e) => {
      if (e.data.stats) {
        this.port.postMessage({
          lateFrames: this.lateFrames,
          playedFrames: this.playedFrames,
          queued: this.blocks.length,
          currentFrame,
          sampleRate,
        });
        return;
      }
      this.blocks.push(e.data);
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    const start = currentFrame;
    const end = start + out.length;
    out.fill(0);
    while (this.blocks.length > 0) {
      const b = this.blocks[0];
      const bEnd = b.frame + b.samples.length;
      if (b.frame >= end) break;
      if (!b.seen) {
        b.seen = true;
        if (b.frame < start) this.lateFrames += Math.min(start, bEnd) - b.frame;
      }
      const from = Math.max(start, b.frame);
      const to = Math.min(end, bEnd);
      for (let f = from; f < to; ++f) out[f - start] = b.samples[f - b.frame] / 32768;
      if (to > from) this.playedFrames += to - from;
      if (bEnd > end) break;
      this.blocks.shift();
    }
    return true;
  }
}

registerProcessor('snapfit-speaker', SnapfitSpeaker);
