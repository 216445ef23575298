// The page around the show: one click or key starts it (a browser lets a
// page make sound only after a gesture), the page's own keys and button give
// fullscreen, and when the show ends the page says so and offers it again.
// Each play is a fresh instance of the module, compiled once.
// window.afterglow.status tells what the show presents, for tests.
'use strict';

(function () {
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('canvas');
  const curtain = document.getElementById('curtain');
  const message = document.getElementById('message');
  const again = document.getElementById('again');
  const fullscreenButton = document.getElementById('fullscreen');

  const status = {
    state: 'loading',  // loading, ready, playing, ended, failed
    plays: 0,
    frames: 0,         // frames the show has presented in this play
    musicPos: 0,       // order << 8 | row, as the show last read it
    heardFrame: 0,     // audio frames heard since the tune started
    audioSeconds: null, // the audio output's own clock since the tune started
    exitCode: null,
  };
  const api = {status, onPresent: null, start};
  window.afterglow = api;

  let current = null;  // the running instance's module object

  const compiled = fetch('afterglow.wasm')
    .then((response) => {
      if (!response.ok) throw new Error('afterglow.wasm: ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    })
    .then((bytes) => WebAssembly.compile(bytes));

  compiled.then(() => {
    status.state = 'ready';
    message.textContent = 'Click or press a key to start';
    if (new URLSearchParams(location.search).has('autostart')) start();
  }, (error) => fail(['The show could not be loaded.', String(error)]));

  function start() {
    if (status.state !== 'ready' && status.state !== 'ended') return;
    status.state = 'playing';
    status.plays += 1;
    status.frames = 0;
    status.musicPos = 0;
    status.heardFrame = 0;
    status.audioSeconds = null;
    status.exitCode = null;
    curtain.hidden = true;
    stage.classList.add('playing');
    const output = [];
    compiled.then((module) => {
      const instance = {
        canvas: canvas,
        arguments: [],
        print: (line) => output.push(line),
        printErr: (line) => output.push(line),
        instantiateWasm: (imports, receive) => {
          WebAssembly.instantiate(module, imports).then((compiledInstance) => receive(compiledInstance, module));
          return {};
        },
        onPresent: (frames, musicPos, heardFrame) => {
          status.frames = frames;
          status.musicPos = musicPos;
          status.heardFrame = heardFrame;
          const context = instance.SDL2 && instance.SDL2.audioContext;
          status.audioSeconds = context && instance.audioStartTime !== undefined
            ? instance.audioOutputTime(context) - instance.audioStartTime : null;
          if (api.onPresent) api.onPresent(status);
        },
        onExit: (code) => finish(code, output),
        onAbort: (what) => fail(output.concat(['The show stopped: ' + what])),
      };
      current = instance;
      createAfterglow(instance);
    });
  }

  function finish(code, output) {
    current = null;
    status.exitCode = code;
    stage.classList.remove('playing');
    // The show's own messages (a fault report, a memory error) say why it
    // ended early; a normal end prints nothing.
    const said = output.filter((line) => line.trim() !== '').join('\n');
    message.textContent = code === 0 ? 'The show has ended.' : said || 'The show ended with code ' + code + '.';
    status.state = 'ended';
    again.hidden = false;
    curtain.hidden = false;
    again.focus();
  }

  function fail(lines) {
    // A show that stopped on a fault closes nothing itself: its sound goes.
    const context = current && current.SDL2 && current.SDL2.audioContext;
    if (context) context.close();
    current = null;
    status.state = 'failed';
    stage.classList.remove('playing');
    message.textContent = lines.join('\n');
    again.hidden = true;
    curtain.hidden = false;
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen();
    else if (stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
  }

  // The browser may still hold the sound back; every gesture while playing
  // lets it go.
  function resumeSound() {
    const context = current && current.SDL2 && current.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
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
  stage.addEventListener('pointerdown', resumeSound);

  // Ahead of the show's own key handling: fullscreen keys are the page's,
  // browser shortcuts stay the browser's, and any key starts a play.
  window.addEventListener('keydown', (event) => {
    if (event.key === 'F11' || (event.key === 'Enter' && event.altKey)) {
      event.preventDefault();
      event.stopImmediatePropagation();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.ctrlKey || event.metaKey || event.key === 'F5') {
      event.stopImmediatePropagation();
      return;
    }
    if (status.state === 'playing') {
      resumeSound();
      return;
    }
    if (event.target === again && (event.key === 'Enter' || event.key === ' ')) return;
    if (!event.repeat && !event.altKey) start();
  }, true);

  // The pointer hides over the playing show and comes back when moved.
  let stillTimer = 0;
  stage.addEventListener('pointermove', () => {
    stage.classList.remove('still');
    clearTimeout(stillTimer);
    stillTimer = setTimeout(() => stage.classList.add('still'), 2000);
  });
})();
