// What the page checks share: a local web server for the site (and the
// probe page), and headless Chromium driven over the DevTools protocol on a
// pipe, with trusted key, mouse and touch input, screenshots, and every
// console error, uncaught exception and failed load the page reports.
'use strict';
const {execFileSync, spawn} = require('child_process');
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const {skip} = require('./web_build');

function findChromium() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', 'command -v ' + name], {encoding: 'utf8'}).trim();
    } catch (e) {
      // try the next name
    }
  }
  return null;
}

const types = {'.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
               '.mp4': 'video/mp4', '.webm': 'video/webm'};

// Serves `site`, and the files named in `extra` from their own paths.
// `options.missing` names paths answered with 404; `options.slowSeconds`
// spreads the download of the module's script and wasm over that long, as on
// a slow line;
// `options.post(path, body)` receives POSTs. A byte range is answered with
// that part of the file. Resolves to the server once it
// listens.
function serve(site, extra = {}, options = {}) {
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    if (request.method === 'POST') {
      let body = '';
      request.on('data', (chunk) => { body += chunk; });
      request.on('end', () => {
        if (options.post) options.post(url.pathname, body);
        response.end();
      });
      return;
    }
    const name = url.pathname === '/' ? '/index.html' : url.pathname;
    const file = extra[name] || path.join(site, path.normalize(name));
    if ((options.missing || []).includes(name)) {
      response.writeHead(404, 'Not Found');
      response.end();
      return;
    }
    fs.readFile(file, (error, data) => {
      if (error) {
        response.writeHead(404, 'Not Found');
        response.end();
        return;
      }
      const type = types[path.extname(file)] || 'application/octet-stream';
      // A part of the file, as a media element asks for it to seek.
      const range = /^bytes=(\d+)-(\d*)$/.exec(request.headers.range || '');
      if (range && Number(range[1]) < data.length) {
        const first = Number(range[1]);
        const last = range[2] ? Math.min(Number(range[2]), data.length - 1) : data.length - 1;
        response.writeHead(206, {'Content-Type': type, 'Content-Length': last - first + 1,
                                 'Content-Range': 'bytes ' + first + '-' + last + '/' + data.length});
        response.end(data.subarray(first, last + 1));
        return;
      }
      response.writeHead(200, {'Content-Type': type, 'Content-Length': data.length, 'Accept-Ranges': 'bytes'});
      if (!options.slowSeconds || !/^\/afterglow.*\.(wasm|js)$/.test(name)) {
        response.end(data);
        return;
      }
      const pieces = 20;
      let sent = 0;
      const timer = setInterval(() => {
        const end = Math.min(data.length, sent + Math.ceil(data.length / pieces));
        response.write(data.subarray(sent, end));
        sent = end;
        if (sent === data.length) {
          clearInterval(timer);
          response.end();
        }
      }, options.slowSeconds * 1000 / pieces);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function baseUrl(server) {
  return 'http://127.0.0.1:' + server.address().port + '/';
}

// Chromium as this machine allows it: headless, no network of its own, a
// fresh profile. `extraArgs` go before the URL.
function chromiumArgs(profile, extraArgs = []) {
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--no-default-browser-check',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-extensions', '--user-data-dir=' + profile, ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

// A running Chromium with one tab, driven over --remote-debugging-pipe.
class Browser {
  static async launch(extraArgs = []) {
    const chromium = findChromium();
    if (!chromium) skip('no Chromium installed (scripts/setup chromium)');
    const browser = new Browser();
    browser.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'afterglow-chromium-'));
    const args = chromiumArgs(browser.profile, ['--remote-debugging-pipe', ...extraArgs]);
    // A process group of its own, so that ending it ends all of Chromium.
    browser.process = spawn(chromium, args, {stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'], detached: true});
    browser.exited = new Promise((resolve) => browser.process.once('exit', resolve));
    browser.input = browser.process.stdio[3];
    browser.pending = new Map();
    browser.nextId = 1;
    browser.listeners = [];
    let buffer = '';
    browser.process.stdio[4].on('data', (chunk) => {
      buffer += chunk.toString('utf8');
      let end;
      while ((end = buffer.indexOf('\0')) >= 0) {
        browser.receive(JSON.parse(buffer.slice(0, end)));
        buffer = buffer.slice(end + 1);
      }
    });
    const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
    const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
    browser.sessionId = sessionId;
    browser.problems = [];
    browser.on((method, params) => {
      if (method === 'Runtime.exceptionThrown') {
        const details = params.exceptionDetails;
        browser.problems.push('uncaught: ' + (details.exception && details.exception.description || details.text));
      } else if (method === 'Runtime.consoleAPICalled' && (params.type === 'error' || params.type === 'warning')) {
        browser.problems.push('console ' + params.type + ': ' + params.args.map((a) => a.value || a.description).join(' '));
      } else if (method === 'Log.entryAdded' && (params.entry.level === 'error' || params.entry.level === 'warning')) {
        browser.problems.push('log ' + params.entry.level + ': ' + params.entry.text + (params.entry.url ? ' (' + params.entry.url + ')' : ''));
      }
    });
    await browser.page('Page.enable');
    await browser.page('Runtime.enable');
    await browser.page('Log.enable');
    return browser;
  }

  receive(message) {
    if (message.id !== undefined) {
      const waiting = this.pending.get(message.id);
      this.pending.delete(message.id);
      if (message.error) waiting.reject(new Error(waiting.method + ': ' + message.error.message));
      else waiting.resolve(message.result);
      return;
    }
    if (message.sessionId === this.sessionId) for (const listener of this.listeners) listener(message.method, message.params);
  }

  on(listener) {
    this.listeners.push(listener);
  }

  send(method, params = {}, sessionId) {
    const id = this.nextId++;
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    this.input.write(JSON.stringify(message) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, {resolve, reject, method}));
  }

  // A command to the tab.
  page(method, params = {}) {
    return this.send(method, params, this.sessionId);
  }

  // The value of an expression in the page (awaited when a promise).
  async evaluate(expression) {
    const result = await this.page('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true});
    if (result.exceptionDetails) throw new Error('in the page: ' + result.exceptionDetails.text + ' ' + expression);
    return result.result.value;
  }

  async viewport(width, height, deviceScaleFactor = 1) {
    await this.page('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor, mobile: false});
  }

  // Opens `url`, with `beforeLoad` run in the page ahead of its own scripts.
  async open(url, beforeLoad) {
    if (this.beforeLoad) await this.page('Page.removeScriptToEvaluateOnNewDocument', {identifier: this.beforeLoad});
    this.beforeLoad = null;
    if (beforeLoad) {
      this.beforeLoad = (await this.page('Page.addScriptToEvaluateOnNewDocument', {source: beforeLoad})).identifier;
    }
    const loaded = new Promise((resolve) => {
      const listener = (method) => {
        if (method !== 'Page.loadEventFired') return;
        this.listeners = this.listeners.filter((other) => other !== listener);
        resolve();
      };
      this.on(listener);
    });
    this.problems = [];
    await this.page('Page.navigate', {url});
    await loaded;
  }

  // Waits until the expression is true in the page.
  async until(expression, seconds, what) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      if (await this.evaluate(expression)) return;
      if (Date.now() > end) throw new Error('timed out after ' + seconds + ' s waiting for ' + what);
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  // A press and release of a key, with the character it types, as a
  // keyboard sends them; held for `holdMs`, with the keyboard's repeats
  // after its first half second.
  async key(key, code, keyCode, holdMs = 80) {
    const base = {key, code, windowsVirtualKeyCode: keyCode, nativeVirtualKeyCode: keyCode};
    const text = key === 'Enter' ? '\r' : key.length === 1 ? key : undefined;
    const down = {type: text ? 'keyDown' : 'rawKeyDown', ...base, text};
    await this.page('Input.dispatchKeyEvent', down);
    const began = Date.now();
    let wait = Math.min(holdMs, 500);
    while (Date.now() - began < holdMs) {
      await new Promise((resolve) => setTimeout(resolve, wait));
      if (Date.now() - began < holdMs) await this.page('Input.dispatchKeyEvent', {...down, autoRepeat: true});
      wait = 33;
    }
    await this.page('Input.dispatchKeyEvent', {type: 'keyUp', ...base});
  }

  async click(x, y) {
    await this.page('Input.dispatchMouseEvent', {type: 'mouseMoved', x, y});
    await this.page('Input.dispatchMouseEvent', {type: 'mousePressed', x, y, button: 'left', clickCount: 1});
    await this.page('Input.dispatchMouseEvent', {type: 'mouseReleased', x, y, button: 'left', clickCount: 1});
  }

  async tap(x, y) {
    await this.page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x, y}]});
    await this.page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // A finger from one point to another in `steps` moves.
  async swipe(x0, y0, x1, y1, steps = 8) {
    await this.page('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: [{x: x0, y: y0}]});
    for (let i = 1; i <= steps; ++i) {
      const point = {x: x0 + (x1 - x0) * i / steps, y: y0 + (y1 - y0) * i / steps};
      await this.page('Input.dispatchTouchEvent', {type: 'touchMove', touchPoints: [point]});
    }
    await this.page('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  // The visible tab as a PNG.
  async screenshot() {
    const {data} = await this.page('Page.captureScreenshot', {format: 'png'});
    return Buffer.from(data, 'base64');
  }

  async close() {
    try {
      process.kill(-this.process.pid);
    } catch (e) {
      // already gone
    }
    await this.exited;
    fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 20, retryDelay: 100});
  }
}

// CPU seconds used so far by a process and all its descendants.
const clockTicks = Number(execFileSync('getconf', ['CLK_TCK'], {encoding: 'utf8'}));
function treeCpuSeconds(rootPid) {
  const children = new Map();
  const ticks = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
    } catch (e) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    const pid = Number(name);
    const ppid = Number(fields[1]);
    ticks.set(pid, Number(fields[11]) + Number(fields[12]));
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  let total = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    total += ticks.get(pid) || 0;
    stack.push(...(children.get(pid) || []));
  }
  return total / clockTicks;
}

// The resident memory, in MB, of the renderer processes (where pages and
// their wasm run) among a process's descendants.
function rendererMemoryMB(rootPid) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync('/proc/' + name + '/stat', 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(name));
    } catch (e) {
      // gone meanwhile
    }
  }
  let kb = 0;
  const stack = [rootPid];
  while (stack.length) {
    const pid = stack.pop();
    stack.push(...(children.get(pid) || []));
    try {
      if (!fs.readFileSync('/proc/' + pid + '/cmdline', 'utf8').includes('--type=renderer')) continue;
      kb += Number(/VmRSS:\s+(\d+)/.exec(fs.readFileSync('/proc/' + pid + '/status', 'utf8'))[1]);
    } catch (e) {
      // gone meanwhile
    }
  }
  return kb / 1024;
}

module.exports = {Browser, baseUrl, chromiumArgs, findChromium, rendererMemoryMB, serve, treeCpuSeconds};
