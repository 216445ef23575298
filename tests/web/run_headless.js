// Runs the browser build's module under node, as the show's executable would
// run: node run_headless.js SITE_DIR[/WASM_FILE] [afterglow options...]
// (afterglow.wasm unless another file of the site is named). Standard output
// and the exit code are the show's.
'use strict';
const fs = require('fs');
const path = require('path');

const [where, ...args] = process.argv.slice(2);
const [site, wasm] = where.endsWith('.wasm') ? [path.dirname(where), where] : [where, path.join(where, 'afterglow.wasm')];
const create = require(path.resolve(site, 'afterglow.js'));
create({arguments: args, wasmBinary: fs.readFileSync(wasm)});
