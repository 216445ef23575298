// What the browser build's checks share: the site scripts/build-web wrote,
// taken only when it was built from the sources as they stand (otherwise the
// check is skipped, with the reason, under the exit code CTest expects; with
// AFTERGLOW_WEB_REQUIRED set, as in CI, a check that cannot run fails).
'use strict';
const fs = require('fs');
const path = require('path');

const skipCode = 77;

// The folders and files the browser build is made from.
const sources = ['CMakeLists.txt', 'app', 'art', 'assets', 'backends', 'capture', 'effects', 'music', 'platform', 'render3d', 'runtime', 'show', 'tools', 'web'];

function skip(reason) {
  console.log('skipped: ' + reason);
  process.exit(process.env.AFTERGLOW_WEB_REQUIRED ? 1 : skipCode);
}

function newestSource(root) {
  let newest = {time: 0, file: null};
  const visit = (file) => {
    const stat = fs.statSync(file);
    if (stat.isDirectory()) {
      for (const name of fs.readdirSync(file)) visit(path.join(file, name));
    } else if (stat.mtimeMs > newest.time) {
      newest = {time: stat.mtimeMs, file: file};
    }
  };
  for (const name of sources) {
    const file = path.join(root, name);
    if (fs.existsSync(file)) visit(file);
  }
  return newest;
}

// The site folder, or a skip when there is none or it is older than a source.
function siteOrSkip(site, root) {
  const wasm = path.join(site, 'afterglow.wasm');
  if (!fs.existsSync(wasm) || !fs.existsSync(path.join(site, 'afterglow.js')))
    skip('no browser build in ' + site + ' (scripts/build-web makes it)');
  const newest = newestSource(root);
  if (newest.time > fs.statSync(wasm).mtimeMs)
    skip('the browser build is older than ' + path.relative(root, newest.file) + ' (scripts/build-web brings it up to date)');
  return site;
}

module.exports = {skip, siteOrSkip};
