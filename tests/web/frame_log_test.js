// The browser build and the native one show the same frames: the module,
// with vector instructions and without, run headless under node writes, line
// for line, the frame log of the native executable over the whole show.
// node frame_log_test.js SITE_DIR NATIVE_AFTERGLOW SOURCE_ROOT
'use strict';
const {execFileSync} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const {siteOrSkip} = require('./web_build');

const [siteArg, native, root] = process.argv.slice(2);
const site = siteOrSkip(siteArg, root);

const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'afterglow-web-'));
const nativeLog = path.join(dir, 'native.log');
execFileSync(native, ['--headless', '--frame-log', nativeLog]);
const expected = fs.readFileSync(nativeLog, 'utf8').split('\n');
fs.rmSync(dir, {recursive: true});

let failed = false;
for (const wasm of ['afterglow.wasm', 'afterglow-scalar.wasm']) {
  const webLog = execFileSync(process.execPath, [path.join(__dirname, 'run_headless.js'), path.join(site, wasm), '--headless',
                                                 '--frame-log', '/dev/stdout'], {maxBuffer: 64 << 20, encoding: 'utf8'});
  const got = webLog.split('\n');
  const differs = [...Array(Math.max(expected.length, got.length)).keys()].find((i) => expected[i] !== got[i]);
  if (differs === undefined) {
    console.log(wasm + ': frame log identical: ' + (expected.length - 1) + ' frames');
  } else {
    console.log(wasm + ': frame logs differ at line ' + (differs + 1) + ':\n  native:  ' + expected[differs] +
                '\n  browser: ' + got[differs]);
    failed = true;
  }
}
if (failed) process.exit(1);
