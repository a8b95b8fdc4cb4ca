// The player of the game's sound: chunks of mono frames the game mixed
// (at the sound context's rate) played one after the other into both
// channels, silence when none is left. Loaded as an AudioWorklet module;
// loaded as a plain script (no AudioWorklet: plain http to another
// machine), it only lends the page its FrameQueue.
'use strict';

class FrameQueue {
  constructor() {
    this.chunks = [];
    this.at = 0;  // frames of the first chunk already played
  }

  // A Float32Array of frames, or 'clear' to drop what waits.
  take(message) {
    if (message === 'clear') {
      this.chunks = [];
      this.at = 0;
    } else {
      this.chunks.push(message);
    }
  }

  // Fills each of the output's channels (Float32Arrays of one length).
  read(channels) {
    const out = channels[0];
    if (!out) return;
    let i = 0;
    while (i < out.length && this.chunks.length > 0) {
      const chunk = this.chunks[0];
      const n = Math.min(out.length - i, chunk.length - this.at);
      out.set(chunk.subarray(this.at, this.at + n), i);
      i += n;
      this.at += n;
      if (this.at >= chunk.length) {
        this.chunks.shift();
        this.at = 0;
      }
    }
    out.fill(0, i);
    for (let c = 1; c < channels.length; ++c) channels[c].set(out);
  }
}

if (typeof registerProcessor === 'function') {
  class SoundPlayer extends AudioWorkletProcessor {
    constructor() {
      super();
      this.queue = new FrameQueue();
      this.port.onmessage = (e) => this.queue.take(e.data);
    }
    process(inputs, outputs) {
      this.queue.read(outputs[0]);
      return true;
    }
  }
  registerProcessor('rotorstorm-sound', SoundPlayer);
} else {
  self.RotorstormFrameQueue = FrameQueue;
}
