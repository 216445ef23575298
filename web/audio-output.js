// The page's sound output, on the browser's audio thread: plays in order the
// blocks of stereo frames the show posts (taken linearly to the context's
// rate where it differs from the tune's), silence while none are queued, and
// each time it starts after running dry or after a pause posts back which
// frame it began at and when on the context's clock, so that the page knows
// what is heard. A paused output plays silence and takes nothing. Told to
// finish, it plays what it holds, says 'finished' once and ends.
'use strict';

class AfterglowOutput extends AudioWorkletProcessor {
  constructor(options) {
    super();
    // Tune frames per output frame.
    this.step = options.processorOptions.sourceRate / sampleRate;
    this.blocks = [];   // Float32Arrays of interleaved left, right
    this.block = null;
    this.index = 0;     // next frame of this.block
    this.taken = 0;     // tune frames taken from the queue so far
    this.playing = false;
    this.starved = false;  // no frame after the left one was queued
    this.finishing = false;
    this.paused = false;
    this.resumed = false;  // a pause has just ended: say where it goes on
    this.finished = false;  // it has said so
    // The two tune frames the output lies between, and where between them.
    this.left = [0, 0];
    this.right = [0, 0];
    this.fraction = 0;
    this.port.onmessage = (event) => {
      if (event.data === 'finish') this.finishing = true;
      else if (event.data === 'pause') this.paused = true;
      else if (event.data === 'resume') {
        this.resumed = this.paused && this.playing;
        this.paused = false;
      } else this.blocks.push(event.data);
    };
  }

  // The next tune frame into `into`; false when the queue is empty.
  take(into) {
    while (!this.block || this.index * 2 >= this.block.length) {
      if (!this.blocks.length) return false;
      this.block = this.blocks.shift();
      this.index = 0;
    }
    into[0] = this.block[this.index * 2];
    into[1] = this.block[this.index * 2 + 1];
    this.index += 1;
    this.taken += 1;
    return true;
  }

  // Starts playing at the next queued frame; false when there is none.
  begin(at) {
    if (!this.take(this.left)) return false;
    const first = this.taken - 1;
    this.hold();
    this.fraction = 0;
    this.playing = true;
    this.port.postMessage({frame: first, time: currentTime + at / sampleRate});
    return true;
  }

  // The frame after the left one, or the left one again when none is queued
  // yet (the left one is then the last to be heard before running dry).
  hold() {
    this.starved = !this.take(this.right);
    if (this.starved) {
      this.right[0] = this.left[0];
      this.right[1] = this.left[1];
    }
  }

  // Whether the output goes on after this quantum: not once it has been
  // told to finish and has nothing left to play, which it then says.
  goesOn() {
    if (!this.finishing) return true;
    if (!this.finished) this.port.postMessage('finished');
    this.finished = true;
    return false;
  }

  process(inputs, outputs) {
    const channels = outputs[0];
    const count = channels[0].length;
    if (this.paused) {
      for (const channel of channels) channel.fill(0);
      return this.goesOn();
    }
    if (this.resumed) {
      // The frame between left and right, as far on as the fraction.
      this.resumed = false;
      const left = this.taken - (this.starved ? 1 : 2);
      this.port.postMessage({frame: left + this.fraction, time: currentTime});
    }
    for (let i = 0; i < count; ++i) {
      if (!this.playing && !this.begin(i)) {
        for (const channel of channels) channel.fill(0, i);
        return this.goesOn();
      }
      const f = this.fraction;
      channels[0][i] = this.left[0] + (this.right[0] - this.left[0]) * f;
      if (channels[1]) channels[1][i] = this.left[1] + (this.right[1] - this.left[1]) * f;
      this.fraction += this.step;
      while (this.fraction >= 1 && this.playing) {
        this.fraction -= 1;
        if (this.starved) {
          // The last frame has been played: more may have come meanwhile.
          this.playing = false;
          break;
        }
        this.left[0] = this.right[0];
        this.left[1] = this.right[1];
        this.hold();
      }
    }
    return true;
  }
}

registerProcessor('afterglow-output', AfterglowOutput);
