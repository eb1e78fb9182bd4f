// Shrinks the script emscripten wrote (whitespace-minified only, since this emscripten's own
// minifier, closure, is not available here) with terser (Debian's node-terser): dead code out,
// local names shortened. Names at the top level stay as they are: the page's own script reads
// `Module` and the runtime's globals.
//
// usage: NODE_PATH=/usr/share/nodejs node minify.cjs FILE.js   (rewrites FILE.js in place)
'use strict';
const { minify } = require('terser');
const { readFileSync, renameSync, writeFileSync } = require('node:fs');

(async () => {
  const file = process.argv[2];
  if (!file) {
    console.error('usage: node minify.cjs FILE.js');
    process.exit(2);
  }
  const result = await minify(readFileSync(file, 'utf8'), {
    ecma: 2017,
    compress: { passes: 2 },
    mangle: true,
    toplevel: false,
    format: { comments: false },
  });
  writeFileSync(file + '.partial', result.code);
  renameSync(file + '.partial', file);
})().catch((error) => {
  console.error(`minify.cjs: ${error.message}`);
  process.exit(1);
});
