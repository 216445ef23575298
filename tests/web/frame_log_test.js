// The browser build and the native one show the same frames: the module run
// headless under node writes, line for line, the frame log of the native
// executable over the whole show.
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
const webLog = execFileSync(process.execPath, [path.join(__dirname, 'run_headless.js'), site, '--headless', '--frame-log', '/dev/stdout'],
                            {maxBuffer: 64 << 20, encoding: 'utf8'});
const expected = fs.readFileSync(nativeLog, 'utf8').split('\n');
const got = webLog.split('\n');
fs.rmSync(dir, {recursive: true});

for (let i = 0; i < Math.max(expected.length, got.length); ++i) {
  if (expected[i] !== got[i]) {
    console.log('frame logs differ at line ' + (i + 1) + ':\n  native:  ' + expected[i] + '\n  browser: ' + got[i]);
    process.exit(1);
  }
}
console.log('frame logs identical: ' + (expected.length - 1) + ' frames');
