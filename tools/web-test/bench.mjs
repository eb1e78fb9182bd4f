// Runs a benchmark program of the browser build (bench_npcmove.js and its .wasm, built with
// emscripten) in headless Chromium and prints what it prints. The page is served cross-origin
// isolated, so that performance.now(), which the program's clock reads, ticks in microseconds
// instead of the coarse steps an ordinary page gets.
//
// usage: node bench.mjs BIN_DIR PROGRAM [ARGUMENTS...]   exit code 0 when the program returned 0
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { existsSync, readFileSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { TYPES } from './serve.mjs';

const [dirArgument, program, ...programArguments] = process.argv.slice(2);
if (!dirArgument || !program) {
  console.error('usage: node bench.mjs BIN_DIR PROGRAM [ARGUMENTS...]');
  process.exit(2);
}
const DIR = resolve(dirArgument);
const TIMEOUT_MS = 180_000;
if (!/^[A-Za-z0-9_]+$/.test(program) || !existsSync(join(DIR, `${program}.js`))) {
  console.error(`bench: no ${program}.js in ${DIR}`);
  process.exit(2);
}

// The page: the program's arguments, its output to the console, its exit status last.
const PAGE = `<!doctype html><meta charset="utf-8"><title>${program}</title><script>
var Module = {
  arguments: ${JSON.stringify(programArguments)},
  print: (line) => console.log(line),
  printErr: (line) => console.error(line),
  onExit: (status) => console.log('bench-exit: ' + status),
  onAbort: (what) => console.log('bench-exit: abort ' + what),
};
</script><script src="${program}.js"></script>`;

// Serves the page and the program's two files, nothing else.
function serve() {
  const files = { [`/${program}.js`]: `${program}.js`, [`/${program}.wasm`]: `${program}.wasm` };
  const server = createServer((request, response) => {
    const path = new URL(request.url, 'http://localhost').pathname;
    const headers = { 'Cross-Origin-Opener-Policy': 'same-origin',
                      'Cross-Origin-Embedder-Policy': 'require-corp', 'Cache-Control': 'no-store' };
    if (path === '/') {
      response.writeHead(200, { ...headers, 'Content-Type': TYPES['.html'] });
      response.end(PAGE);
    } else if (files[path]) {
      const name = files[path];
      response.writeHead(200, { ...headers, 'Content-Type': TYPES[name.slice(name.lastIndexOf('.'))] });
      response.end(readFileSync(join(DIR, name)));
    } else {
      response.writeHead(404, headers);
      response.end();
    }
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

function findOnPath(name) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    if (dir && existsSync(join(dir, name))) return join(dir, name);
  }
  return null;
}

async function main() {
  const executablePath = findOnPath('chromium');
  if (!executablePath) {
    console.error('bench: chromium is not on PATH (scripts/install-deps --web)');
    return 2;
  }
  const server = await serve();
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, args, headless: true });
  try {
    const page = await browser.newPage();
    const exit = new Promise((ok) => {
      page.on('console', (message) => {
        const text = message.text();
        if (text.startsWith('bench-exit: ')) ok(text.slice('bench-exit: '.length));
        else console.log(text);
      });
      page.on('pageerror', (error) => ok(`page error ${error.message}`));
    });
    const timeout = new Promise((ok) => setTimeout(() => ok('timeout'), TIMEOUT_MS).unref());
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    const isolated = await page.evaluate(() => self.crossOriginIsolated);
    const status = await Promise.race([exit, timeout]);
    if (!isolated) console.error('bench: the page was not cross-origin isolated; its clock is coarse');
    if (status !== '0') {
      console.error(`bench: ${program} ended with ${status}`);
      return 1;
    }
    return 0;
  } finally {
    await browser.close();
    server.close();
  }
}

process.exitCode = await main();
