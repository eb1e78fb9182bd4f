// The browser build's check: serves build/web on 127.0.0.1, opens it in headless Chromium as a
// phone (touch, high-DPI), and checks what the player sees: the welcome card's Start button is
// drawn, a tap on it opens the main menu with its Play and Quit buttons, and a tap on Play the
// board. Screenshots are kept in build/web/check/ for a person to look at.
//
// usage: node check.mjs [BUILD_DIR]   (default ../../build/web); exit code 0 when all checks pass
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { delimiter, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = fileURLToPath(new URL('.', import.meta.url));
const BUILD = resolve(process.argv[2] ?? join(HERE, '../../build/web'));
const SHOTS = join(BUILD, 'check');
const VIEWPORT = { width: 390, height: 844 };
const DEVICE_SCALE = 2;
const TIMEOUT_MS = 90_000;
// The layout's reference: one UI unit is one pixel on a screen whose short side is 720 pixels.
const UI_REFERENCE_SHORT_SIDE = 720;
// Button centres below the screen centre, in UI units (the welcome and main-menu cards).
const START_Y = 80;
const PLAY_Y = 40;
const QUIT_Y = 128;
// Points of a button left of its label: the label's glyphs must not decide the colour.
const BESIDE_LABEL_X = [-130, -100, 100, 130];

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };

function fail(message) {
  console.error(`web-test: FAIL ${message}`);
  process.exitCode = 1;
}

function findOnPath(name) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const file = join(dir, name);
    if (dir && existsSync(file)) return file;
  }
  return null;
}

// A static server of the build folder on 127.0.0.1 and a port the system picks.
function serve(root) {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

// RGB of screenshot pixels (device pixels), decoded by the page itself so no image library is
// needed.
async function pixels(page, png, points) {
  return page.evaluate(async ({ data, points }) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d', { willReadFrequently: true });
    context.drawImage(image, 0, 0);
    return points.map(([x, y]) => Array.from(context.getImageData(x, y, 1, 1).data.slice(0, 3)));
  }, { data: png.toString('base64'), points });
}

// Device-pixel points of a card button whose centre is `offsetY` UI units below the centre.
function buttonPoints(offsetY) {
  const w = VIEWPORT.width * DEVICE_SCALE, h = VIEWPORT.height * DEVICE_SCALE;
  const scale = Math.min(w, h) / UI_REFERENCE_SHORT_SIDE;
  const y = Math.round(h / 2 + offsetY * scale);
  return BESIDE_LABEL_X.map((dx) => [Math.round(w / 2 + dx * scale), y]);
}

const isBlueButton = ([r, g, b]) => b > 150 && b > r + 90 && g > r + 30;
const isRedButton = ([r, g, b]) => r > 80 && r > g + 40 && r > b + 40;

async function expectColours(page, png, what, offsetY, test) {
  const found = await pixels(page, png, buttonPoints(offsetY));
  const ok = found.every(test);
  console.log(`web-test: ${ok ? 'ok' : 'FAIL'} ${what}: ${found.map((c) => `rgb(${c})`).join(' ')}`);
  if (!ok) process.exitCode = 1;
}

async function main() {
  if (!existsSync(join(BUILD, 'chess3d.wasm'))) return fail(`no browser build in ${BUILD} (make web)`);
  const executablePath = findOnPath('chromium');
  if (!executablePath) return fail('no chromium on PATH (scripts/install-deps --web)');
  mkdirSync(SHOTS, { recursive: true });

  const server = await serve(BUILD);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, args, headless: true });
  try {
    const context = await browser.newContext({ viewport: VIEWPORT, deviceScaleFactor: DEVICE_SCALE,
                                               hasTouch: true, isMobile: true });
    const page = await context.newPage();
    const lines = [];
    const waiters = [];
    page.on('console', (message) => {
      const text = message.text();
      lines.push(text);
      console.log(`  console: ${text}`);
      for (const w of waiters) if (text.includes(w.part) && !w.done) { w.done = true; w.ok(text); }
    });
    page.on('pageerror', (error) => fail(`page error: ${error.message}`));
    const waitFor = (part) => {
      const seen = lines.find((l) => l.includes(part));
      if (seen) return Promise.resolve(seen);
      return new Promise((ok, no) => {
        waiters.push({ part, ok, done: false });
        setTimeout(() => no(new Error(`no console line with "${part}" in ${TIMEOUT_MS / 1000} s`)),
                   TIMEOUT_MS).unref();
      });
    };

    await page.goto(url);
    await waitFor('Loading scene 0 Welcome');
    // The first "mean step" line comes after the first frames have been drawn.
    const timing = await waitFor('web: mean step');
    const welcome = await page.screenshot({ path: join(SHOTS, 'welcome.png') });
    await expectColours(page, welcome, 'Start button on the welcome card', START_Y, isBlueButton);

    const scale = Math.min(VIEWPORT.width, VIEWPORT.height) * DEVICE_SCALE / UI_REFERENCE_SHORT_SIDE;
    await page.touchscreen.tap(VIEWPORT.width / 2, VIEWPORT.height / 2 + (START_Y * scale) / DEVICE_SCALE);
    await waitFor('Loading scene 1 MainMenu');
    const framesBefore = lines.filter((l) => l.includes('web: mean step')).length;
    await new Promise((ok) => {
      const tick = setInterval(() => {
        if (lines.filter((l) => l.includes('web: mean step')).length > framesBefore) {
          clearInterval(tick);
          ok();
        }
      }, 100);
    });
    const menu = await page.screenshot({ path: join(SHOTS, 'main-menu.png') });
    await expectColours(page, menu, 'Play button on the main menu', PLAY_Y, isBlueButton);
    await expectColours(page, menu, 'Quit button on the main menu', QUIT_Y, isRedButton);
    if (lines.some((l) => l.includes('Loading scene 2'))) fail('one tap loaded the board as well');

    await page.touchscreen.tap(VIEWPORT.width / 2, VIEWPORT.height / 2 + (PLAY_Y * scale) / DEVICE_SCALE);
    await waitFor('Loading scene 2 Board');
    await new Promise((ok) => setTimeout(ok, 1500)); // a few frames of the board for the picture
    await page.screenshot({ path: join(SHOTS, 'board.png') });
    console.log('web-test: ok a tap on Play opened the board');
    const frameMs = await page.evaluate(() => new Promise((ok) => {
      const FRAMES = 30;
      let n = 0;
      const start = performance.now();
      const next = () => (++n === FRAMES ? ok((performance.now() - start) / FRAMES)
                                         : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }));
    console.log(`web-test: game ${timing.replace(/^.*web: /, '')}`);
    console.log(`web-test: one animation frame every ${frameMs.toFixed(1)} ms on the main menu`);
    console.log(`web-test: screenshots in ${SHOTS}`);
  } finally {
    await browser.close();
    server.close();
  }
  console.log(process.exitCode ? 'web-test: FAILED' : 'web-test: passed');
}

main().catch((error) => {
  fail(error.message);
  process.exit(1);
});
