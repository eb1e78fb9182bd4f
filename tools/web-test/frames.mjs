// The browser build's drawn-frame time: serves a built site (build/web/site) on 127.0.0.1, opens
// it in headless Chromium as the phone of check.mjs (390x844 CSS pixels at device scale 3, so a
// 1170x2532 canvas, drawn by SwiftShader), taps Start and times the main menu, whose turntable
// draws every frame: the steps of those frames (engine step, drawing and the GL calls the
// browser runs for it) over the frames drawn (a frame that draws nothing costs next to nothing).
// Prints `name: value` figures for make bench.
//
// usage: node frames.mjs SITE_DIR [SETTINGS]   e.g. SETTINGS quality=low (the page's address
//        settings); exit code 0 when the figure was measured
import { chromium } from 'playwright-core';
import { existsSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { serve } from './serve.mjs';

const SITE = resolve(process.argv[2] ?? 'build/web/site');
const SETTINGS = process.argv[3] ?? '';
const FRAMES = 60;
const TIMEOUT_MS = 180_000;

function findOnPath(name) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const file = join(dir, name);
    if (dir && existsSync(file)) return file;
  }
  return null;
}

async function until(test, what) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`frames: no ${what} in ${TIMEOUT_MS / 1000} s`);
    await new Promise((ok) => setTimeout(ok, 50));
  }
}

const server = await serve(SITE, 0, () => {});
const url = `http://127.0.0.1:${server.address().port}/${SETTINGS ? '?' + SETTINGS : ''}`;
const args = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
              '--disable-background-networking', '--disable-component-update', '--disable-sync'];
if (process.getuid?.() === 0) args.push('--no-sandbox');
const browser = await chromium.launch({ executablePath: findOnPath('chromium'), args, headless: true });
let status = 1;
try {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 },
                                             deviceScaleFactor: 3, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const probe = (query) => page.evaluate((q) => {
    if (!window.Module || !Module.calledRun) return null;
    return JSON.parse(Module.ccall('chess3d_probe', 'string', ['string'], [q]));
  }, query);
  await page.goto(url);
  await until(async () => (await probe('frame'))?.scene === 'Welcome', 'welcome screen');
  const start = await until(() => probe('ui StartButton'), 'Start button');
  await page.touchscreen.tap(start.x + start.w / 2, start.y + start.h / 2);
  await until(async () => (await probe('frame'))?.scene === 'MainMenu', 'main menu');
  // Settle (the scene's first frames build and upload its meshes), then time.
  const settled = (await probe('frame')).frames;
  await until(async () => (await probe('frame')).frames >= settled + 20, 'settled frames');
  const before = await probe('frame');
  const after = await until(async () => {
    const now = await probe('frame');
    return now.frames >= before.frames + FRAMES ? now : null;
  }, `${FRAMES} frames`);
  const frames = after.frames - before.frames, drawn = after.drawn - before.drawn;
  console.log(`web_menu_frames: ${frames}`);
  console.log(`web_menu_drawn_frames: ${drawn}`);
  if (drawn > 0) {
    console.log(`web_drawn_frame_ms: ${((after.stepMs - before.stepMs) / drawn).toFixed(2)}`);
    status = 0;
  }
} finally {
  await browser.close();
  server.close();
}
process.exit(status);
