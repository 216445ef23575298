// Watches the page in the frame as a viewer would: it starts by itself (the
// browser is told to allow sound without a gesture), plays for a while with
// every presented frame noted, is ended with Esc, and is played again. Tells
// the test server each step (/mark when the measured stretch begins and
// ends, /report at the end).
'use strict';

const measureSeconds = Number(new URLSearchParams(location.search).get('seconds') || 8);
const frame = document.getElementById('page');
const report = {samples: [], ended: null, replayed: false, failure: null};

const post = (path, body) => fetch(path, {method: 'POST', body: JSON.stringify(body || {})});
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function until(condition, seconds, what) {
  const end = performance.now() + seconds * 1000;
  while (!condition()) {
    if (performance.now() > end) throw new Error('timed out waiting for ' + what);
    await sleep(20);
  }
}

function press(page, type) {
  const options = {key: 'Escape', code: 'Escape', keyCode: 27, which: 27, bubbles: true};
  page.dispatchEvent(new page.KeyboardEvent(type, options));
}

async function probe() {
  const page = frame.contentWindow;
  await until(() => page.afterglow, 10, 'the page script');
  const status = page.afterglow.status;
  await until(() => status.state === 'playing' && status.frames > 0, 30, 'the first frame');
  await until(() => status.state !== 'playing' || status.audioSeconds > 1, 20, 'a second of sound');
  if (status.state !== 'playing') throw new Error('the show stopped: ' + status.state);

  let recording = true;
  page.afterglow.onPresent = (s) => {
    if (recording)
      report.samples.push({t: performance.now(), frames: s.frames, pos: s.musicPos, audio: s.audioSeconds});
  };
  await post('/mark');
  await sleep(measureSeconds * 1000);
  await post('/mark');
  recording = false;

  // Esc starts the finale, Esc in its hold ends the show.
  const message = page.document.getElementById('message');
  const again = page.document.getElementById('again');
  for (let tries = 0; tries < 12 && status.state === 'playing'; ++tries) {
    press(page, 'keydown');
    await sleep(100);
    press(page, 'keyup');
    await until(() => status.state !== 'playing', 3, 'the end').catch(() => {});
  }
  report.ended = {state: status.state, exitCode: status.exitCode, message: message.textContent, offered: !again.hidden};

  again.click();
  await until(() => status.plays === 2 && status.frames > 30, 20, 'the second play');
  report.replayed = true;
}

frame.addEventListener('load', () => {
  probe()
    .catch((error) => { report.failure = String(error); })
    .then(() => post('/report', report));
});
