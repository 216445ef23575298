// The page plays the show in headless Chromium: frames come as often as in
// the native headless run (about 70 a second, the retrace rate), the tune's
// position moves with the audio output's own clock (each row begins as long
// after the tune's start as in the native run), Esc ends the show, and the
// page says so and plays it again.
// Prints the frame rate and Chromium's CPU share while the show plays.
// node page_test.js SITE_DIR NATIVE_AFTERGLOW SOURCE_ROOT
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {baseUrl, chromiumArgs, findChromium, serve, treeCpuSeconds} = require('./browser');
const {skip, siteOrSkip} = require('./web_build');

const [siteArg, native, root] = process.argv.slice(2);
const site = siteOrSkip(siteArg, root);

const retraceHz = 25175000 / (800 * 449);
const measureSeconds = 8;

const chromium = findChromium();
if (!chromium) skip('no Chromium installed (scripts/setup chromium)');

// The native headless run: the show time of every presented frame and of
// the first frame at each music position, in seconds.
function nativeRun() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'afterglow-page-'));
  const log = path.join(dir, 'native.log');
  execFileSync(native, ['--headless', '--max-seconds', String(measureSeconds + 30), '--frame-log', log]);
  const frames = [];
  const firstShown = new Map();
  for (const line of fs.readFileSync(log, 'utf8').split('\n')) {
    const fields = line.split(' ');
    if (fields.length < 5) continue;
    const time = Number(fields[1]) / 1000;
    const pos = parseInt(fields[2], 16);
    frames.push(time);
    if (!firstShown.has(pos)) firstShown.set(pos, time);
  }
  fs.rmSync(dir, {recursive: true});
  return {frames, firstShown};
}

let browser = null;
const marks = [];
let finish;
const reported = new Promise((resolve) => { finish = resolve; });

function received(pathname, body) {
  if (pathname === '/mark') marks.push({wall: process.hrtime.bigint(), cpu: treeCpuSeconds(browser.pid)});
  if (pathname === '/report') finish(JSON.parse(body));
}

function fail(message) {
  console.log('FAILED: ' + message);
  process.exitCode = 1;
}

async function main() {
  const {frames: nativeFrames, firstShown} = nativeRun();
  const probe = {'/probe.html': path.join(__dirname, 'probe.html'), '/probe.js': path.join(__dirname, 'probe.js')};
  const server = await serve(site, probe, {post: received});
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'afterglow-chromium-'));
  const args = chromiumArgs(profile, ['--autoplay-policy=no-user-gesture-required', '--window-size=1024,768']);
  args.push(baseUrl(server) + 'probe.html?seconds=' + measureSeconds);
  // A process group of its own, so that ending it ends all of Chromium.
  browser = spawn(chromium, args, {stdio: 'ignore', detached: true});
  const timeout = setTimeout(() => finish({failure: 'no report from the page within 120 s'}), 120000);
  const report = await reported;
  clearTimeout(timeout);
  const exited = new Promise((resolve) => browser.once('exit', resolve));
  process.kill(-browser.pid);
  await exited;
  server.close();
  fs.rmSync(profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});

  if (report.failure) return fail(report.failure);

  const samples = report.samples;
  if (samples.length < 2) return fail('no frames were presented while measured');
  const first = samples[0];
  const last = samples[samples.length - 1];
  const fps = (last.frames - first.frames) / ((last.t - first.t) / 1000);

  // Each row's first frame, on the audio output's clock, against the same
  // row's first frame in the native run: the difference must not drift.
  const offsets = [];
  let previous = null;
  for (const sample of samples) {
    if (sample.pos === previous || sample.audio === null || !firstShown.has(sample.pos)) {
      previous = sample.pos;
      continue;
    }
    if (previous !== null) offsets.push(sample.audio - firstShown.get(sample.pos));
    previous = sample.pos;
  }
  const spread = offsets.length ? Math.max(...offsets) - Math.min(...offsets) : Infinity;

  // The same stretch of the show in the native run, found through the
  // audio clock, and how many frames it presented there.
  let expectedFps = retraceHz;
  if (offsets.length && first.audio !== null && last.audio !== null) {
    const offset = offsets.reduce((sum, value) => sum + value, 0) / offsets.length;
    const from = first.audio - offset;
    const to = last.audio - offset;
    expectedFps = nativeFrames.filter((time) => time >= from && time < to).length / (to - from);
  }

  const wall = Number(marks[1].wall - marks[0].wall) / 1e9;
  const cpu = (marks[1].cpu - marks[0].cpu) / wall;
  console.log('frames presented: ' + fps.toFixed(2) + ' a second (native run: ' + expectedFps.toFixed(2) +
              ', the retrace: ' + retraceHz.toFixed(3) + ')');
  console.log('rows seen: ' + offsets.length + ', each begun within ' + (spread * 1000).toFixed(1) +
              ' ms of the others against the audio clock');
  console.log('Chromium CPU while playing: ' + (cpu * 100).toFixed(1) + '% of one core');
  console.log('end: ' + JSON.stringify(report.ended) + ', played again: ' + report.replayed);

  if (Math.abs(fps - expectedFps) > expectedFps * 0.05)
    fail('frame rate ' + fps.toFixed(2) + ' is not about ' + expectedFps.toFixed(2));
  const rowsExpected = measureSeconds / 0.2;
  if (offsets.length < rowsExpected) fail('only ' + offsets.length + ' rows began in ' + measureSeconds + ' s');
  if (spread > 0.09) fail('rows drift against the audio clock by ' + (spread * 1000).toFixed(1) + ' ms');
  const ended = report.ended || {};
  if (ended.state !== 'ended' || ended.exitCode !== 0 || ended.message !== 'The show has ended.' || !ended.offered)
    fail('the page did not end the show as it should: ' + JSON.stringify(ended));
  if (!report.replayed) fail('the show did not play again');
}

main().catch((error) => {
  if (browser) process.kill(-browser.pid);
  fail(String(error && error.stack || error));
  process.exit(1);
});
