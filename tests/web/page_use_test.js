// The page as a viewer meets it, in headless Chromium with trusted keys,
// clicks, taps and swipes: how plays start, the flashing warning and its
// switch, silent plays, failures, sharp pixels at three sizes, controls,
// the player's pause, orders, volume and mute, and no console error or
// warning (the cases below).
// node page_use_test.js SITE_DIR NATIVE_AFTERGLOW SOURCE_ROOT [PATTERN]
// (with a pattern, only the cases whose names match it)
'use strict';
const {spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');
const {pathToFileURL} = require('url');
const {Browser, baseUrl, serve, rendererMemoryMB} = require('./browser');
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

// Waits until the canvas covers the stage's 4:3 area in the screenshot's
// device pixels and is backed by exactly as many pixels, then checks that
// every device pixel the picture covers shows one canvas pixel (the
// screenshot against the canvas), and that the canvas is the screen blown
// up and smoothed. The show must stand still meanwhile (paused).
async function sharpAt(browser, where) {
  const layout = `(() => {
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const ratio = devicePixelRatio;
    return {x: Math.round(box.x * ratio), y: Math.round(box.y * ratio), width: Math.round(box.width * ratio),
            height: Math.round(box.height * ratio), backing: [canvas.width, canvas.height], ratio};
  })()`;
  // What the page shows over a paused picture (its notice, the controls,
  // the player's display) is left out of the comparison.
  await browser.evaluate("for (const id of ['notice', 'controls', 'display']) document.getElementById(id).style.visibility = 'hidden'");
  let shot = null, drawn = null, area = null;
  const end = Date.now() + 5000;
  for (;;) {
    shot = decodePng(await browser.screenshot());
    drawn = await browser.evaluate(layout);
    // The window's own 4:3 area for the stage's size in device pixels.
    const areaHeight = Math.min(shot.height, Math.floor(Math.min(shot.width, Math.floor(shot.height * 4 / 3)) * 3 / 4));
    area = {width: Math.floor(areaHeight * 4 / 3), height: areaHeight};
    area.x = Math.floor((shot.width - area.width) / 2);
    area.y = Math.floor((shot.height - area.height) / 2);
    const fits = drawn.x === area.x && drawn.y === area.y && drawn.width === area.width && drawn.height === area.height &&
      drawn.backing[0] === area.width && drawn.backing[1] === area.height;
    if (fits) break;
    if (Date.now() > end) {
      throw new Error('at ' + where + ' the canvas is ' + JSON.stringify(drawn) + ', not ' + JSON.stringify(area) +
                      ' of ' + shot.width + ' x ' + shot.height);
    }
    await sleep(100);
  }
  const png = await browser.evaluate("document.getElementById('canvas').toDataURL('image/png')");
  const canvasPixels = decodePng(Buffer.from(png.slice(png.indexOf(',') + 1), 'base64')).rgba;
  const sizes = checkSharpPicture(shot, area, canvasPixels);
  return {...sizes, area: area.width + ' x ' + area.height, ratio: drawn.ratio};
}

// A browser that cannot say how many device pixels an element covers.
const noDevicePixelBoxes = `const observe = ResizeObserver.prototype.observe;
  ResizeObserver.prototype.observe = function (target, options) {
    if (options && options.box === 'device-pixel-content-box') throw new TypeError('not supported here');
    return observe.call(this, target, options);
  };
  Object.defineProperty(ResizeObserverEntry.prototype, 'devicePixelContentBoxSize', {get: () => undefined});`;

// For each size (CSS pixels and device pixel ratio, a browser of that
// ratio): a paused play shows its picture pixel for pixel.
function sharpCases(what, sizes, beforeLoad) {
  return [['the picture is shown pixel for pixel on ' + what + ', each screen pixel blown up and smoothed to the exact size',
           async (browser, url) => {
    for (const [width, height, ratio] of sizes) {
      const other = await Browser.launch(['--force-device-scale-factor=' + ratio]);
      try {
        await other.viewport(width, height, 0);
        await ready(other, url, beforeLoad);
        await other.key('Enter', 'Enter', 13);
        await other.until(status + '.frames > 60', 10, 'a second of frames');
        await other.key(' ', 'Space', 32);
        await other.until(status + '.paused', 2, 'the pause');
        const where = width + ' x ' + height + ' at ' + ratio;
        const shown = await sharpAt(other, where);
        check(shown.ratio === ratio, 'the page sees a pixel ratio of ' + shown.ratio);
        console.log('at ' + where + ': picture ' + shown.area + ' device pixels, screen pixels ' + shown.wide.toFixed(2) +
                    ' x ' + shown.tall.toFixed(2) + ', within ' + shown.worst.toFixed(1) + ' of the sharp scaling');
        noProblems(other, 'a play at ' + where);
      } finally {
        await other.close();
      }
    }
  }]];
}

// Before the page loads: every text the page's message shows, in
// window.messages.
const recordMessages = `window.messages = [];
  document.addEventListener('DOMContentLoaded', () => {
    const message = document.getElementById('message');
    messages.push(message.textContent);
    new MutationObserver(() => {
      if (messages[messages.length - 1] !== message.textContent) messages.push(message.textContent);
    }).observe(message, {childList: true, characterData: true, subtree: true});
  });`;

// Esc, again in the finale's hold, until the show has ended.
async function endByEsc(browser) {
  for (let tries = 0; tries < 12 && (await state(browser)).state === 'playing'; ++tries) {
    await browser.key('Escape', 'Escape', 27);
    await browser.until(status + ".state !== 'playing'", 2, 'the end').catch(() => {});
  }
  const now = await state(browser);
  check(now.state === 'ended' && now.exitCode === 0, 'Esc did not end the show: ' + JSON.stringify(now));
}

// scripts/serve-web on a free port: {url, process, exited}. It serves the
// site of its own tree.
function serveWeb() {
  const served = path.join(root, 'build-web', 'site');
  if (path.resolve(site) !== path.resolve(served))
    throw new Error('scripts/serve-web serves ' + served + ', not the site checked here, ' + site);
  const server = spawn(path.join(root, 'scripts', 'serve-web'), ['0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const exited = new Promise((resolve) => server.once('exit', resolve));
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (chunk) => {
      said += chunk;
      const match = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
      if (match) resolve({url: match[0], process: server, exited});
    });
    exited.then((code) => reject(new Error('serve-web ended with ' + code + ': ' + said)));
  });
}

// A GET with the given headers: {status, headers, body}.
function get(url, headers) {
  return new Promise((resolve, reject) => {
    http.get(url, {headers}, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks)}));
    }).on('error', reject);
  });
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

// Before the page loads: a weak reference to every instance of the module
// the page starts, in window.instances, and the first music position each
// one presented, in window.arrivals.
const recordInstances = `window.instances = [];
  window.arrivals = [];
  Object.defineProperty(window, 'createAfterglow', {configurable: true, get() { return this.made; }, set(make) {
    this.made = (instance) => {
      instances.push(new WeakRef(instance));
      const present = instance.onPresent;
      let first = true;
      instance.onPresent = (frames, musicPos, heard) => {
        if (first) arrivals.push(musicPos);
        first = false;
        present(frames, musicPos, heard);
      };
      return make(instance);
    };
  }});`;

// One press, key down and up, not waiting for the page.
function pressOf(browser, key, code, keyCode) {
  const base = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
  return [browser.page('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...base}),
          browser.page('Input.dispatchKeyEvent', {type: 'keyUp', ...base})];
}

// Presses sent at once, as quick as a hand can make them: each key down
// and up, none waiting for the page.
async function burst(browser, key, code, keyCode, count) {
  const sent = [];
  for (let i = 0; i < count; ++i) sent.push(...pressOf(browser, key, code, keyCode));
  await Promise.all(sent);
}

// The instances of the module still reachable after a full collection.
async function liveInstances(browser) {
  await browser.page('HeapProfiler.enable');
  for (let i = 0; i < 2; ++i) {
    await browser.page('HeapProfiler.collectGarbage');
    await sleep(200);
  }
  return browser.evaluate('instances.filter((instance) => instance.deref()).length');
}

// A play started by a key and paused by Space once it has presented more
// than `frames` frames.
async function pausedAfter(browser, url, frames) {
  await ready(browser, url);
  await browser.key('Enter', 'Enter', 13);
  await browser.until(status + '.frames > ' + frames, 10, frames + ' frames');
  await browser.key(' ', 'Space', 32);
  await browser.until(status + '.paused', 2, 'the pause');
}

// Device pixels of the screen pixel (x, y) in the paused picture's area.
async function screenPixelAt(browser, x, y) {
  return browser.evaluate(`(() => {
    const box = document.getElementById('canvas').getBoundingClientRect();
    return [Math.floor(box.x + (${x} + 0.5) * box.width / 320), Math.floor(box.y + (${y} + 0.5) * box.height / 200)];
  })()`);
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
  ['the start screen warns of the flashing; its switch follows prefers-reduced-motion, is remembered and eases the play', async (browser, url) => {
    const media = (value) => browser.page('Emulation.setEmulatedMedia', {features: [{name: 'prefers-reduced-motion', value}]});
    const switched = () => browser.evaluate("document.getElementById('reduce-flashing').checked");
    const stored = () => browser.evaluate("localStorage.getItem('afterglow.reduceFlashing')");
    // A real click on the switch, which must not start the show.
    const clickSwitch = async () => {
      const box = await browser.evaluate("JSON.parse(JSON.stringify(document.getElementById('reduce-flashing').getBoundingClientRect()))");
      await browser.click(box.x + box.width / 2, box.y + box.height / 2);
      await sleep(300);
      check((await state(browser)).state === 'ready', 'a click on the switch started the show');
    };
    try {
      await media('');
      await ready(browser, url);
      await browser.evaluate('localStorage.clear()');
      await ready(browser, url);
      const warning = await browser.evaluate("document.getElementById('warning').textContent");
      check(/flashes/.test(warning) && /Reduce flashing/.test(warning) &&
            await browser.evaluate("getComputedStyle(document.getElementById('warning')).display !== 'none'"),
            'the start screen does not warn of the flashing: ' + JSON.stringify(warning));
      check(!await switched(), 'the switch is on with no reduced motion asked for and nothing remembered');
      await media('reduce');
      await ready(browser, url);
      check(await switched(), 'the switch is off though the browser asks for reduced motion');
      await clickSwitch();
      check(!await switched() && await stored() === '0', 'the click did not turn the switch off and remember it');
      await ready(browser, url);
      check(!await switched(), 'the switch turned off was not remembered over reduced motion');
      await clickSwitch();
      await media('');
      await ready(browser, url);
      check(await switched() && await stored() === '1', 'the switch turned on was not remembered');
      await browser.click(200, 120);
      const now = await stillInTheShow(browser, 1);
      check(now.reduceFlashing, 'the play is not the eased show: ' + JSON.stringify(now));
      noProblems(browser, 'the eased play');
    } finally {
      await media('');
      await browser.evaluate('localStorage.clear()').catch(() => {});
    }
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
    // The tune's frames (at the rate the module's facts give) and 8.87
    // rows a second of sound, whatever rate the output plays at.
    const tuneRate = await browser.evaluate('window.afterglow.showFacts.tuneRate');
    const seconds = last.audioSeconds - first.audioSeconds;
    const frames = (last.heardFrame - first.heardFrame) / seconds;
    const rows = ((last.musicPos & 0xFF) - (first.musicPos & 0xFF)) / seconds;
    check(Math.abs(frames - tuneRate) < 1000 && Math.abs(rows - 8.87) < 1,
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
  ['ten quick presses go ten orders, the replay straight there; Right in the last order does nothing', async (browser, url) => {
    await ready(browser, url, recordInstances);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    await burst(browser, 'PageDown', 'PageDown', 34, 10);
    await arrivesAt(browser, 10);
    // The play that ended and the one replaying, which took every press
    // after the first on its way: no order between is shown.
    let made = await browser.evaluate('instances.length');
    let arrivals = await browser.evaluate('arrivals');
    check(made === 2 && arrivals.length === 2 && arrivals[1] >> 8 === 10,
          made + ' instances for ten presses, arriving at ' + JSON.stringify(arrivals));
    await burst(browser, 'ArrowRight', 'ArrowRight', 39, 2);
    await arrivesAt(browser, 12);
    made = await browser.evaluate('instances.length');
    await browser.key('ArrowRight', 'ArrowRight', 39);
    await sleep(1000);
    const now = await state(browser);
    check(now.state === 'playing' && now.goingTo === null && now.musicPos >> 8 === 12 &&
          await browser.evaluate('instances.length') === made, 'Right in the last order: ' + JSON.stringify(now));
    noProblems(browser, 'a play with quick presses');
  }],
  ['a paused play stays paused at the order it goes to, as in the window', async (browser, url) => {
    await pausedAfter(browser, url, 0);
    await browser.key('ArrowRight', 'ArrowRight', 39);
    await arrivesAt(browser, 1);
    await browser.until(status + '.paused', 2, 'the pause at order 1');
    const held = await state(browser);
    await sleep(1000);
    const later = await state(browser);
    check(later.paused && later.frames === held.frames && later.musicPos === held.musicPos,
          'the show moved at order 1 after a paused seek: ' + JSON.stringify([held, later]));
    await browser.key(' ', 'Space', 32);
    await tuneMoves(browser, 0x0104, 5);
    noProblems(browser, 'a paused seek');
  }],
  ['the pause and the volume pressed as the play goes to another order go with it', async (browser, url) => {
    await ready(browser, url);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    const before = await state(browser);
    // In one go: the next order, then a pause and a step down, which reach
    // the page while the play on its way there is ending or starting.
    await Promise.all([...pressOf(browser, 'PageDown', 'PageDown', 34), ...pressOf(browser, ' ', 'Space', 32),
                       ...pressOf(browser, '-', 'Minus', 189)]);
    const now = await arrivesAt(browser, 1);
    await browser.until(status + '.paused', 2, 'the pause at order 1');
    check(now.volume === Math.max(0, before.volume - 10) && !now.muted,
          'the volume after a step down on the way: ' + JSON.stringify([before, now]));
    noProblems(browser, 'keys on the way to an order');
  }],
  ['the display shows over the picture: its pixels are on the page, never in the show\'s frames', async (browser, url) => {
    await pausedAfter(browser, url, 60);
    const picture = "document.getElementById('canvas').toDataURL('image/png')";
    const shownHash = `(() => {
      const m = afterglow.instance;
      return [m._afterglow_shown_hash(0), m._afterglow_shown_hash(1)].map((half) => half.toString(16).padStart(8, '0')).join('');
    })()`;
    const bare = await browser.evaluate(picture);
    const bareHash = await browser.evaluate(shownHash);
    // The card of every key, and the position, over the paused picture.
    await browser.key('?', 'Slash', 191);
    await browser.key('o', 'KeyO', 79);
    await sleep(300);
    const shot = decodePng(await browser.screenshot());
    const under = decodePng(Buffer.from((await browser.evaluate(picture)).split(',')[1], 'base64'));
    const layer = await browser.evaluate(`Array.from(document.getElementById('display').getContext('2d').getImageData(0, 0, 320, 200).data)`);
    // The pause sign's bars and the card's frame, in the display's ink,
    // where the picture below shows something else.
    let differs = 0;
    for (const [x, y] of [[14, 18], [20, 18], [160, 100]]) {
      check(layer[(y * 320 + x) * 4 + 3] > 0, 'the display draws nothing at ' + x + ',' + y);
      const [dx, dy] = await screenPixelAt(browser, x, y);
      const canvasBox = await browser.evaluate("JSON.parse(JSON.stringify(document.getElementById('canvas').getBoundingClientRect()))");
      const on = (image, px, py) => Array.from(image.rgba.slice((py * image.width + px) * 4, (py * image.width + px) * 4 + 3));
      const seen = on(shot, dx, dy);
      const below = on(under, dx - Math.round(canvasBox.x), dy - Math.round(canvasBox.y));
      if (seen.some((v, c) => v !== below[c])) differs += 1;
    }
    check(differs > 0, 'the page shows the picture alone where the display is');
    // The show's own picture, and the frame it holds (its screen and
    // palette, as the frame log hashes them), are the same with the display
    // up or not.
    check(await browser.evaluate(picture) === bare, 'the display changed the show\'s canvas');
    check(await browser.evaluate(shownHash) === bareHash, 'the display changed the show\'s frame');
    await browser.key('?', 'Slash', 191);
    await browser.key(' ', 'Space', 32);
    noProblems(browser, 'a play with the display');
  }],
  ['memory stays flat over 30 seeks with sound: nothing of an ended instance stays reachable', async (browser, url) => {
    await ready(browser, url, recordInstances);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    let early = 0;
    for (let seek = 1; seek <= 30; ++seek) {
      const order = seek % 2;
      await browser.key(order ? 'ArrowRight' : 'ArrowLeft', order ? 'ArrowRight' : 'ArrowLeft', order ? 39 : 37, 0);
      await arrivesAt(browser, order);
      if (seek === 5) {
        await liveInstances(browser);
        early = rendererMemoryMB(browser.process.pid);
      }
    }
    const live = await liveInstances(browser);
    const late = rendererMemoryMB(browser.process.pid);
    console.log('the browser\'s memory after 5 seeks ' + early.toFixed(1) + ' MB, after 30 ' + late.toFixed(1) + ' MB');
    const now = await state(browser);
    check(now.sound === 'on', 'the seeks played without sound: ' + JSON.stringify(now));
    check(live === 1, live + ' instances of 31 are still reachable');
    check(late - early <= 20, 'the memory grew by ' + (late - early).toFixed(1) + ' MB over 25 seeks');
    noProblems(browser, 'thirty seeks');
  }, 120],
  ['the main thread answers while a seek replays: the page draws and takes keys between its slices', async (browser, url) => {
    // Every frame the page draws, every draw of the display, and the
    // longest time the page's own timer waited past its time.
    const watch = `window.drawn = [];
      window.displayDraws = [];
      (function frame(time) { drawn.push(performance.now()); requestAnimationFrame(frame); })();
      const put = CanvasRenderingContext2D.prototype.putImageData;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) {
        if (this.canvas.id === 'display') displayDraws.push([performance.now(), !document.getElementById('still').hidden]);
        return put.apply(this, args);
      };
      window.longest = 0;
      (function tick(last) {
        setTimeout(() => {
          const now = performance.now();
          longest = Math.max(longest, now - last);
          tick(now);
        }, 4);
      })(performance.now());`;
    await ready(browser, url, recordInstances + watch);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    await browser.evaluate("window.began = performance.now(); window.longest = 0; afterglow.onPresent = (s) => { if (s.musicPos >> 8 === 12 && !window.landed) window.landed = performance.now(); }");
    await burst(browser, 'PageDown', 'PageDown', 34, 12);
    await arrivesAt(browser, 12);
    const seen = await browser.evaluate("({seconds: (landed - began) / 1000, longest, drawn: drawn.filter((t) => t > began && t < landed).length, display: displayDraws.filter(([t]) => t > began && t < landed).length, bare: displayDraws.filter(([t, kept]) => t > began && t < landed && !kept).length, made: instances.length})");
    console.log('to order 12: ' + seen.seconds.toFixed(2) + ' s from the first of twelve presses to its first frame; ' +
                'the page waited at most ' + seen.longest.toFixed(0) + ' ms for its turn meanwhile and drew ' + seen.drawn + ' frames');
    // A replay in one piece would leave the page no frame and no draw of
    // the display's progress while it runs; the last picture stays up
    // under the display meanwhile.
    check(seen.made === 2 && seen.drawn >= 3 && seen.display >= 3 && seen.bare === 0, 'during the seek: ' + JSON.stringify(seen));
    noProblems(browser, 'a seek to order 12');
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
  ['the start screen names the keys and gestures and says what Esc does there', async (browser, url) => {
    await ready(browser, url);
    const hint = () => browser.evaluate("document.getElementById('hint').innerText");
    const shown = await hint();
    for (const [what, pattern] of [['pause', /Space or a tap: pause/], ['orders', /\u2190 \u2192.*swipe/],
                                   ['volume', /\+ and \u2212: volume/], ['mute', /M: mute/], ['fullscreen', /F11/],
                                   ['Esc in the show', /Esc or the \u2715 button: on to the finale/],
                                   ['Esc here', /Esc here starts the show too, with its sound held/]])
      check(pattern.test(shown), 'the start screen does not name ' + what + ': ' + JSON.stringify(shown));
    await browser.key('Enter', 'Enter', 13);
    await stillInTheShow(browser, 1);
    await endByEsc(browser);
    check(!/Esc here/.test(await hint()), 'the end screen says Esc starts the show: ' + JSON.stringify(await hint()));
  }],
  ['Enter on a focused button is that button\'s; touch targets are at least 44 CSS pixels', async (browser, url) => {
    const sizes = async (ids) => browser.evaluate('(' + JSON.stringify(ids) + ').map((id) => { ' +
      'const box = document.getElementById(id).getBoundingClientRect(); return [id, box.width, box.height]; })');
    const small = (list) => list.filter(([, width, height]) => width < 44 || height < 44);
    await ready(browser, url);
    // Tab reaches the Reduce flashing switch, where Enter turns it, then the
    // fullscreen button.
    await browser.key('Tab', 'Tab', 9);
    check(await browser.evaluate("document.activeElement.id === 'reduce-flashing'"), 'Tab does not reach the switch');
    const before = await browser.evaluate("document.getElementById('reduce-flashing').checked");
    await browser.key('Enter', 'Enter', 13);
    check(await browser.evaluate("document.getElementById('reduce-flashing').checked") === !before &&
          (await state(browser)).state === 'ready', 'Enter on the switch did not turn it, or started the show');
    await browser.evaluate("document.getElementById('reduce-flashing').click(); localStorage.clear()");
    check(small(await sizes(['ease'])).length === 0, 'a small switch: ' + JSON.stringify(await sizes(['ease'])));
    await browser.key('Tab', 'Tab', 9);
    check(await browser.evaluate("document.activeElement.id === 'fullscreen'"), 'Tab does not reach the fullscreen button');
    await browser.key('Enter', 'Enter', 13);
    await browser.until('document.fullscreenElement !== null', 2, 'fullscreen');
    check((await state(browser)).state === 'ready', 'Enter on the fullscreen button started the show');
    await browser.evaluate('document.exitFullscreen()');
    await browser.until('document.fullscreenElement === null', 2, 'the end of fullscreen');
    await browser.key('Enter', 'Enter', 13);
    await stillInTheShow(browser, 0.5);
    check(small(await sizes(['end', 'fullscreen'])).length === 0, 'small controls: ' + JSON.stringify(await sizes(['end', 'fullscreen'])));
    await endByEsc(browser);
    check(small(await sizes(['again'])).length === 0, 'a small button: ' + JSON.stringify(await sizes(['again'])));
    noProblems(browser, 'the controls');
  }],
  ['"Play again" keeps the volume and muting', async (browser, url) => {
    await ready(browser, url);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    await browser.key('-', 'Minus', 189, 0);
    await browser.key('-', 'Minus', 189, 0);
    await browser.key('-', 'Minus', 189, 0);
    await browser.key('m', 'KeyM', 77);
    await endByEsc(browser);
    await browser.evaluate("document.getElementById('again').click()");
    await browser.until(status + '.plays === 2 && ' + status + '.frames > 10', 10, 'the second play');
    const now = await state(browser);
    check(now.volume === 70 && now.muted, 'the second play is at ' + now.volume + (now.muted ? ', muted' : ', not muted'));
    // And what it plays is silent, as muted.
    noProblems(browser, 'a play again');
  }],
  ['a sound output that cannot start leaves a silent show, and the status and the notice agree', async (browser, url) => {
    await ready(browser, url, "window.AudioWorkletNode = class extends AudioWorkletNode { constructor() { " +
                "throw new DOMException('refused here', 'InvalidStateError'); } };");
    await browser.key('Enter', 'Enter', 13);
    await stillInTheShow(browser, 1);
    await tuneMoves(browser, 16, 5);
    const now = await state(browser);
    check(now.sound === 'none' && /^No sound: the page's sound output did not start \(refused here\)\. The show plays without it\.$/.test(now.notice),
          'the status and the notice: ' + JSON.stringify([now.sound, now.notice]));
    noProblems(browser, 'a play whose sound output did not start');
  }],
  ['the wasm with vector instructions where the browser runs them, the plain one where it does not', async (browser, url) => {
    const loaded = () => browser.evaluate("performance.getEntriesByType('resource').map((entry) => entry.name.replace(/^.*\\//, ''))");
    for (const [beforeLoad, simd, wasm] of [['', true, 'afterglow.wasm'],
                                            ['WebAssembly.validate = () => false;', false, 'afterglow-scalar.wasm']]) {
      await ready(browser, url, beforeLoad);
      const names = await loaded();
      check((await state(browser)).simd === simd && names.includes(wasm) && names.filter((n) => /\.wasm$/.test(n)).length === 1,
            'with vectors ' + (simd ? 'run' : 'not run') + ' the page loaded ' + JSON.stringify(names));
      // Each file once.
      check(new Set(names).size === names.length, 'the page loaded a file twice: ' + JSON.stringify(names));
      await browser.key('Enter', 'Enter', 13);
      await stillInTheShow(browser, 1);
      await tuneMoves(browser, 16, 5);
      noProblems(browser, 'a play of ' + wasm);
    }
  }],
  ['once the page says it is ready, the show plays with sound with the server gone; the server sends it gzipped, kept and checked', async (browser) => {
    const served = await serveWeb();
    let stopped = false;
    try {
      // The files as the browser asks for them.
      for (const name of ['index.html', 'page.js', 'afterglow.wasm', 'audio-output.js']) {
        const first = await get(served.url + name, {'Accept-Encoding': 'gzip, deflate, br'});
        const file = fs.readFileSync(path.join(site, name));
        check(first.status === 200 && first.headers['content-encoding'] === 'gzip' &&
              zlib.gunzipSync(first.body).equals(file) && Number(first.headers['x-decoded-length']) === file.length,
              name + ' is not sent gzipped as it is: ' + JSON.stringify(first.headers));
        check(/no-cache/.test(first.headers['cache-control']) && first.headers.etag && first.headers['last-modified'],
              name + ' has no cache headers: ' + JSON.stringify(first.headers));
        const again = await get(served.url + name, {'Accept-Encoding': 'gzip', 'If-None-Match': first.headers.etag});
        check(again.status === 304 && again.body.length === 0, name + ' unchanged is sent again: ' + again.status);
        const plain = await get(served.url + name, {});
        check(plain.status === 200 && !plain.headers['content-encoding'] && plain.body.equals(file), name + ' is not sent plain');
      }
      await ready(browser, served.url, recordMessages);
      const messages = await browser.evaluate('window.messages');
      check(messages.some((text) => /^Loading\u2026 (99|100) %$/.test(text)), 'the loading did not count to its end: ' + JSON.stringify(messages));
      served.process.kill();
      await served.exited;
      stopped = true;
      await browser.key('Enter', 'Enter', 13);
      await stillInTheShow(browser, 1);
      await tuneMoves(browser, 16, 5);
      await browser.until(status + '.audioSeconds > 1', 5, 'a second of sound');
      const now = await state(browser);
      check(now.sound === 'on', 'with the server gone the sound is ' + now.sound + ': ' + JSON.stringify(now.notice));
      noProblems(browser, 'a play with the server gone');
    } finally {
      if (!stopped) served.process.kill();
    }
  }],
  ['the loading shows its percentage from the first byte, rising', async (browser, url, slowUrl) => {
    await browser.open(slowUrl, recordMessages);
    await browser.until(status + ".state === 'ready'", 30, 'the page to be ready');
    const messages = await browser.evaluate('window.messages');
    const loading = messages.slice(0, messages.findIndex((text) => !/^Loading/.test(text)));
    const percents = loading.map((text) => /^Loading\u2026 (\d+) %$/.exec(text));
    check(loading.length > 3 && percents.every((match) => match), 'the loading said: ' + JSON.stringify(loading));
    const values = percents.map((match) => Number(match[1]));
    check(values[0] === 0 && values.every((value, i) => i === 0 || value >= values[i - 1]) && new Set(values).size > 5,
          'the percentages: ' + JSON.stringify(values));
  }],
  // How far apart the frames come is the machine's and its load's, so the
  // case prints it (bench/README.md's page section has the figure of an idle
  // run) and checks only that the finale presents after a run into it.
  ['the finale begins after a run into it, and the page says how far apart its first frames came', async (browser, url) => {
    await ready(browser, url);
    await browser.key('Enter', 'Enter', 13);
    await browser.until(status + '.frames > 0', 10, 'the first frame');
    for (let order = 0; order < 10; ++order) await browser.key('PageDown', 'PageDown', 34);
    await arrivesAt(browser, 10);
    // Each presented frame's time, from the page.
    await browser.evaluate("window.presented = []; afterglow.onPresent = (s) => presented.push([performance.now(), s.musicPos]);");
    await browser.until(status + '.musicPos >= 0x0B08', 20, 'the finale');
    const presented = await browser.evaluate('window.presented');
    const start = presented.findIndex(([, pos]) => pos >= 0x0B00);
    const around = presented.slice(Math.max(start - 35, 1), start + 35);
    const gaps = around.map(([time], i) => time - presented[Math.max(start - 35, 1) + i - 1][0]);
    const retrace = 1000 * 800 * 449 / 25175000;
    const worst = Math.max(...gaps);
    console.log('around the finale\'s start the frames came at most ' + worst.toFixed(1) + ' ms apart (a retrace is ' +
                retrace.toFixed(2) + ' ms)');
    check(start > 35 && Number.isFinite(worst), 'the finale presented ' + (presented.length - start) + ' frames');
  }],
  ...sharpCases('phones', [[390, 844, 3], [412, 915, 2.625], [375, 667, 2]]),
  ...sharpCases('laptops', [[1440, 900, 2], [1280, 720, 1.5], [1536, 864, 1.25]]),
  ...sharpCases('desktops', [[800, 600, 1], [1366, 768, 1], [1920, 1080, 1], [1024, 625, 1], [800, 500, 1]]),
  ...sharpCases('a browser without device-pixel boxes, the CSS size rounded', [[412, 915, 2.625], [1536, 864, 1.25]],
                noDevicePixelBoxes),
  ['a resize and a turn of the screen while paused fit the picture again, sharp, and keep the pause', async (browser, url) => {
    for (const [ratio, sizes] of [[1, [[1024, 768], [1280, 600], [700, 900]]], [3, [[390, 844], [844, 390]]]]) {
      const other = await Browser.launch(['--force-device-scale-factor=' + ratio]);
      try {
        const [first, ...then] = sizes;
        await other.viewport(first[0], first[1], 0);
        await ready(other, url);
        await other.key('Enter', 'Enter', 13);
        await other.until(status + '.frames > 60', 10, 'a second of frames');
        await other.key(' ', 'Space', 32);
        await other.until(status + '.paused', 2, 'the pause');
        const held = await state(other);
        for (const [width, height] of then) {
          // Turned: the other way round, as a phone reports it.
          const orientation = width > height ? {type: 'landscapePrimary', angle: 90} : {type: 'portraitPrimary', angle: 0};
          await other.page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 0, mobile: false,
                                                                  screenOrientation: orientation});
          const shown = await sharpAt(other, width + ' x ' + height + ' at ' + ratio + ', paused');
          const now = await state(other);
          check(now.paused && now.frames === held.frames && now.musicPos === held.musicPos,
                'the show moved while paused: ' + JSON.stringify([held, now]));
          console.log('paused, then at ' + width + ' x ' + height + ' at ' + ratio + ': picture ' + shown.area);
        }
        noProblems(other, 'a paused play resized');
      } finally {
        await other.close();
      }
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
    for (const [name, run, seconds = caseSeconds] of cases) {
      if (pattern && !new RegExp(pattern).test(name)) continue;
      const began = Date.now();
      try {
        let timer;
        const limit = new Promise((resolve, reject) => {
          timer = setTimeout(() => reject(new Error('no result within ' + seconds + ' s')), seconds * 1000);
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
