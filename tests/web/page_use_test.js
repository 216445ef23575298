// The page as a viewer meets it, in headless Chromium with trusted keys,
// clicks, taps and swipes: how plays start, silent plays, failures, sharp
// pixels at three sizes, controls, the player's pause, orders, volume and
// mute, and no console error or warning (the cases below).
// node page_use_test.js SITE_DIR NATIVE_AFTERGLOW SOURCE_ROOT [PATTERN]
// (with a pattern, only the cases whose names match it)
'use strict';
const path = require('path');
const {pathToFileURL} = require('url');
const {Browser, baseUrl, serve} = require('./browser');
const {decodePng} = require('./png');
const {siteOrSkip} = require('./web_build');

const [siteArg, , root, pattern] = process.argv.slice(2);
const site = siteOrSkip(siteArg, root);

// Each case is over in well under this; a hung one fails alone.
const caseSeconds = 45;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const status = 'afterglow.status';

function check(condition, what) {
  if (!condition) throw new Error(what);
}

async function state(browser) {
  return browser.evaluate('JSON.parse(JSON.stringify(' + status + '))');
}

async function ready(browser, url, beforeLoad) {
  await browser.open(url, beforeLoad);
  await browser.until(status + ".state === 'ready'", 30, 'the page to be ready');
}

// Playing and still in the tune's first order after `seconds`: nothing of
// the show was skipped.
async function stillInTheShow(browser, seconds) {
  await browser.until(status + ".state === 'playing' && " + status + '.frames > 0', 10, 'the first frame')
    .catch(async (error) => { throw new Error(error.message + ': ' + JSON.stringify(await state(browser))); });
  await sleep(seconds * 1000);
  const now = await state(browser);
  check(now.state === 'playing', 'the show is not playing after ' + seconds + ' s: ' + JSON.stringify(now));
  check(now.musicPos < 0x0100, 'the show left its first order within ' + seconds + ' s: ' + JSON.stringify(now));
  return now;
}

// The tune moves: its position passes `rows` rows within `seconds`.
async function tuneMoves(browser, rows, seconds) {
  await browser.until(status + '.musicPos >= ' + rows, seconds, 'the tune to reach row ' + rows);
}

function noProblems(browser, what) {
  check(browser.problems.length === 0, what + ' logged: ' + browser.problems.join('; '));
}

// The output positions `count` take from `source` screen positions: the
// screen blown up by the smallest whole factor that reaches `count`, then
// sampled linearly at each output position's centre.
function taps(count, source) {
  const factor = Math.max(1, Math.ceil(count / source));
  const texels = source * factor;
  const result = [];
  for (let i = 0; i < count; ++i) {
    const at = (i + 0.5) * texels / count - 0.5;
    const texel = Math.floor(at);
    result.push({first: Math.floor(Math.min(texel, texels - 1) / factor),
                 second: Math.floor(Math.min(texel + 1, texels - 1) / factor), weight: at - texel});
  }
  return result;
}

// The screenshot's picture against the sharp scaling of the 320 x 200
// screen it shows (read back from the positions where one screen pixel
// alone is shown); each channel may be off by rounding. Returns how wide
// and tall the screen pixels are, on average.
function checkSharpPicture(shot, area, canvasPixels) {
  const columns = taps(area.width, 320);
  const rows = taps(area.height, 200);
  const at = (x, y) => ((area.y + y) * shot.width + area.x + x) * 4;
  for (let y = 0; y < area.height; ++y) {
    for (let x = 0; x < area.width; ++x) {
      for (let c = 0; c < 3; ++c) {
        const shown = shot.rgba[at(x, y) + c];
        const drawn = canvasPixels[(y * area.width + x) * 4 + c];
        if (shown !== drawn) throw new Error('the screen shows the canvas resampled: at ' + x + ',' + y + ' ' + shown + ' for ' + drawn);
      }
    }
  }
  // One output position that shows each screen column (row) alone.
  const alone = (list, count) => {
    const found = new Array(count).fill(-1);
    list.forEach((tap, i) => {
      if (tap.first === tap.second || tap.weight === 0) found[tap.first] = found[tap.first] < 0 ? i : found[tap.first];
    });
    found.forEach((i, source) => check(i >= 0, 'no output position shows screen position ' + source + ' alone'));
    return found;
  };
  const pureColumn = alone(columns, 320);
  const pureRow = alone(rows, 200);
  const screen = (sx, sy) => at(pureColumn[sx], pureRow[sy]);
  let worst = 0;
  for (let y = 0; y < area.height; ++y) {
    const row = rows[y];
    for (let x = 0; x < area.width; ++x) {
      const column = columns[x];
      for (let c = 0; c < 3; ++c) {
        const value = (sx, sy) => shot.rgba[screen(sx, sy) + c];
        const top = value(column.first, row.first) * (1 - column.weight) + value(column.second, row.first) * column.weight;
        const bottom = value(column.first, row.second) * (1 - column.weight) + value(column.second, row.second) * column.weight;
        const expected = top * (1 - row.weight) + bottom * row.weight;
        worst = Math.max(worst, Math.abs(shot.rgba[at(x, y) + c] - expected));
      }
    }
  }
  check(worst <= 2.5, 'the picture is not the screen blown up and smoothed: off by ' + worst.toFixed(1) + ' somewhere');
  return {wide: area.width / 320, tall: area.height / 200, worst};
}

// Before the page loads: the loudest sample of every block of sound the
// show posts to its output, in window.soundPeaks.
const recordSoundPeaks = `window.soundPeaks = [];
  const post = MessagePort.prototype.postMessage;
  MessagePort.prototype.postMessage = function (message, ...rest) {
    if (message instanceof Float32Array) window.soundPeaks.push(message.reduce((peak, v) => Math.max(peak, Math.abs(v)), 0));
    return post.call(this, message, ...rest);
  };`;

// Waits for the play to go on live at the start of `order`.
async function arrivesAt(browser, order) {
  await browser.until(status + '.goingTo === null && (' + status + '.musicPos >> 8) === ' + order, 30,
                      'the show at order ' + order)
    .catch(async (error) => { throw new Error(error.message + ': ' + JSON.stringify(await state(browser))); });
  const now = await state(browser);
  check((now.musicPos & 0xFF) < 16, 'order ' + order + ' began at row ' + (now.musicPos & 0xFF));
  return now;
}

const cases = [
  ['a key starts the show, with its sound', async (browser, url) => {
    await ready(browser, url);
    await browser.key('Enter', 'Enter', 13);
    await stillInTheShow(browser, 1);
    await tuneMoves(browser, 16, 5);
    const now = await state(browser);
    check(now.sound === 'on', 'the sound is ' + now.sound);
    noProblems(browser, 'a play started by a key');
  }],
  ['Esc starts the show without skipping it; the sound waits for a gesture the browser counts', async (browser, url) => {
    await ready(browser, url);
    // Held a while, as a viewer might, so that the keyboard repeats it.
    await browser.key('Escape', 'Escape', 27, 900);
    const held = await stillInTheShow(browser, 3);
    check(held.sound === 'held' && held.musicPos === 0, 'with the sound held the tune should wait: ' + JSON.stringify(held));
    check(/other than Esc/.test(held.notice), 'the page does not say how to start the sound: ' + JSON.stringify(held.notice));
    await browser.key('a', 'KeyA', 65);
    await tuneMoves(browser, 8, 5);
    const now = await state(browser);
    check(now.sound === 'on' && now.notice === '', 'the sound did not start: ' + JSON.stringify(now));
  }],
  ['a click starts the show; Esc ends it early; Esc on the end screen does not play it again', async (browser, url) => {
    await ready(browser, url);
    await browser.click(200, 200);
    await stillInTheShow(browser, 1);
    for (let tries = 0; tries < 12 && (await state(browser)).state === 'playing'; ++tries) {
      await browser.key('Escape', 'Escape', 27);
      await browser.until(status + ".state !== 'playing'", 2, 'the end').catch(() => {});
    }
    let now = await state(browser);
    check(now.state === 'ended' && now.exitCode === 0, 'Esc did not end the show: ' + JSON.stringify(now));
    await browser.key('Escape', 'Escape', 27);
    await sleep(1000);
    now = await state(browser);
    check(now.state === 'ended' && now.plays === 1, 'Esc on the end screen played the show again: ' + JSON.stringify(now));
    await browser.key('Enter', 'Enter', 13);
    await stillInTheShow(browser, 1);
    noProblems(browser, 'two plays');
  }],
  ['Tab and the modifier keys start nothing', async (browser, url) => {
    await ready(browser, url);
    await browser.key('Tab', 'Tab', 9);
    await browser.key('Shift', 'ShiftLeft', 16);
    await sleep(500);
    const now = await state(browser);
    check(now.state === 'ready', 'a focus or modifier key started the show: ' + now.state);
  }],
  ['a click while loading is kept, and the loading shows its progress', async (browser, url, slowUrl) => {
    await browser.open(slowUrl);
    await browser.until("/\\d+ %/.test(document.getElementById('message').textContent)", 10, 'the progress');
    await browser.click(200, 200);
    const waiting = await state(browser);
    check(waiting.state === 'starting', 'the click while loading was dropped: ' + waiting.state);
    await stillInTheShow(browser, 1);
    await tuneMoves(browser, 4, 5);
  }],
  ['without Web Audio the show plays silent on its clock and the page says why', async (browser, url) => {
    await ready(browser, url, 'delete window.AudioContext; delete window.webkitAudioContext;');
    await browser.click(200, 200);
    await stillInTheShow(browser, 1);
    await tuneMoves(browser, 16, 5);
    const now = await state(browser);
    check(now.sound === 'none' && /^No sound: this browser has no Web Audio/.test(now.notice),
          'the page does not say there is no sound: ' + JSON.stringify(now));
    check(await browser.evaluate("!document.getElementById('notice').hidden"), 'the notice is not shown');
    noProblems(browser, 'a play without Web Audio');
  }],
  ['an audio context that cannot be made leaves a silent show and says why', async (browser, url) => {
    await ready(browser, url, "window.AudioContext = function () { throw new DOMException('no device', 'NotSupportedError'); };");
    await browser.key('Enter', 'Enter', 13);
    await stillInTheShow(browser, 1);
    await tuneMoves(browser, 16, 5);
    const now = await state(browser);
    check(now.sound === 'none' && /could not open its audio output \(no device\)/.test(now.notice),
          'the page does not say why there is no sound: ' + JSON.stringify(now));
    noProblems(browser, 'a play without an audio context');
  }],
  ['an audio context at another rate plays, and the rows keep time on its clock', async (browser, url) => {
    await ready(browser, url, 'const Context = window.AudioContext; ' +
                'window.AudioContext = function (options) { return new Context({...options, sampleRate: 44100}); };');
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.audioSeconds > 1', 10, 'a second of sound');
    const first = await state(browser);
    await sleep(3000);
    const last = await state(browser);
    check(last.sound === 'on', 'no sound at 44.1 kHz: ' + JSON.stringify(last));
    // The tune's 47,880 frames and 8.87 rows a second of sound, whatever
    // rate the output plays at.
    const seconds = last.audioSeconds - first.audioSeconds;
    const frames = (last.heardFrame - first.heardFrame) / seconds;
    const rows = ((last.musicPos & 0xFF) - (first.musicPos & 0xFF)) / seconds;
    check(Math.abs(frames - 47880) < 1000 && Math.abs(rows - 8.87) < 1,
          'the tune goes by at ' + frames.toFixed(0) + ' frames and ' + rows.toFixed(2) + ' rows a second of sound');
    noProblems(browser, 'a play at 44.1 kHz');
  }],
  ['a page that cannot load says what to do, and offers nothing to click', async (browser, url, slowUrl, missingUrl) => {
    const failures = [
      [pathToFileURL(path.join(site, 'index.html')).href, '', /opened from a file.*\n.*scripts\/serve-web/],
      [url, 'delete window.WebAssembly;', /cannot run WebAssembly.*\n.*current Firefox/],
      [missingUrl, '', /afterglow\.wasm could not be loaded: 404 Not Found\.\n.*scripts\/build-web/],
    ];
    for (const [where, beforeLoad, expected] of failures) {
      await browser.open(where, beforeLoad);
      await browser.until(status + ".state === 'failed'", 10, 'the failure at ' + where);
      const shown = await browser.evaluate(`({
        message: document.getElementById('message').textContent,
        hint: getComputedStyle(document.getElementById('hint')).display,
        cursor: getComputedStyle(document.getElementById('curtain')).cursor})`);
      check(expected.test(shown.message), 'at ' + where + ' the page says: ' + JSON.stringify(shown.message));
      check(shown.hint === 'none' && shown.cursor === 'default', 'a failed page still offers the show: ' + JSON.stringify(shown));
      check(!browser.problems.some((problem) => problem.startsWith('uncaught')), 'uncaught: ' + browser.problems.join('; '));
    }
  }],
  ['the controls keep out of the picture while it plays; a tap shows them and can end the show', async (browser, url) => {
    await ready(browser, url);
    await browser.tap(200, 200);
    await stillInTheShow(browser, 2.5);
    const opacity = () => browser.evaluate("getComputedStyle(document.getElementById('controls')).opacity");
    check(Number(await opacity()) === 0, 'the controls show over the still picture');
    await browser.tap(200, 200);
    await browser.until("getComputedStyle(document.getElementById('controls')).opacity === '1'", 2, 'the controls after a tap');
    const end = await browser.evaluate(`(() => {
      const box = document.getElementById('end').getBoundingClientRect();
      return {x: box.x + box.width / 2, y: box.y + box.height / 2};
    })()`);
    // The first tap on it starts the finale, one in the finale's hold ends
    // the show.
    await browser.tap(end.x, end.y);
    // (A tap on the end screen would start the show again, so the controls
    // are woken by moving the pointer.)
    for (let tries = 0; tries < 12; ++tries) {
      await browser.until(status + ".state !== 'playing'", 1, 'the end').catch(() => {});
      if ((await state(browser)).state !== 'playing') break;
      await browser.page('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 200 + tries, y: 200});
      await browser.tap(end.x, end.y);
    }
    const now = await state(browser);
    check(now.state === 'ended' && now.exitCode === 0, 'taps did not end the show: ' + JSON.stringify(now));
  }],
  ['Space pauses the picture and the tune together; a tap goes on, and pauses again', async (browser, url) => {
    await ready(browser, url);
    // Space starts the show too, and pauses it once it has been let go.
    await browser.key(' ', 'Space', 32);
    await tuneMoves(browser, 8, 10);
    for (const [pause, resume] of [[() => browser.key(' ', 'Space', 32), () => browser.tap(300, 300)],
                                   [() => browser.tap(300, 300), () => browser.key('Pause', 'Pause', 19)]]) {
      await pause();
      await browser.until(status + '.paused', 2, 'the pause');
      const held = await state(browser);
      await sleep(1500);
      const later = await state(browser);
      check(later.paused && later.frames === held.frames && later.musicPos === held.musicPos &&
            later.heardFrame === held.heardFrame, 'the show moved while paused: ' + JSON.stringify([held, later]));
      check(/^Paused/.test(later.notice) && /paused/.test(await browser.evaluate('document.title')),
            'the page does not say it is paused: ' + JSON.stringify(later.notice));
      check(await browser.evaluate("getComputedStyle(document.getElementById('controls')).opacity === '1'"),
            'the controls hide while paused');
      await resume();
      await browser.until('!' + status + '.paused', 2, 'the show to go on');
      await tuneMoves(browser, later.musicPos + 4, 5);
    }
    noProblems(browser, 'a play with pauses');
  }],
  ['the arrow keys, Page Up and Page Down and swipes go to the orders around, keeping the volume and muting', async (browser, url) => {
    await ready(browser, url);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    // The volume keys repeat: they are pressed without being held.
    await browser.key('-', 'Minus', 189, 0);
    await browser.key('-', 'NumpadSubtract', 109, 0);
    await browser.key('m', 'KeyM', 77);
    let now = await state(browser);
    check(now.volume === 80 && now.muted, 'the volume keys: ' + JSON.stringify(now));
    await browser.key('ArrowRight', 'ArrowRight', 39);
    now = await arrivesAt(browser, 1);
    check(now.volume === 80 && now.muted && now.plays === 1 && now.sound === 'on',
          'going to order 1 lost the play\'s state: ' + JSON.stringify(now));
    // Two steps on, the second while the first is on its way.
    await browser.key('PageDown', 'PageDown', 34);
    await browser.key('PageDown', 'PageDown', 34);
    await arrivesAt(browser, 3);
    await browser.key('PageUp', 'PageUp', 33);
    await arrivesAt(browser, 2);
    // A finger towards the left turns to the next order, towards the right
    // to the one before.
    await browser.swipe(700, 400, 300, 420);
    await arrivesAt(browser, 3);
    await browser.swipe(300, 400, 700, 380);
    await arrivesAt(browser, 2);
    await browser.key('ArrowLeft', 'ArrowLeft', 37);
    now = await arrivesAt(browser, 1);
    check(now.volume === 80 && now.muted && now.plays === 1, 'after the seeks: ' + JSON.stringify(now));
    noProblems(browser, 'a play with seeks');
  }],
  ['the volume keys and M scale what the page plays, exactly: M silences it, a volume key ends muting', async (browser, url) => {
    // The show's sound is the same in every play, block for block: a play
    // at full volume is the measure of one with the keys.
    const blocks = 420;
    const playFor = async (keys) => {
      await ready(browser, url, recordSoundPeaks);
      await browser.key('Enter', 'Enter', 13);
      const marks = [];
      for (const [row, press] of keys) {
        await tuneMoves(browser, row, 10);
        const before = await browser.evaluate('window.soundPeaks.length');
        await press();
        marks.push({before, after: await browser.evaluate('window.soundPeaks.length')});
      }
      await browser.until('window.soundPeaks.length >= ' + blocks, 20, blocks + ' blocks of sound');
      return {peaks: await browser.evaluate('window.soundPeaks.slice(0, ' + blocks + ')'), marks};
    };
    const full = (await playFor([])).peaks;
    check(Math.max(...full) > 0.05, 'the show plays no sound');
    // Five steps down, then M, then keypad + (which ends muting, a step up).
    const quieter = async () => { for (let step = 0; step < 5; ++step) await browser.key('-', 'Minus', 189, 0); };
    const {peaks, marks} = await playFor([[16, quieter], [32, () => browser.key('M', 'KeyM', 77)],
                                          [48, () => browser.key('+', 'NumpadAdd', 107, 0)]]);
    const now = await state(browser);
    check(now.volume === 60 && !now.muted, 'the keys left the volume at ' + now.volume + (now.muted ? ', muted' : ''));
    // Each block is scaled as it is made: those made after a key by its
    // level, up to the next key.
    const spans = [[marks[0].after, marks[1].before, 128], [marks[1].after, marks[2].before, 0], [marks[2].after, blocks, 153]];
    for (const [from, to, gain] of spans) {
      check(to - from > 10, 'too few blocks between the keys: ' + JSON.stringify(marks));
      for (let k = from; k < to; ++k) {
        const expected = Math.trunc(Math.round(full[k] * 32768) * gain / 256);
        if (Math.round(peaks[k] * 32768) !== expected) {
          check(false, 'block ' + k + ' at gain ' + gain + '/256 peaks at ' + Math.round(peaks[k] * 32768) + ', not ' + expected);
          break;
        }
      }
    }
    check(peaks.slice(0, marks[0].before).every((peak, k) => peak === full[k]), 'the sound before the keys changed');
    noProblems(browser, 'a play with volume keys');
  }],
  // Last: once the tab's time has been paused it runs on virtual time.
  ['the picture is shown pixel for pixel, each screen pixel blown up and smoothed to the exact size', async (browser, url) => {
    for (const [width, height] of [[1024, 625], [1920, 1080], [800, 500]]) {
      await browser.viewport(width, height);
      await ready(browser, url);
      await browser.key('Enter', 'Enter', 13);
      await browser.until(status + '.frames > 60', 10, 'a second of frames');
      await browser.page('Emulation.setVirtualTimePolicy', {policy: 'pause'});
      const drawn = await browser.evaluate(`(() => {
        const canvas = document.getElementById('canvas');
        const box = canvas.getBoundingClientRect();
        const pixels = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        return {x: box.x, y: box.y, width: box.width, height: box.height, backing: [canvas.width, canvas.height],
                pixels: Array.from(pixels)};
      })()`);
      const shot = decodePng(await browser.screenshot());
      // The window's own 4:3 area for this size.
      const areaHeight = Math.min(height, Math.floor(Math.min(width, Math.floor(height * 4 / 3)) * 3 / 4));
      const area = {width: Math.floor(areaHeight * 4 / 3), height: areaHeight};
      area.x = Math.floor((width - area.width) / 2);
      area.y = Math.floor((height - area.height) / 2);
      check(drawn.x === area.x && drawn.y === area.y && drawn.width === area.width && drawn.height === area.height &&
            drawn.backing[0] === area.width && drawn.backing[1] === area.height,
            'at ' + width + ' x ' + height + ' the canvas is ' + JSON.stringify([drawn.x, drawn.y, drawn.width, drawn.height, drawn.backing]) +
            ', not ' + JSON.stringify(area));
      const sizes = checkSharpPicture(shot, area, drawn.pixels);
      await browser.page('Emulation.setVirtualTimePolicy', {policy: 'advance'});
      console.log('at ' + width + ' x ' + height + ': picture ' + area.width + ' x ' + area.height + ', screen pixels ' +
                  sizes.wide.toFixed(2) + ' x ' + sizes.tall.toFixed(2) + ', within ' + sizes.worst.toFixed(1) +
                  ' of the sharp scaling');
    }
  }],
];

async function main() {
  const server = await serve(site);
  const slow = await serve(site, {}, {slowSeconds: 3});
  const missing = await serve(site, {}, {missing: ['/afterglow.wasm']});
  const browser = await Browser.launch();
  let failed = 0;
  try {
    await browser.viewport(1024, 768);
    for (const [name, run] of cases) {
      if (pattern && !new RegExp(pattern).test(name)) continue;
      const began = Date.now();
      try {
        let timer;
        const limit = new Promise((resolve, reject) => {
          timer = setTimeout(() => reject(new Error('no result within ' + caseSeconds + ' s')), caseSeconds * 1000);
        });
        await Promise.race([run(browser, baseUrl(server), baseUrl(slow), baseUrl(missing)), limit]).finally(() => clearTimeout(timer));
        console.log('ok: ' + name + ' (' + ((Date.now() - began) / 1000).toFixed(1) + ' s)');
      } catch (error) {
        failed += 1;
        console.log('FAILED: ' + name + '\n  ' + (error && error.message || error));
      }
    }
  } finally {
    await browser.close();
    for (const each of [server, slow, missing]) each.close();
  }
  if (failed) process.exit(1);
}

main().catch((error) => {
  console.log('FAILED: ' + (error && error.stack || error));
  process.exit(1);
});
