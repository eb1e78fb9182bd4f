// Shrinks the script emscripten wrote (whitespace-minified only, since this emscripten's own
// minifier, closure, is not available here) with terser (Debian's node-terser): dead code out,
// local names shortened. Names at the top level stay as they are: the page's own script reads
// `Module` and the runtime's globals.
//
// The page (--page IN OUT) is written with its own script shrunk the same way, its style sheet
// and the markup between tags without comments and runs of white space: the page is read and kept
// readable in the source, and sent small.
//
// usage: NODE_PATH=/usr/share/nodejs node minify.cjs FILE.js   (rewrites FILE.js in place)
//        NODE_PATH=/usr/share/nodejs node minify.cjs --page IN.html OUT.html
'use strict';
const { minify } = require('terser');
const { readFileSync, renameSync, writeFileSync } = require('node:fs');

const OPTIONS = {
  ecma: 2017,
  compress: { passes: 2 },
  mangle: true,
  toplevel: false,
  format: { comments: false },
};

// Only white space that means nothing goes: around the style sheet's punctuation (a calc()'s
// "+" keeps its spaces) and between tags; texts keep theirs.
function shrinkStyle(css) {
  return css.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/\s*([{};,>])\s*/g, '$1').replace(/;}/g, '}').trim();
}

async function shrinkPage(page) {
  const parts = [];
  let at = 0;
  for (const m of page.matchAll(/<script>([\s\S]*?)<\/script>/g)) {
    parts.push(page.slice(at, m.index), '<script>' + (await minify(m[1], OPTIONS)).code + '</script>');
    at = m.index + m[0].length;
  }
  parts.push(page.slice(at));
  return parts.map((part, i) => i % 2 ? part : part
    .replace(/<style>([\s\S]*?)<\/style>/g, (_, css) => '<style>' + shrinkStyle(css) + '</style>')
    .replace(/<!--[\s\S]*?-->/g, '').replace(/>\s+</g, '><')).join('');
}

(async () => {
  const [first, ...rest] = process.argv.slice(2);
  if (first === '--page' && rest.length === 2) {
    writeFileSync(rest[1] + '.partial', await shrinkPage(readFileSync(rest[0], 'utf8')));
    renameSync(rest[1] + '.partial', rest[1]);
    return;
  }
  const file = first;
  if (!file || rest.length) {
    console.error('usage: node minify.cjs FILE.js | node minify.cjs --page IN.html OUT.html');
    process.exit(2);
  }
  const result = await minify(readFileSync(file, 'utf8'), OPTIONS);
  writeFileSync(file + '.partial', result.code);
  renameSync(file + '.partial', file);
})().catch((error) => {
  console.error(`minify.cjs: ${error.message}`);
  process.exit(1);
});
