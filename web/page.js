// The page around the show: loads everything it needs at once (the module's
// script, the wasm with vector instructions where the browser runs them and
// without where not, the sound output's script), showing its progress; lays
// the canvas out in whole device pixels whenever the page changes size; a
// click, tap or key starts a play and opens its sound (silent, said on the
// page, when there is none); failures are said with the step that mends
// them; the page's keys, taps, swipes and controls give the player's pause,
// orders, volume and mute, fullscreen and an early end. The start screen
// warns of the flashing and offers the eased show, remembered for the next
// visit and on at first when the browser asks for reduced motion. Each play,
// and each going to another order, is a fresh instance of the module, and
// nothing of the one before stays; presses of the order keys add up, and a
// replay on its way goes straight on to the order they ask for. The
// player's display (the show's back end draws it) lies on a canvas of its
// own over the picture. window.afterglow.status is for tests.
'use strict';

(function () {
  // How long the controls and the pointer stay after the last movement.
  const idleMs = 2000;
  // A touch that moves less than this is a tap; one that goes further
  // across than up or down is a swipe.
  const tapPixels = 10;
  const swipePixels = 50;
  // A held order key steps once in this long; a notch of the wheel scrolls
  // about this many pixels.
  const heldStepMs = 250;
  const wheelNotch = 100;

  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const displayCanvas = document.getElementById('display');
  const still = document.getElementById('still');
  const curtain = document.getElementById('curtain');
  const message = document.getElementById('message');
  const progress = document.getElementById('progress');
  const again = document.getElementById('again');
  const notice = document.getElementById('notice');
  const endButton = document.getElementById('end');
  const fullscreenButton = document.getElementById('fullscreen');
  const escHere = document.getElementById('esc-here');
  const reduceSwitch = document.getElementById('reduce-flashing');

  const status = {
    state: 'loading',   // loading, ready, starting, playing, ended, failed
    plays: 0,
    frames: 0,          // frames the show has presented in this play
    musicPos: 0,        // order << 8 | row, as the show last read it
    heardFrame: 0,      // audio frames heard since the tune started
    audioSeconds: null, // the audio output's own clock since the tune started
    sound: null,        // in this play: 'on', 'held' (until a gesture) or 'none'
    notice: '',         // the line the page shows over the show, if any
    exitCode: null,
    paused: false,
    volume: 100,        // percent, as the show last said
    muted: false,
    goingTo: null,      // the order a play is on its way to, if any
    simd: null,         // whether the wasm loaded has vector instructions
    reduceFlashing: false, // this play shows the show with its flashing eased
  };
  // The show's facts, from the module's build (show-facts.js, the page's
  // first script): the rate it renders its tune at (an audio context at
  // that rate plays the frames as they are), the last order a play can go
  // to, its length (lastFrameSeconds) and when each order begins
  // (orderStartSeconds).
  const showFacts = window.afterglowShowFacts;
  const api = {status, onPresent: null, start, showFacts};
  // The instance playing, for tests.
  Object.defineProperty(api, 'instance', {get: () => current});
  window.afterglow = api;

  // The canvas as laid out: how many device pixels it covers, and how many
  // times it has been laid out. Each instance reads it (the web back end)
  // and draws the picture at exactly that size, again whenever it changes.
  const canvasFit = {width: 0, height: 0, serial: 0};

  // The largest 4:3 area of a width x height stage, centred, in whole
  // device pixels, as the window's picture area.
  function pictureArea(width, height) {
    let fitWidth = Math.min(width, Math.floor(height * 4 / 3));
    const fitHeight = Math.min(height, Math.floor(fitWidth * 3 / 4));
    fitWidth = Math.floor(fitHeight * 4 / 3);
    return {x: Math.floor((width - fitWidth) / 2), y: Math.floor((height - fitHeight) / 2), width: fitWidth, height: fitHeight};
  }

  // An element's size in device pixels: as the browser lays it out where it
  // says so, otherwise its CSS size rounded to whole device pixels. (A
  // browser that emulates another pixel ratio, as in a developer's device
  // mode, may give its device box in CSS pixels; the ratio holds there.)
  function devicePixels(entry) {
    const ratio = window.devicePixelRatio || 1;
    const rounded = {width: Math.round(entry.contentRect.width * ratio), height: Math.round(entry.contentRect.height * ratio)};
    const box = entry.devicePixelContentBoxSize && entry.devicePixelContentBoxSize[0];
    if (!box || Math.abs(box.inlineSize - rounded.width) > 1 || Math.abs(box.blockSize - rounded.height) > 1) return rounded;
    return {width: box.inlineSize, height: box.blockSize};
  }

  // The canvas over the stage's 4:3 area, at a CSS size and place that are
  // whole device pixels, so that the browser shows it pixel for pixel.
  function placeCanvas(stagePixels) {
    const ratio = window.devicePixelRatio || 1;
    const area = pictureArea(stagePixels.width, stagePixels.height);
    for (const each of [canvas, still, displayCanvas]) {
      each.style.left = area.x / ratio + 'px';
      each.style.top = area.y / ratio + 'px';
      each.style.width = area.width / ratio + 'px';
      each.style.height = area.height / ratio + 'px';
    }
  }

  function measureCanvas(canvasPixels) {
    canvasFit.width = canvasPixels.width;
    canvasFit.height = canvasPixels.height;
    canvasFit.serial += 1;
  }

  // Watches an element's size in device pixels, on every resize and turn
  // of the screen and every change of its pixel ratio.
  function watchSize(element, then) {
    const observer = new ResizeObserver((entries) => then(devicePixels(entries[entries.length - 1])));
    try {
      observer.observe(element, {box: 'device-pixel-content-box'});
    } catch (unsupported) {
      // Without device-pixel boxes a change of pixel ratio alone is seen as
      // a resize of the window.
      observer.observe(element);
      window.addEventListener('resize', () => {
        const rect = element.getBoundingClientRect();
        then(devicePixels({contentRect: rect}));
      });
    }
  }
  watchSize(stage, placeCanvas);
  watchSize(canvas, measureCanvas);

  let current = null;         // the running instance's module object
  let currentContext = null;  // its audio context
  let startKey = null;        // the code of the key that started the play, until released
  let noticeTimer = 0;
  let going = null;           // {order, carried} while an instance makes way for one at another order
  let lastStep = -Infinity;   // when a held order key last stepped
  let displayKept = 0;        // what the display keeps up, for the next instance (web_backend.cpp)

  // The switch for the eased show: as the viewer last left it, or on when
  // the browser says they ask for reduced motion.
  const reduceKey = 'afterglow.reduceFlashing';
  function storedReduce() {
    try {
      return localStorage.getItem(reduceKey);
    } catch (e) {
      return null;  // storage turned off: nothing is remembered
    }
  }
  const stored = storedReduce();
  reduceSwitch.checked = stored !== null ? stored === '1'
    : !!(window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches);
  reduceSwitch.addEventListener('change', () => {
    try {
      localStorage.setItem(reduceKey, reduceSwitch.checked ? '1' : '0');
    } catch (e) {
      // storage turned off: the switch holds for this visit only
    }
  });
  // The switch is not a click on the curtain, which starts the show.
  document.getElementById('ease').addEventListener('click', (event) => event.stopPropagation());

  // A failure the page explains: what went wrong, and what to do about it.
  function PageError(what, next) {
    this.what = what;
    this.next = next;
  }

  // A function that splats a byte into a 128-bit vector and counts its
  // bits: it validates only where the browser runs wasm's vector
  // instructions.
  const vectorProbe = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0,
                                      65, 0, 253, 15, 253, 98, 11]);

  function showProgress(got, total) {
    if (status.state !== 'loading') return;
    if (total > 0) {
      progress.value = Math.min(got / total, 1);
      message.textContent = 'Loading\u2026 ' + Math.floor(progress.value * 100) + ' %';
    } else {
      progress.removeAttribute('value');
      message.textContent = 'Loading\u2026 ' + (got / 1e6).toFixed(1) + ' MB';
    }
  }

  // The bytes the body of a response will give: a compressed one's
  // Content-Length counts what came over the line, so a server that
  // compresses says the size as it is (scripts/serve-web does); 0 when
  // unknown.
  function bodyBytes(response) {
    const coding = response.headers.get('Content-Encoding');
    const size = coding && coding !== 'identity' ? response.headers.get('X-Decoded-Length')
                                                 : response.headers.get('Content-Length');
    return Number(size) || 0;
  }

  // The responses' bytes, telling the progress over all of them as they
  // come.
  function readAll(responses) {
    const sizes = responses.map(bodyBytes);
    const total = sizes.includes(0) ? 0 : sizes.reduce((sum, size) => sum + size, 0);
    const got = responses.map(() => 0);
    const tell = () => showProgress(got.reduce((sum, n) => sum + n, 0), total);
    return Promise.all(responses.map((response, i) => {
      if (!response.body || !response.body.getReader) return response.arrayBuffer();
      const reader = response.body.getReader();
      const chunks = [];
      const next = () => reader.read().then(({done, value}) => {
        if (!done) {
          chunks.push(value);
          got[i] += value.length;
          tell();
          return next();
        }
        const bytes = new Uint8Array(got[i]);
        let at = 0;
        for (const chunk of chunks) {
          bytes.set(chunk, at);
          at += chunk.length;
        }
        return bytes.buffer;
      });
      return next();
    }));
  }

  // Runs the module's script, fetched with the rest; it defines
  // createAfterglow.
  function runScript(bytes) {
    return new Promise((resolve) => {
      const script = document.createElement('script');
      script.src = URL.createObjectURL(new Blob([bytes], {type: 'text/javascript'}));
      script.onload = script.onerror = () => resolve();
      document.body.appendChild(script);
    });
  }

  let outputScript = null;  // the sound output's script, for each play's audio worklet

  function load() {
    const rebuild = 'Build the site again with scripts/build-web and serve build-web/site/.';
    if (location.protocol === 'file:')
      return Promise.reject(new PageError('This page was opened from a file; browsers run it only from a web server.',
                                          'Serve it with scripts/serve-web and open http://127.0.0.1:8000/ (any static web server will do).'));
    if (!showFacts) return Promise.reject(new PageError('show-facts.js did not run.', rebuild));
    if (typeof WebAssembly !== 'object')
      return Promise.reject(new PageError('This browser cannot run WebAssembly, or it is turned off.',
                                          'Open the page in a current Firefox, Chrome, Edge or Safari with WebAssembly allowed.'));
    status.simd = WebAssembly.validate(vectorProbe);
    const names = ['afterglow.js', status.simd ? 'afterglow.wasm' : 'afterglow-scalar.wasm', 'audio-output.js'];
    showProgress(0, 1);
    return Promise.all(names.map((name) => fetch(name).then((response) => {
      if (!response.ok) {
        throw new PageError(name + ' could not be loaded: ' + response.status + ' ' + response.statusText + '.',
                            response.status === 404 ? rebuild : 'Reload the page; if that does not help, look at the web server.');
      }
      return response;
    }, (error) => {
      throw new PageError('The show could not be fetched (' + error.message + ').',
                          'Check that the web server is still running, then reload the page.');
    })))
      .then(readAll)
      .then(([script, wasm, output]) => {
        outputScript = URL.createObjectURL(new Blob([output], {type: 'text/javascript'}));
        return Promise.all([runScript(script), WebAssembly.compile(wasm).catch((error) => {
          throw new PageError(names[1] + ' cannot be run here (' + error.message + ').', rebuild);
        })]);
      })
      .then(([, module]) => {
        if (typeof createAfterglow !== 'function') throw new PageError('afterglow.js did not run.', rebuild);
        return module;
      });
  }

  const compiled = load();
  compiled.then(() => {
    progress.hidden = true;
    if (status.state !== 'loading') return;
    status.state = 'ready';
    message.textContent = 'Click, tap or press a key to start';
    if (new URLSearchParams(location.search).has('autostart')) start();
  }, (error) => fail(error instanceof PageError ? error : new PageError('The show could not be loaded: ' + error + '.', 'Reload the page.')));

  // The sound for one play, opened inside the gesture that starts it:
  // resolves to {context} with the output's worklet loaded, or {reason}.
  function openSound() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return Promise.resolve({reason: 'this browser has no Web Audio'});
    if (typeof AudioWorkletNode !== 'function') {
      return Promise.resolve({reason: window.isSecureContext === false
        ? 'browsers play sound from this page only when it comes over HTTPS or from this machine'
        : 'this browser has no audio worklets'});
    }
    let context;
    try {
      context = new Context({sampleRate: showFacts.tuneRate, latencyHint: 'interactive'});
    } catch (refused) {
      // A browser that refuses the rate gets the tune resampled.
      try {
        context = new Context({latencyHint: 'interactive'});
      } catch (error) {
        return Promise.resolve({reason: 'the browser could not open its audio output (' + error.message + ')'});
      }
    }
    context.resume().catch(() => {});
    // The output's script came with the page, so the sound needs no server.
    return compiled.then(() => context.audioWorklet.addModule(outputScript)).then(() => ({context}), (error) => {
      context.close().catch(() => {});
      return {reason: 'the sound output did not load (' + (error && error.message || error) + ')'};
    });
  }

  function start() {
    if (status.state !== 'loading' && status.state !== 'ready' && status.state !== 'ended') return;
    const wasLoading = status.state === 'loading';
    status.state = 'starting';
    again.hidden = true;
    if (wasLoading) message.textContent = 'Starting as soon as the show has loaded\u2026';
    const sound = openSound();
    Promise.all([compiled, sound]).then(([module, opened]) => play(module, opened), () => {
      sound.then((opened) => opened.context && opened.context.close().catch(() => {}));
    });
  }

  function play(module, sound) {
    if (status.state !== 'starting') return;
    status.state = 'playing';
    status.plays += 1;
    status.frames = 0;
    status.musicPos = 0;
    status.heardFrame = 0;
    status.audioSeconds = null;
    status.exitCode = null;
    status.paused = false;
    status.goingTo = null;
    status.reduceFlashing = reduceSwitch.checked;
    displayKept = 0;
    status.sound = sound.context ? 'on' : 'none';
    curtain.hidden = true;
    stage.classList.add('playing', 'still');
    hideNotice();
    currentContext = sound.context || null;
    if (currentContext) {
      currentContext.onstatechange = soundChanged;
      soundChanged();
    } else {
      noSound(sound.reason);
    }
    // A play again keeps the volume and muting of the one before.
    launch(module, [], carriedLevel());
  }

  function noSound(reason) {
    notify('No sound: ' + reason + '. The show plays without it.', 10000);
  }

  // The volume and muting, for an instance to start with (see pre.js).
  function carriedLevel() {
    return '0 ' + status.volume + ' ' + (status.muted ? 1 : 0) + ' -1';
  }

  // And the pause, for an instance at another order: a paused play stays
  // paused there, as in the window.
  function carriedState() {
    return carriedLevel() + ' ' + (status.paused ? 1 : 0);
  }

  // One instance of the module, with the play's sound, started with
  // `args`, carrying `carried` over (see pre.js).
  function launch(module, args, carried) {
    const output = [];
    const instance = {
      canvas: canvas,
      canvasFit: canvasFit,
      displayCanvas: displayCanvas,
      displayKept: displayKept,
      // Without sound the tune runs on the show's clock, unheard, so the
      // show plays as with sound. Going to another order keeps the play's
      // eased flashing.
      arguments: (currentContext ? [] : ['--silent']).concat(status.reduceFlashing ? ['--reduce-flashing'] : [], args),
      carried: carried,
      listening: false,  // its machine has started: the player's keys reach it
      live: false,       // it has shown a picture
      audioContext: currentContext,
      print: (line) => output.push(line),
      printErr: (line) => {
        output.push(line);
        // The page says itself when there is no sound (onNoSound).
        if (status.state === 'playing' && line.trim() !== '' && !line.startsWith(noDeviceLine))
          notify(line.replace(/^afterglow: /, ''), 10000);
      },
      // The sound output the page opened could not be started: the show
      // plays silent on its clock.
      onNoSound: (reason) => {
        if (instance !== current) return;
        status.sound = 'none';
        closeSound();
        noSound(reason);
      },
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(module, imports).then((compiledInstance) => receive(compiledInstance, module));
        return {};
      },
      onPresent: (frames, musicPos, heardFrame) => {
        if (!instance.live) {
          instance.live = true;
          readLevel(instance);
          status.goingTo = null;
          still.hidden = true;
        }
        status.frames = frames;
        status.musicPos = musicPos;
        status.heardFrame = heardFrame;
        const context = instance.audioContext;
        status.audioSeconds = context && instance.audioStartTime !== undefined
          ? instance.audioOutputTime(context) - instance.audioStartTime : null;
        if (api.onPresent) api.onPresent(status);
      },
      onTitle: (title) => {
        document.title = title;
        status.paused = /paused/.test(title);
        stage.classList.toggle('paused', status.paused);
        if (status.paused) notify('Paused: Space or a tap goes on', 0);
        else if (status.notice.startsWith('Paused')) hideNotice();
      },
      onExit: (code) => finish(code, output),
      onAbort: (what) => fail(new PageError('The show stopped: ' + what + '.', 'Reload the page to play it again.'), output),
    };
    current = instance;
    createAfterglow(instance).catch((error) => fail(new PageError('The show did not start: ' + error + '.', 'Reload the page.'), output));
  }

  // What the show says on its standard error when it plays without sound.
  const noDeviceLine = 'afterglow: no audio device';

  // Esc gives the browser no leave to play sound: the show waits at its
  // start, with the tune, until a gesture that does.
  function soundChanged() {
    const context = currentContext;
    if (!context || status.state !== 'playing') return;
    if (context.state === 'suspended') {
      status.sound = 'held';
      notify('The browser holds the sound back: click, tap or press a key other than Esc to start it.', 0);
    } else if (status.sound === 'held') {
      status.sound = 'on';
      hideNotice();
    }
  }

  function closeSound() {
    const context = currentContext;
    currentContext = null;
    if (!context) return;
    context.onstatechange = null;
    // The output's last blocks, the closing ramp among them, play out first.
    setTimeout(() => context.close().catch(() => {}), 300);
  }

  function finish(code, output) {
    current = null;
    if (going && code === 0) {
      // The instance made way for one at another order: the play goes on,
      // with the same sound, in a task of its own, so that the page takes
      // what was pressed meanwhile first (it adds up in `going`).
      const next = going;
      compiled.then((module) => setTimeout(() => {
        if (going !== next) return;
        going = null;
        if (next.ended) finish(0, []);
        else launch(module, ['--start', String(next.order)], next.carried);
      }));
      return;
    }
    going = null;
    status.goingTo = null;
    status.paused = false;
    stage.classList.remove('paused');
    document.title = 'afterglow';
    closeSound();
    clearPicture();
    status.exitCode = code;
    stage.classList.remove('playing');
    hideNotice();
    // The show's own messages (a fault report, a memory error) say why it
    // ended early; a normal end prints nothing.
    const said = output.filter((line) => line.trim() !== '' && !line.startsWith(noDeviceLine)).join('\n');
    message.textContent = code === 0 ? 'The show has ended.' : said || 'The show ended with code ' + code + '.';
    // Esc on the end screen starts nothing.
    escHere.hidden = true;
    status.state = 'ended';
    again.hidden = false;
    curtain.hidden = false;
    again.focus();
  }

  // Nothing of the play stays on the stage once it has ended.
  function clearPicture() {
    still.hidden = true;
    displayCanvas.getContext('2d').clearRect(0, 0, displayCanvas.width, displayCanvas.height);
  }

  function fail(error, output) {
    // A show that stopped on a fault closes nothing itself: its sound goes.
    current = null;
    going = null;
    closeSound();
    status.state = 'failed';
    clearPicture();
    stage.classList.remove('playing');
    stage.classList.add('failed');
    hideNotice();
    const said = (output || []).filter((line) => line.trim() !== '');
    message.textContent = said.concat([error.what, error.next]).join('\n');
    progress.hidden = true;
    again.hidden = true;
    curtain.hidden = false;
  }

  // The player's keys that the show itself acts on, as numbered by the
  // module's afterglow_player_key.
  const playerKeys = {pause: 0, louder: 1, quieter: 2, mute: 3};

  // The volume and muting as the instance has them.
  function readLevel(instance) {
    const level = instance._afterglow_level();
    status.volume = level % 1000;
    status.muted = level >= 1000;
  }

  // The instance playing, once its machine takes the player's keys, and
  // unless it is ending to make way for another.
  function listening() {
    return current && current.listening && !going ? current : null;
  }

  // The player's keys reach the machine from its start, on the way to a
  // start position too (a pause pressed there begins at it); the display
  // says what they did.
  function playerKey(name) {
    const instance = listening();
    if (instance) {
      instance._afterglow_player_key(playerKeys[name]);
      readLevel(instance);
      return;
    }
    // While one instance makes way for the next, or before an instance's
    // machine has started, the key goes with what it will start with.
    if (going) going.carried = carriedWithKey(going.carried, name);
    else if (current && !current.listening) current.carried = carriedWithKey(current.carried, name);
  }

  // A carried text (see carriedLevel) as the key would leave it: the volume
  // keys step by ten and unmute, as the machine's do.
  function carriedWithKey(carried, name) {
    const [clock, volume, muted, log, paused = '0'] = carried.split(' ');
    let v = Number(volume), m = muted === '1', p = paused === '1';
    if (name === 'pause') p = !p;
    else if (name === 'mute') m = !m;
    else {
      v = Math.min(100, Math.max(0, v + (name === 'louder' ? 10 : -10)));
      m = false;
    }
    return [clock, v, m ? 1 : 0, log, p ? 1 : 0].join(' ');
  }

  // The display's keys: the position (o) and the card of every key (?, F1).
  function displayKey(which) {
    const instance = listening();
    if (!instance) return;
    instance._afterglow_display_key(which);
    displayKept = instance._afterglow_display_kept();
  }

  // Presses add up: each goes one order on from the one already asked for,
  // none past the last order (nor back from it). A replay on its way takes
  // the press itself where it has not passed the order yet; otherwise the
  // program, which cannot start itself again here as the window does, ends
  // the instance playing (its sound fading as in the window; it shows where
  // the play goes meanwhile) and a new one goes to the start of the order,
  // with the volume, muting and pause.
  function goTo(step) {
    if (!current && !going) return;
    const from = status.goingTo !== null ? status.goingTo : status.musicPos >> 8;
    const order = Math.max(from + step, 0);
    if (order > showFacts.lastStartOrder) return;
    const instance = listening();
    if (instance) readLevel(instance);
    const carried = carriedState();
    status.goingTo = order;
    status.paused = false;
    stage.classList.remove('paused');
    if (going) {
      going.order = order;
      if (current && current.listening) current._afterglow_show_going_to(order);
      return;
    }
    if (instance && !instance.live && instance._afterglow_seek_step(step)) return;
    going = {order, carried};
    current.keepPicture = true;
    // The picture stays up while the next instance replays (its window,
    // the canvas, starts empty).
    still.width = canvas.width;
    still.height = canvas.height;
    still.getContext('2d').drawImage(canvas, 0, 0);
    still.hidden = false;
    // One not yet running is asked to end as soon as it is.
    if (current.calledRun) {
      if (current.listening) current._afterglow_show_going_to(order);
      current._afterglow_quit();
    } else {
      current.onRuntimeInitialized = () => current && current._afterglow_quit();
    }
  }

  // q: the play ends at once, as closing the window ends the show (the
  // browser keeps Ctrl+Q, which closes it).
  function endPlay() {
    if (!current) {
      // Between an instance and the next: none is started.
      if (going) going.ended = true;
      return;
    }
    going = null;
    current.keepPicture = false;
    if (current.calledRun) current._afterglow_quit();
    else current.onRuntimeInitialized = () => current && current._afterglow_quit();
  }

  // The keys as the window has them, by what they type (so M is where the
  // layout puts it); the volume keys repeat, the others act once a press.
  function playerAction(event) {
    switch (event.key) {
    case ' ': case 'Spacebar': case 'Pause': return 'pause';
    case '+': case '=': return 'louder';
    case '-': return 'quieter';
    case 'm': case 'M': return 'mute';
    case 'ArrowLeft': case 'PageUp': return 'previous';
    case 'ArrowRight': case 'PageDown': return 'next';
    case 'o': case 'O': return 'position';
    case '?': case 'F1': return 'card';
    case 'q': case 'Q': return 'quit';
    default: return null;
    }
  }

  function act(action) {
    if (action === 'previous') goTo(-1);
    else if (action === 'next') goTo(+1);
    else if (action === 'position') displayKey(0);
    else if (action === 'card') displayKey(1);
    else if (action === 'quit') endPlay();
    else playerKey(action);
  }

  function notify(text, ms) {
    clearTimeout(noticeTimer);
    notice.textContent = text;
    notice.hidden = false;
    status.notice = text;
    if (ms > 0) noticeTimer = setTimeout(hideNotice, ms);
  }

  function hideNotice() {
    clearTimeout(noticeTimer);
    notice.hidden = true;
    status.notice = '';
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  // The browser may still hold the sound back; every gesture while playing
  // lets it go.
  function resumeSound() {
    const context = currentContext;
    if (context && context.state === 'suspended') context.resume().catch(() => {});
  }

  // While the show plays, the controls and the pointer keep out of the
  // picture until the pointer moves or the screen is touched.
  let idleTimer = 0;
  function wake() {
    stage.classList.remove('still');
    clearTimeout(idleTimer);
    idleTimer = setTimeout(() => stage.classList.add('still'), idleMs);
  }

  curtain.addEventListener('click', start);
  again.addEventListener('click', (event) => {
    event.stopPropagation();
    start();
  });
  fullscreenButton.addEventListener('click', (event) => {
    event.stopPropagation();
    toggleFullscreen();
    fullscreenButton.blur();
  });
  endButton.addEventListener('click', (event) => {
    event.stopPropagation();
    endButton.blur();
    // A paused show takes Esc at the moment of the pause: it goes on to end.
    if (status.paused) playerKey('pause');
    if (current && current._afterglow_press_esc) current._afterglow_press_esc();
  });
  // A touch on the picture: a tap pauses and goes on, a swipe goes to the
  // next order (towards the left, as a page is turned) or the previous one.
  // A touch that lets held sound go does only that.
  let touch = null;
  stage.addEventListener('pointerdown', (event) => {
    const held = status.sound === 'held';
    resumeSound();
    wake();
    touch = null;
    if (status.state === 'playing' && event.pointerType !== 'mouse' && !held && !event.target.closest('#controls'))
      touch = {id: event.pointerId, x: event.clientX, y: event.clientY};
  });
  stage.addEventListener('pointermove', wake);
  stage.addEventListener('pointercancel', () => { touch = null; });
  stage.addEventListener('pointerup', (event) => {
    const began = touch;
    touch = null;
    if (!began || began.id !== event.pointerId || status.state !== 'playing') return;
    const dx = event.clientX - began.x;
    const dy = event.clientY - began.y;
    if (Math.abs(dx) < tapPixels && Math.abs(dy) < tapPixels) act('pause');
    else if (Math.abs(dx) >= swipePixels && Math.abs(dx) > 2 * Math.abs(dy)) act(dx < 0 ? 'next' : 'previous');
  });

  // As in common players: a double click on the picture toggles
  // fullscreen, and the wheel steps the volume, a step a notch.
  stage.addEventListener('dblclick', (event) => {
    if (status.state === 'playing' && !event.target.closest('#controls')) toggleFullscreen();
  });
  let wheeled = 0;
  stage.addEventListener('wheel', (event) => {
    if (status.state !== 'playing') return;
    event.preventDefault();
    wheeled += event.deltaY * (event.deltaMode === 1 ? 40 : event.deltaMode === 2 ? 800 : 1);
    for (; wheeled <= -wheelNotch; wheeled += wheelNotch) act('louder');
    for (; wheeled >= wheelNotch; wheeled -= wheelNotch) act('quieter');
  }, {passive: false});

  // Keys that start nothing: moving the focus, modifiers, locks, the
  // function keys (F11 is fullscreen).
  const idleKeys = new Set(['Tab', 'Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'OS', 'Fn', 'CapsLock', 'NumLock',
                            'ScrollLock', 'ContextMenu', 'Dead', 'Unidentified']);
  function onButton(event) {
    return (event.key === 'Enter' || event.key === ' ') && !event.altKey && event.target instanceof Element &&
      event.target.closest('button') !== null;
  }

  function swallow(event) {
    event.preventDefault();
    event.stopImmediatePropagation();
  }

  // Ahead of the show's own key handling: fullscreen keys are the page's,
  // browser shortcuts stay the browser's, a key starts a play, and that key
  // stays the page's until it is released (the show never sees it, so Esc
  // can start the show without ending it).
  window.addEventListener('keydown', (event) => {
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      swallow(event);
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.key === 'F5') {
      event.stopImmediatePropagation();
      return;
    }
    if (startKey !== null && event.code === startKey) {
      swallow(event);
      return;
    }
    // Enter and Space on a focused button are that button's: the browser
    // presses it, and neither the page nor the show takes the key.
    if (onButton(event)) {
      event.stopImmediatePropagation();
      return;
    }
    if (status.state === 'playing') {
      resumeSound();
      const action = event.altKey ? null : playerAction(event);
      if (action) {
        swallow(event);
        // The volume keys repeat as the keyboard does; a held order key
        // steps at a steady rate; the others act once a press.
        const stepping = action === 'previous' || action === 'next';
        if (stepping && (!event.repeat || event.timeStamp - lastStep >= heldStepMs)) lastStep = event.timeStamp;
        else if (stepping || (event.repeat && action !== 'louder' && action !== 'quieter')) return;
        act(action);
      }
      return;
    }
    if (event.target === again && (event.key === 'Enter' || event.key === ' ')) return;
    // Space turns the switch as a checkbox does; Enter turns it too.
    if (event.target === reduceSwitch && event.key === ' ') return;
    if (event.target === reduceSwitch && event.key === 'Enter') {
      swallow(event);
      if (!event.repeat) reduceSwitch.click();
      return;
    }
    if (event.repeat || event.altKey || idleKeys.has(event.key) || /^F\d+$/.test(event.key)) return;
    // Esc on the end screen means done, not again.
    if (event.key === 'Escape' && status.state === 'ended') return;
    if (status.state !== 'loading' && status.state !== 'ready' && status.state !== 'ended') return;
    startKey = event.code;
    swallow(event);
    start();
  }, true);
  window.addEventListener('keyup', (event) => {
    if (startKey !== null && event.code === startKey) {
      startKey = null;
      swallow(event);
      return;
    }
    if (onButton(event)) {
      event.stopImmediatePropagation();
      return;
    }
    // The show sees neither the press nor the release of a player's key.
    if (status.state === 'playing' && !event.altKey && playerAction(event)) swallow(event);
  }, true);
  // A key released while the page had no focus sends no keyup here.
  window.addEventListener('blur', () => { startKey = null; });
})();
