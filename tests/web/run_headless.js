// Runs the browser build's module under node, as the show's executable would
// run: node run_headless.js SITE_DIR [afterglow options...]. Standard output
// and the exit code are the show's.
'use strict';
const fs = require('fs');
const path = require('path');

const [site, ...args] = process.argv.slice(2);
const create = require(path.resolve(site, 'afterglow.js'));
create({arguments: args, wasmBinary: fs.readFileSync(path.join(site, 'afterglow.wasm'))});
