// The CPU the browser build costs for the whole show, with wasm's vector
// instructions and without: the page playing the show live in headless
// Chromium (every process of the browser counted, from the start of the
// play to its end), and the module run headless under node on its virtual
// clock beside the native executable.
// node bench/page_cpu.js [BUILD_DIR [SITE_DIR]]   (build/ and build-web/site/ by default)
'use strict';
const {execFileSync} = require('child_process');
const path = require('path');
const {Browser, baseUrl, serve, treeCpuSeconds} = require('../tests/web/browser');

const root = path.join(__dirname, '..');
const build = path.resolve(process.argv[2] || path.join(root, 'build'));
const site = path.resolve(process.argv[3] || path.join(root, 'build-web', 'site'));

// The user and system CPU seconds of a command and its children.
function commandCpuSeconds(command) {
  const said = execFileSync('sh', ['-c', '"$@" >/dev/null; times', 'sh', ...command], {encoding: 'utf8'});
  const [user, system] = said.trim().split('\n')[1].split(' ').map((time) => {
    const [, minutes, seconds] = /^(\d+)m([\d.]+)s$/.exec(time);
    return Number(minutes) * 60 + Number(seconds);
  });
  return user + system;
}

// The whole show played in the page, started by itself: Chromium's CPU
// seconds and the show's length on its clock.
async function pageCpuSeconds(server, vectors) {
  const browser = await Browser.launch(['--autoplay-policy=no-user-gesture-required']);
  try {
    await browser.viewport(1024, 768);
    await browser.open(baseUrl(server) + '?autostart', vectors ? '' : 'WebAssembly.validate = () => false;');
    await browser.until("afterglow.status.state === 'playing'", 30, 'the play');
    const began = {cpu: treeCpuSeconds(browser.process.pid), wall: Date.now()};
    await browser.until("afterglow.status.state === 'ended'", 300, 'the end of the show');
    const simd = await browser.evaluate('afterglow.status.simd');
    if (simd !== vectors) throw new Error('the page loaded the wrong wasm');
    return {cpu: treeCpuSeconds(browser.process.pid) - began.cpu, wall: (Date.now() - began.wall) / 1000};
  } finally {
    await browser.close();
  }
}

async function main() {
  const native = commandCpuSeconds([path.join(build, 'app', 'afterglow'), '--headless']);
  const runHeadless = path.join(root, 'tests', 'web', 'run_headless.js');
  const node = {};
  for (const wasm of ['afterglow.wasm', 'afterglow-scalar.wasm'])
    node[wasm] = commandCpuSeconds([process.execPath, runHeadless, path.join(site, wasm), '--headless']);
  console.log('headless, the whole show: native ' + native.toFixed(2) + ' s of CPU; under node with vectors ' +
              node['afterglow.wasm'].toFixed(2) + ' s, without ' + node['afterglow-scalar.wasm'].toFixed(2) + ' s');
  const server = await serve(site);
  try {
    for (const vectors of [true, false]) {
      const {cpu, wall} = await pageCpuSeconds(server, vectors);
      console.log('the page, the whole show (' + wall.toFixed(1) + ' s) ' + (vectors ? 'with' : 'without') + ' vectors: ' +
                  cpu.toFixed(1) + ' s of CPU, ' + (100 * cpu / wall).toFixed(1) + ' % of one core');
    }
  } finally {
    server.close();
  }
}

main().catch((error) => {
  console.log('FAILED: ' + (error && error.stack || error));
  process.exit(1);
});
