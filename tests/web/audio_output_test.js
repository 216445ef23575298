// The page's sound output (web/audio-output.js) run under node with the
// audio thread's globals stood in: it plays the queued frames in order, at
// the tune's rate or taken linearly to another, silence when dry, and tells
// which frame it began at and when, at the start, after running dry and
// after a pause, which plays silence and takes nothing.
// node audio_output_test.js SOURCE_ROOT
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const root = process.argv[2];
const quantum = 128;

// A processor at `outputRate` for a tune at `sourceRate`, with the messages
// it posts.
function makeOutput(sourceRate, outputRate) {
  const posted = [];
  const context = {
    sampleRate: outputRate,
    currentTime: 0,
    AudioWorkletProcessor: class {
      constructor() {
        this.port = {postMessage: (message) => posted.push(message), onmessage: null};
      }
    },
    registerProcessor: (name, kind) => { context.kind = kind; },
  };
  vm.runInNewContext(fs.readFileSync(path.join(root, 'web', 'audio-output.js'), 'utf8'), context);
  const output = new context.kind({processorOptions: {sourceRate}});
  let rendered = 0;
  return {
    posted,
    // Frames with the left channel counting up from `first`, the right
    // channel its negative.
    queue(first, count) {
      const block = new Float32Array(count * 2);
      for (let i = 0; i < count; ++i) {
        block[2 * i] = first + i;
        block[2 * i + 1] = -(first + i);
      }
      output.port.onmessage({data: block});
    },
    finish() { output.port.onmessage({data: 'finish'}); },
    tell(word) { output.port.onmessage({data: word}); },
    // `quanta` render quanta; the left and right samples and what process
    // returned last.
    render(quanta) {
      const left = [], right = [];
      let alive = true;
      for (let q = 0; q < quanta; ++q) {
        context.currentTime = rendered / outputRate;
        const channels = [new Float32Array(quantum), new Float32Array(quantum)];
        alive = output.process([], [channels]);
        left.push(...channels[0]);
        right.push(...channels[1]);
        rendered += quantum;
      }
      return {left, right, alive};
    },
  };
}

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
}

// At the tune's own rate every frame is played as it is, in order.
{
  const out = makeOutput(48000, 48000);
  out.queue(0, 200);
  out.queue(200, 184);
  const {left, right} = out.render(3);
  check(left.every((value, i) => value === i) && right.every((value, i) => value === -i),
        'frames at the same rate are not played as they are');
  check(out.posted.length === 1 && out.posted[0].frame === 0 && out.posted[0].time === 0,
        'the start is not told as frame 0 at time 0: ' + JSON.stringify(out.posted));
}

// At another rate each output sample lies on the line between the two tune
// frames around its position (frame k at k / 47880 s).
for (const outputRate of [44100, 96000]) {
  const out = makeOutput(47880, outputRate);
  out.queue(0, 4000);
  const {left} = out.render(20);
  const step = 47880 / outputRate;
  let worst = 0;
  left.forEach((value, i) => { worst = Math.max(worst, Math.abs(value - i * step)); });
  check(worst < 1e-3, 'at ' + outputRate + ' Hz the tune is not resampled linearly (off by ' + worst + ')');
}

// Run dry: silence, then on more frames the frame it begins at, and when.
{
  const out = makeOutput(48000, 48000);
  out.queue(0, 100);
  const first = out.render(1);
  check(first.left.slice(0, 99).every((value, i) => value === i) && first.left.slice(100).every((value) => value === 0),
        'a dry output does not fall silent after its last frames');
  const idle = out.render(2);
  check(idle.alive && idle.left.every((value) => value === 0), 'a dry output does not wait in silence');
  out.queue(100, 300);
  const again = out.render(1);
  const told = out.posted[out.posted.length - 1];
  check(out.posted.length === 2 && told.frame === 100 && Math.abs(told.time - 3 * quantum / 48000) < 1e-9,
        'the restart is not told as frame 100 at its time: ' + JSON.stringify(out.posted));
  check(again.left[0] === 100 && again.left[1] === 101, 'the restart does not play from the next frame');
}

// Paused, silence and no frame taken; going on, the next frame, told with
// when it plays (at another rate too, where it lies between two frames).
for (const outputRate of [48000, 44100]) {
  const out = makeOutput(48000, outputRate);
  const step = 48000 / outputRate;
  out.queue(0, 2000);
  out.render(1);
  out.tell('pause');
  const paused = out.render(2);
  check(paused.alive && paused.left.every((value) => value === 0), 'at ' + outputRate + ' Hz a paused output is not silent');
  out.tell('resume');
  const resumed = out.render(1);
  const told = out.posted[out.posted.length - 1];
  const next = quantum * step;
  check(out.posted.length === 2 && Math.abs(told.frame - next) < 1e-6 && Math.abs(told.time - 3 * quantum / outputRate) < 1e-9,
        'at ' + outputRate + ' Hz going on is not told as frame ' + next + ' at its time: ' + JSON.stringify(out.posted));
  check(resumed.left.every((value, i) => Math.abs(value - (next + i * step)) < 1e-3),
        'at ' + outputRate + ' Hz the output does not go on from where it paused');
}

// Told to finish, it plays what it holds and then ends, saying so once (the
// page then lets the output go).
{
  const out = makeOutput(48000, 48000);
  out.queue(0, 200);
  out.finish();
  const played = out.render(1);
  check(played.alive && !out.posted.includes('finished'), 'a finishing output stopped before its frames were played');
  const ended = out.render(1);
  check(!ended.alive && ended.left.slice(72).every((value) => value === 0), 'a finished output does not end when dry');
  out.render(2);
  check(out.posted.filter((message) => message === 'finished').length === 1,
        'a finished output does not say so once: ' + JSON.stringify(out.posted));
}

if (failures.length) {
  for (const failure of failures) console.log('FAILED: ' + failure);
  process.exit(1);
}
console.log('the sound output plays, resamples, runs dry and finishes as it should');
