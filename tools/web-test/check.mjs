// The browser build's check: serves build/web/site on 127.0.0.1 (an ephemeral port), opens it
// in headless Chromium as a touch phone (390x844 CSS pixels, device scale factor 3) and plays as
// a player would: taps Start, taps Play, sees the board's banner come and go, plays e2-e4 by
// tapping the squares where they are drawn and waits for black's answer; turns the view with two
// fingers and resets it; pauses and resumes by touch and by the back gesture; reloads and finds
// the store and the unfinished game kept; turns the phone to landscape and taps a square there;
// quits and sees the closed card, whose tap starts the game again. Another page watches the main
// menu's rewarded ad ("Watch an ad"), closes it by its close button and plays a game to its mate;
// another shows that a bad setting in the address is named over a working game and that a lost
// WebGL context ends in a card, not a black page; another that a file renamed over another and
// then removed stays gone, and that a resigned game offers no Continue, also after a reload.
// Each step is checked on the canvas's pixels and on the console. Where things are drawn comes
// from the game itself (chess3d_probe), so the taps follow the layout; the pixels then show that
// what was tapped is really there.
// Screenshots are kept in build/web/check/ for a person to look at. Reports the time to the
// first frame and the size of the first download; asserts no times.
//
// The checks whose figures are times (the first walk's first frame and idle board, the levels'
// slices and answers, the first frame on a throttled network) run alone; the others run beside
// the rest of the walk, two at a time. Each check's duration is printed ("web-test: time: NAME S s"), to see where the time
// of a run goes.
//
// usage: node check.mjs [BUILD_DIR]   (default ../../build/web); exit code 0 when all checks pass
import { chromium } from 'playwright-core';
import { createServer } from 'node:http';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { delimiter, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serve } from './serve.mjs';
import { levelsOnThePhone, printLevelFigures } from './levels.mjs';
import { decodePng, pixel } from './png.mjs';

const HERE = fileURLToPath(new URL('.', import.meta.url));
const BUILD = resolve(process.argv[2] ?? join(HERE, '../../build/web'));
const SITE = join(BUILD, 'site');
const SHOTS = join(BUILD, 'check');
const PHONE = { width: 390, height: 844 };
const DEVICE_SCALE = 3;
const TIMEOUT_MS = 120_000;

let failures = 0;
const started = Date.now();
function check(ok, what, detail = '') {
  const at = ((Date.now() - started) / 1000).toFixed(1);
  console.log(`web-test: ${ok ? 'ok' : 'FAIL'} [${at} s] ${what}${detail ? ': ' + detail : ''}`);
  if (!ok) failures += 1;
  return ok;
}

async function timed(name, run) {
  const begun = Date.now();
  try {
    return await run();
  } finally {
    console.log(`web-test: time: ${name} ${((Date.now() - begun) / 1000).toFixed(1)} s`);
  }
}

function findOnPath(name) {
  for (const dir of (process.env.PATH ?? '').split(delimiter)) {
    const file = join(dir, name);
    if (dir && existsSync(file)) return file;
  }
  return null;
}

// --- Colours ---

const isBlueButton = ([r, g, b]) => b > 150 && b > r + 90 && g > r + 30;
const isRedButton = ([r, g, b]) => r > 80 && r > g + 40 && r > b + 40;
// The board's squares: light and dark wood, lit or in shade.
const isSquare = ([r, g, b]) => r > 60 && r > b + 25 && g > b;
// The selection's yellow tile over a square.
const isYellowTile = ([r, g, b]) => r > 180 && g > 140 && b < 110 && r - b > 110;
const rgb = (colours) => colours.map((c) => `rgb(${c})`).join(' ');

// Screenshots already read, by their bytes.
const decoded = new WeakMap();

// One browser page with the game in it, and what the test needs to talk to it.
class Game {
  constructor(page) {
    this.page = page;
    this.lines = [];
    this.waiters = [];
    page.on('console', (message) => {
      const text = message.text();
      this.lines.push(text);
      if (process.env.WEB_TEST_VERBOSE) console.log(`  console: ${text}`);
      for (const w of this.waiters) if (!w.done && text.includes(w.part)) { w.done = true; w.ok(text); }
    });
    page.on('pageerror', (error) => check(false, 'no page error', error.message));
  }

  // The first console line from the mark `since` on (a mark taken before the action that leads
  // to it, so an answer that comes quickly is not missed) containing `part`.
  waitForLine(part, { since = 0 } = {}) {
    const old = this.lines.slice(since).find((l) => l.includes(part));
    if (old) return Promise.resolve(old);
    return new Promise((ok, no) => {
      this.waiters.push({ part, ok, done: false });
      setTimeout(() => no(new Error(`no console line with "${part}" in ${TIMEOUT_MS / 1000} s`)),
                 TIMEOUT_MS).unref();
    });
  }
  mark() { return this.lines.length; }
  linesSince(mark) { return this.lines.slice(mark); }

  probe(query) {
    return this.page.evaluate((q) => {
      if (!window.Module || !Module.calledRun) return null;
      return JSON.parse(Module.ccall('chess3d_probe', 'string', ['string'], [q]));
    }, query);
  }

  // Waits until the game has stepped `count` more frames, so what changed is on the canvas.
  async frames(count = 3) {
    const start = (await this.probe('frame'))?.frames ?? 0;
    const deadline = Date.now() + TIMEOUT_MS;
    for (;;) {
      const now = await this.probe('frame');
      if (now && now.frames >= start + count) return now;
      if (Date.now() > deadline) throw new Error(`the game stepped no ${count} frames`);
      await new Promise((ok) => setTimeout(ok, 50));
    }
  }

  // A screenshot waits for the page's next frame, which a loaded machine drawing pages side by
  // side may take long to give: as long as any other wait here, not the library's 30 s.
  async screenshot(name) {
    return this.page.screenshot({ path: join(SHOTS, `${name}.png`), timeout: TIMEOUT_MS });
  }

  // RGB of CSS-pixel points of a screenshot, read here rather than in the page (whose main
  // thread, busy drawing the game, would make every reading wait for its frames).
  async colours(png, points) {
    let image = decoded.get(png);
    if (!image) decoded.set(png, image = decodePng(png));
    return points.map(([x, y]) => pixel(image, Math.round(x * this.scale), Math.round(y * this.scale)));
  }

  async ui(name) {
    const rect = await this.probe(`ui ${name}`);
    if (!rect) throw new Error(`no UI element ${name}`);
    return rect;
  }
  async square(x, y) {
    const p = await this.probe(`square ${x} ${y}`);
    if (!p) throw new Error(`square ${x},${y} is not drawn`);
    return p;
  }
  tap(point) { return this.page.touchscreen.tap(point.x, point.y); }
}

// A new touch phone (390x844 CSS pixels at device scale 3, a context of its own, so its storage
// and offline copy start empty) in `browser`, with `url` open at the welcome screen. `initScript`
// runs in the page before the page's own scripts; `beforeLoad(page)` may set the page up (say,
// its emulated screen) before it loads.
async function openPhone(browser, url, { initScript, beforeLoad } = {}) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: DEVICE_SCALE,
                                             hasTouch: true, isMobile: true });
  if (initScript) await context.addInitScript(initScript);
  const page = await context.newPage();
  if (beforeLoad) await beforeLoad(page);
  const game = new Game(page);
  game.scale = DEVICE_SCALE;
  game.responses = [];
  page.on('response', (response) => game.responses.push(response));
  await page.goto(url);
  await game.waitForLine('Loading scene 0 Welcome');
  await game.frames(2);
  return { context, game };
}

// Points inside a button beside its label, at mid-height (the glyphs must not decide the colour).
function besideLabel(rect) {
  const y = rect.y + rect.h / 2;
  return [0.06, 0.12, 0.88, 0.94].map((f) => [rect.x + rect.w * f, y]);
}
const centre = (rect) => ({ x: rect.x + rect.w / 2, y: rect.y + rect.h / 2 });

async function expectButton(game, png, name, test) {
  const rect = await game.ui(name);
  const found = await game.colours(png, besideLabel(rect));
  check(rect.visible && found.every(test), `${name} is drawn where it is`,
        `${rgb(found)} at ${rect.x.toFixed(0)},${rect.y.toFixed(0)} ${rect.w.toFixed(0)}x${rect.h.toFixed(0)}`);
  return rect;
}

// Taps the button `name` and waits for the console line `line` it leads to. A machine under heavy
// load has been seen to drop a tap on its way into the page once; a second tap is allowed and
// reported, so a button that never answers still fails.
async function tapButton(game, name, line) {
  const rect = await game.ui(name);
  const mark = game.mark();
  for (let attempt = 1; ; ++attempt) {
    const tapped = game.mark();
    await game.tap(centre(rect));
    const answer = game.waitForLine(line, { since: tapped });
    answer.catch(() => {});
    const seen = await Promise.race([answer, new Promise((ok) => setTimeout(ok, 20_000, null))]);
    if (seen || game.linesSince(mark).some((l) => l.includes(line))) {
      check(true, `a tap on ${name}`, seen ?? line);
      return mark;
    }
    await game.screenshot(`no-answer-${name}`);
    if (attempt >= 2) {
      check(false, `a tap on ${name} leads to "${line}"`);
      throw new Error(`${name} does not answer taps`);
    }
    console.log(`web-test: note: a tap on ${name} got no answer in 20 s (frame ${JSON.stringify(await game.probe('frame'))}); tapping again`);
  }
}

// e2-e4 by taps on the squares where they are drawn; black answers. The colours are read near a
// square's corner nearest the player, which its piece does not cover.
async function playFirstMove(game, shots = 'board') {
  const e2 = await game.square(3, 6), e4 = await game.square(3, 4);
  const e2Corner = await game.square(3.4, 6.4), e4Corner = await game.square(3.4, 4.4);
  let shot = await game.screenshot(shots);
  const before = await game.colours(shot, [[e2Corner.x, e2Corner.y], [e4Corner.x, e4Corner.y]]);
  check(before.every(isSquare), 'e2 and e4 are squares of the board where the game says', rgb(before));

  await game.tap(e2);
  await game.frames();
  shot = await game.screenshot(`${shots}-e2-selected`);
  const tile = await game.colours(shot, [[e2Corner.x, e2Corner.y]]);
  check(tile.every(isYellowTile), 'a tap on e2 selects the pawn (yellow tile)', rgb(tile));

  const mark = game.mark();
  await game.tap(e4);
  const answer = await game.waitForLine('[ai]', { since: mark });
  check(/to \(\d, \d\)/.test(answer), 'black answers e2-e4', answer);
  await game.frames();
  shot = await game.screenshot(`${shots}-after-e4`);
  const after = await game.colours(shot, [[e2Corner.x, e2Corner.y]]);
  check(after.every((c) => isSquare(c) && !isYellowTile(c)), 'the selection is gone after the move', rgb(after));
  check(!game.linesSince(mark).some((l) => /error/i.test(l)), 'no error on the console during the move');
}

// Two fingers turn and zoom the view, and never act on the board; Reset view brings the usual
// view back. Where a square is drawn, as the game says, shows what the view did.
async function turnTheView(game) {
  const before = await game.square(0, 0);
  const cdp = await game.page.context().newCDPSession(game.page);
  const fingers = (dx, spread) => [{ x: 150 - spread + dx, y: 420, id: 1 }, { x: 240 + spread + dx, y: 420, id: 2 }];
  const mark = game.mark();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(0, 0) });
  for (let step = 1; step <= 8; ++step) {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(step * 12, step * 4) });
    await game.frames(1);
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await game.frames();
  const turned = await game.square(0, 0);
  const moved = Math.hypot(turned.x - before.x, turned.y - before.y);
  check(moved > 20, 'two fingers turn the board', `h8 drawn ${moved.toFixed(0)} px from where it was`);
  const shot = await game.screenshot('board-turned');
  const corner = await game.square(3.4, 6.4);
  const e2 = await game.colours(shot, [[corner.x, corner.y]]);
  check(!isYellowTile(e2[0]) && !game.linesSince(mark).some((l) => l.includes('[ai]')),
        'the gesture picks no piece and plays no move', rgb(e2));

  await game.tap(centre(await game.ui('ResetViewButton')));
  await game.frames();
  const back = await game.square(0, 0);
  check(Math.hypot(back.x - before.x, back.y - before.y) < 1, 'Reset view brings the usual view back',
        `h8 at ${back.x.toFixed(0)},${back.y.toFixed(0)}, was ${before.x.toFixed(0)},${before.y.toFixed(0)}`);
}

// The page's own card over the game (closed, or an error): its id and texts, when it shows.
function pageCard(game) {
  return game.page.evaluate(() => {
    const card = document.getElementById('card');
    if (!card || card.hidden) return null;
    return { id: card.dataset.card, title: card.querySelector('h1').textContent,
             text: card.querySelector('p').textContent };
  });
}

// Resolves once the store has no unsaved change and the page has copied every write to browser
// storage, as happens within a second of play.
async function storeKept(game, key) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    const store = await game.probe(`store ${key}`);
    if (store?.saved) break;
    if (Date.now() > deadline) throw new Error('the store was never saved');
    await new Promise((ok) => setTimeout(ok, 100));
  }
  await game.page.evaluate(() => chess3dPage.whenKept());
  return game.probe(`store ${key}`);
}

// The analytics queue's lines in the page's file system (null when there is no queue file).
async function queuedEvents(game) {
  const { dir } = await game.probe('data');
  return game.page.evaluate((file) => {
    try {
      return Module.FS.readFile(file, { encoding: 'utf8' }).split('\n').filter((l) => l.trim()).length;
    } catch {
      return null;
    }
  }, `${dir}/analytics/events.ndjson`);
}

// The pause card is up (or not): its Resume button is drawn blue, or the board shows there.
async function expectPaused(game, paused, how) {
  await game.frames();
  const rect = await game.ui('ResumeButton');
  const shot = await game.screenshot(paused ? `paused-${how}` : `resumed-${how}`);
  const found = await game.colours(shot, besideLabel(rect));
  const blue = found.every(isBlueButton);
  check(rect.visible === paused && blue === paused,
        `${how} ${paused ? 'pauses the game' : 'resumes the game'}`, rgb(found));
}

// The sizes a thumb needs, at the phone's size: the near row of squares at least 44 CSS pixels
// wide and the far row at least 34, and the card buttons at least 48 tall.
async function expectThumbSizes(game, what) {
  const width = async (y) => Math.abs((await game.square(7, y)).x - (await game.square(0, y)).x);
  const near = (await width(7)) / 7, far = (await width(0)) / 7;
  check(near >= 44 && far >= 34, `${what}: squares wide enough for a thumb`,
        `near ${near.toFixed(1)} px, far ${far.toFixed(1)} px`);
}

async function expectButtonHeight(game, names) {
  for (const name of names) {
    const rect = await game.ui(name);
    check(rect.h >= 48, `${name} is at least 48 CSS px tall`, `${rect.h.toFixed(1)} px`);
  }
}

// Once the board has settled (the answer's motion over), frames go by without one being drawn:
// the picture stays as it is. Reports the mean step of those idle frames.
async function expectIdleBoardDrawsNothing(game, figures) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    const before = await game.probe('frame');
    const after = await game.frames(30);
    if (after.drawn === before.drawn) {
      figures.idleStepMs = (after.stepMs - before.stepMs) / (after.frames - before.frames);
      check(true, 'the idle board draws no frame', `${after.frames - before.frames} frames stepped, none drawn`);
      return;
    }
    if (Date.now() > deadline) {
      check(false, 'the idle board draws no frame', `${after.drawn - before.drawn} of ${after.frames - before.frames} frames drawn`);
      return;
    }
  }
}

async function tapSquareAndSeeSelection(game, x, y, what) {
  const square = await game.square(x, y);
  const corner = await game.square(x + 0.4, y + 0.4);
  await game.tap(square);
  await game.frames();
  const shot = await game.screenshot(what);
  const tile = await game.colours(shot, [[corner.x, corner.y]]);
  check(tile.every(isYellowTile), `${what}: a tap on square ${x},${y} selects its piece`, rgb(tile));
}

// --- Ads ---

// The ad layer's colours (render::adpalette): the banner's face and the full-screen ad's page.
const near = (want, by = 6) => ([r, g, b]) =>
  Math.abs(r - want[0]) <= by && Math.abs(g - want[1]) <= by && Math.abs(b - want[2]) <= by;
const isBannerFace = near([245, 245, 237]);
const isAdPage = near([10, 56, 77]);

// Waits (in frames) until `test` holds for the game's "ads" answer, and returns that answer.
async function waitForAds(game, test, what) {
  const deadline = Date.now() + TIMEOUT_MS;
  for (;;) {
    const ads = await game.probe('ads');
    if (ads && test(ads)) return ads;
    if (Date.now() > deadline) throw new Error(`the ads never showed ${what}: ${JSON.stringify(ads)}`);
    await game.frames(1);
  }
}

// The main menu's "Watch an ad": the rewarded ad covers the page and the buttons under it,
// counts down, and a tap on its close button, once it shows, closes it.
async function watchAnAd(game) {
  await game.waitForLine('Rewarded interstitial ad loaded with response');
  await game.frames();
  const play = await game.ui('PlayButton');
  const menu = await game.colours(await game.screenshot('main-menu-ads'), besideLabel(play));
  await tapButton(game, 'RewardButton', 'Rewarded ad full screen content opened.');
  let ads = await waitForAds(game, (a) => a.fullscreen, 'a full-screen ad');
  let shot = await game.screenshot('ad-rewarded');
  const { card, close } = ads.fullscreen;
  const page = await game.colours(shot, [[card.x / 2, card.y + card.h / 2], [card.x / 2, card.y + card.h],
                                         [card.x + card.w + (PHONE.width - card.x - card.w) / 2, card.y + card.h / 2]]);
  check(ads.fullscreen.format === 'Rewarded' && page.every(isAdPage),
        'the rewarded ad covers the screen', `${ads.fullscreen.format}, ${rgb(page)}`);
  const under = await game.colours(shot, besideLabel(play));
  const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
  check(under.every((c, i) => distance(c, menu[i]) > 40), 'the ad hides the menu\'s buttons',
        `${rgb(under)} where the Play button showed ${rgb(menu)}`);

  ads = await waitForAds(game, (a) => a.fullscreen?.closable, 'a closable ad');
  const mark = game.mark();
  await game.tap(centre(ads.fullscreen.close));
  const closed = await game.waitForLine('Rewarded ad full screen content closed.', { seen: false });
  check(true, 'a tap on the close button closes the ad', closed);
  await game.frames();
  shot = await game.screenshot('ad-closed');
  await expectButton(game, shot, 'PlayButton', isBlueButton);
  check(!game.linesSince(mark).some((l) => l.includes('Loading scene 2')), 'the tap on the ad starts no game');
}

// The board's banner: a light rectangle at the top-right corner, marked Ad, clear of the squares.
async function expectBanner(game) {
  const ads = await waitForAds(game, (a) => a.banner, 'a banner');
  const shot = await game.screenshot('board-banner');
  const b = ads.banner;
  const face = await game.colours(shot, [[b.x + b.w * 0.8, b.y + b.h * 0.3], [b.x + b.w * 0.95, b.y + b.h * 0.7]]);
  check(Math.abs(b.x + b.w - PHONE.width) < 1 && b.y < 1 && face.every(isBannerFace),
        'the banner shows at the top-right corner',
        `${rgb(face)} at ${b.x.toFixed(0)},${b.y.toFixed(0)} ${b.w.toFixed(0)}x${b.h.toFixed(0)}`);
  const still = await game.probe('ads');
  if (!still?.banner) console.log('web-test: note: the banner went while the screenshot was taken');
  return b;
}

// 4 seconds of game time after the board began, the banner has gone from its corner.
async function expectBannerGone(game, b) {
  await waitForAds(game, (a) => !a.banner, 'the banner gone');
  await game.frames();
  const shot = await game.screenshot('board-banner-gone');
  const face = await game.colours(shot, [[b.x + b.w * 0.8, b.y + b.h * 0.3], [b.x + b.w * 0.95, b.y + b.h * 0.7]]);
  check(!face.some(isBannerFace), 'the banner goes 4 seconds after the board begins', rgb(face));
}

// --- Taps on pieces and drags ---

// A tap on the top of a piece, where it is drawn over the squares behind it, picks that piece:
// the a1 rook by its crenellations and the e1 king by its cross. A tap on its square drops it.
async function tapPieceTops(game) {
  for (const [x, y, what] of [[7, 7, 'the a1 rook'], [3, 7, 'the e1 king']]) {
    const top = await game.probe(`top ${x} ${y}`);
    const point = await game.probe(`square ${x} ${y} ${top.h * 0.9}`);
    await game.tap(point);
    await game.frames();
    await game.screenshot(`tap-top-${x}-${y}`);
    const picked = await game.probe('selected');
    check(picked === `${x},${y}`, `a tap on the top of ${what} picks it`,
          `${picked} after a tap at ${point.x.toFixed(0)},${point.y.toFixed(0)} (${top.h.toFixed(2)} above the board)`);
    await game.tap(await game.square(x, y)); // its own square: dropped (its top may lie over a target)
    await game.frames();
  }
}

// A finger on the d2 pawn, held and moved to d4: the pawn follows, lifted, and plays there when
// the finger lifts; black answers.
async function dragAPawn(game) {
  const cdp = await game.page.context().newCDPSession(game.page);
  const d2 = await game.square(4, 6), d4 = await game.square(4, 4);
  const touch = (type, p) => cdp.send('Input.dispatchTouchEvent',
    { type, touchPoints: p ? [{ x: p.x, y: p.y, id: 7 }] : [] });
  await touch('touchStart', d2);
  await game.frames(12); // held: the touch becomes a press
  for (let step = 1; step <= 8; ++step) {
    await touch('touchMove', { x: d2.x + (d4.x - d2.x) * step / 8, y: d2.y + (d4.y - d2.y) * step / 8 });
    await game.frames(1);
  }
  await game.frames();
  await game.screenshot('drag-in-flight');
  const held = await game.probe('selected');
  check(held === '4,6', 'a finger on the d2 pawn picks it and drags it', held);
  const mark = game.mark();
  await touch('touchEnd');
  const answer = await game.waitForLine('[ai]', { since: mark });
  check(/to \(\d, \d\)/.test(answer), 'the pawn let go on d4 plays d2-d4 and black answers', answer);
  await game.frames(30);
  await game.screenshot('drag-played');
  check(await game.probe('selected') === 'none', 'nothing is selected after the drop');
}

// --- Sound on a phone ---

// With the autoplay policy of phone browsers (a gesture first), the sound's context waits until
// the player's first tap, and runs from then on. Headless Chromium lets Web Audio run even under
// that policy, so the page's contexts are also made to begin suspended, as a phone's do: only
// the game's own resume can then start them.
async function soundStartsWithATap(url, executablePath, args) {
  const browser = await chromium.launch({ executablePath, headless: true,
                                          args: [...args, '--autoplay-policy=user-gesture-required'] });
  try {
    const { game } = await openPhone(browser, url, { initScript: () => {
      const Real = window.AudioContext;
      window.AudioContext = class extends Real {
        constructor(...options) { super(...options); this.suspend(); }
      };
    } });
    const before = await game.probe('audio');
    check(before?.state === 'suspended', 'before a gesture the sound waits', JSON.stringify(before));
    await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
    const deadline = Date.now() + 10_000;
    let after = await game.probe('audio');
    while (after?.state !== 'running' && Date.now() < deadline) {
      await game.frames(1);
      after = await game.probe('audio');
    }
    check(after?.state === 'running', 'after one tap the sound runs', JSON.stringify(after));
    check(after?.started >= 1, 'the tap on Start plays the button\'s sound', JSON.stringify(after));
  } finally {
    await browser.close();
  }
}

// --- Questions before something is lost ---

// The question `name` is up: its opaque card over the screen with both answers drawn, the one
// that loses something red, Cancel blue; a tap on Cancel closes it.
async function expectQuestion(game, name, shotName) {
  await game.frames();
  const shot = await game.screenshot(shotName);
  await expectButton(game, shot, `${name}ConfirmButton`, isRedButton);
  await expectButton(game, shot, `${name}CancelButton`, isBlueButton);
  const card = await game.ui(`${name}QuestionCard`);
  const inside = await game.colours(shot, [[card.x + 6, card.y + card.h / 2], [card.x + card.w - 6, card.y + card.h / 2]]);
  check(inside.every(([r, g, b]) => r < 30 && g < 30 && b < 40), `the ${name} question's card is opaque`, rgb(inside));
}

// On the main menu with a game kept: Play asks first, Cancel keeps the menu and the game.
async function askBeforeNewGame(game) {
  const mark = game.mark();
  await game.tap(centre(await game.ui('PlayButton')));
  await expectQuestion(game, 'Play', 'question-new-game');
  check(!game.linesSince(mark).some((l) => l.includes('Loading scene 2')), 'Play over a kept game starts nothing before the answer');
  await game.tap(centre(await game.ui('PlayCancelButton')));
  await game.frames();
  const shot = await game.screenshot('question-new-game-cancelled');
  await expectButton(game, shot, 'ContinueButton', isBlueButton);
  check(!(await game.ui('PlayQuestionPanel')).visible, 'Cancel closes the question');
}

// On the pause card: Resign asks first; Cancel goes back to the card, and the answer ends the
// game with the status line saying so.
async function askBeforeResigning(game) {
  await game.page.evaluate(() => history.back());
  await expectPaused(game, true, 'the back gesture before resigning');
  let mark = game.mark();
  await game.tap(centre(await game.ui('ResignButton')));
  await expectQuestion(game, 'Resign', 'question-resign');
  await game.tap(centre(await game.ui('ResignCancelButton')));
  await expectPaused(game, true, 'Cancel on the resign question');
  check(!game.linesSince(mark).some((l) => l.includes('White resigns')), 'nothing is given up before the answer');
  await game.tap(centre(await game.ui('ResignButton')));
  await game.frames();
  mark = game.mark();
  await tapButton(game, 'ResignConfirmButton', 'White resigns');
  await game.frames();
  await game.screenshot('resigned-status');
  const status = await game.probe('status');
  check(status?.text === 'White resigned · Black wins', 'the status line says who resigned', JSON.stringify(status));
}

// --- Offline, installable, new versions ---

// Resolves once the page's service worker has the whole build cached and is active; the name of
// its cache.
async function offlineCopyReady(game) {
  return game.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    for (let i = 0; i < 600 && registration.active?.state !== 'activated'; ++i)
      await new Promise((ok) => setTimeout(ok, 100));
    return (await caches.keys()).filter((name) => name.startsWith('chess3d-'));
  });
}

// Reloads and waits for the welcome screen; what the page's files came from.
async function reloadGame(game) {
  const mark = game.mark();
  const first = game.responses.length;
  await game.page.reload();
  await game.waitForLine('Loading scene 0 Welcome', { since: mark });
  await game.frames(2);
  const files = game.responses.slice(first).filter((r) => new URL(r.url()).origin === new URL(game.page.url()).origin);
  return files.map((r) => ({ path: new URL(r.url()).pathname, worker: r.fromServiceWorker(), status: r.status() }));
}

// One visit keeps the site: a second visit costs a few hundred bytes, and with the network off
// the game starts again at the same address and plays a move. The manifest makes it an app the
// browser may install.
async function offlineVisit(browser, figures) {
  // A server of its own, so that what it sends is this page's alone while other checks run.
  const served = [];
  const server = await serve(SITE, 0, (path, bytes, status) => served.push([path, bytes, status]));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const { context, game } = await openPhone(browser, url);
  try {
    await offlineVisitIn(context, game, served, figures);
  } finally {
    await context.close();
    server.close();
  }
}

async function offlineVisitIn(context, game, served, figures) {
  const caches = await offlineCopyReady(game);
  check(caches.length === 1, 'one visit keeps the site in one cache of its build', caches.join(' '));

  const before = served.length;
  const again = await reloadGame(game);
  const sent = served.slice(before);
  figures.secondVisit = sent.reduce((sum, [, bytes]) => sum + bytes, 0);
  check(figures.secondVisit <= 5 * 1024, 'a second visit transfers at most 5 KB',
        `${figures.secondVisit} bytes: ${sent.map(([p, b, st]) => `${p} ${st} ${b} B`).join(', ')}`);
  const fromNetwork = again.filter((f) => !f.worker).map((f) => f.path);
  check(again.length >= 4 && fromNetwork.length === 0, 'the second visit takes every file from the service worker',
        fromNetwork.join(' ') || `${again.length} files`);

  await manifestIsInstallable(game);

  await context.setOffline(true);
  const offline = await reloadGame(game);
  check(offline.length >= 4 && offline.every((f) => f.worker && f.status === 200),
        'with the network off the page starts from the offline copy',
        offline.map((f) => `${f.path} ${f.status}`).join(', '));
  await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.frames();
  await tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  await playFirstMove(game, 'offline-board');
  await game.frames(150);
  consoleIsQuiet(game);
  figures.persisted = await game.page.evaluate(() => chess3dPage.persisted());
}

// In play the console shows what happened, not a line every few seconds, and no empty lines.
function consoleIsQuiet(game) {
  const empty = game.lines.filter((l) => l.trim() === '').length;
  const timing = game.lines.filter((l) => l.includes('mean step')).length;
  check(empty === 0 && timing === 0, 'the console stays quiet in play',
        `${game.lines.length} lines, ${empty} empty, ${timing} "mean step"`);
}

// The manifest as the browser reads it: every field an installable app needs, and no reason
// the browser gives for not offering the install.
async function manifestIsInstallable(game) {
  const cdp = await game.page.context().newCDPSession(game.page);
  const { url, errors, data } = await cdp.send('Page.getAppManifest');
  let manifest = {};
  try {
    manifest = JSON.parse(data ?? '{}');
  } catch (error) {
    check(false, 'the manifest is JSON', error.message);
  }
  check(errors.length === 0, 'the browser reads the manifest without errors', `${url} ${JSON.stringify(errors)}`);
  const missing = ['id', 'name', 'short_name', 'start_url', 'scope', 'display', 'orientation',
                   'theme_color', 'background_color'].filter((field) => !manifest[field]);
  check(missing.length === 0 && ['standalone', 'fullscreen'].includes(manifest.display),
        'the manifest names the app, its address, its display and its colours',
        missing.length ? `missing ${missing.join(' ')}` : `${manifest.display}, ${manifest.orientation}`);
  const icons = manifest.icons ?? [];
  const has = (size, purpose) => icons.some((i) => i.sizes === size && (i.purpose ?? 'any').split(' ').includes(purpose));
  check(has('192x192', 'any') && has('512x512', 'any') && (has('192x192', 'maskable') || has('512x512', 'maskable')),
        'the manifest has icons of 192 and 512 pixels and a maskable one', JSON.stringify(icons));
  const sized = [];
  for (const icon of icons) {
    const response = await game.page.request.get(new URL(icon.src, url).href);
    const png = await response.body();
    const width = png.length > 24 ? png.readUInt32BE(16) : 0, height = png.length > 24 ? png.readUInt32BE(20) : 0;
    if (`${width}x${height}` !== icon.sizes) sized.push(`${icon.src} is ${width}x${height}, not ${icon.sizes}`);
  }
  check(sized.length === 0, 'each icon is the size the manifest says', sized.join('; '));
  // A test's browser context is a private one, which is no fault of the site.
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  const against = installabilityErrors.filter((e) => e.errorId !== 'in-incognito');
  check(against.length === 0, 'the browser finds nothing against installing the app',
        JSON.stringify(installabilityErrors));
  await cdp.detach();
}

// A site folder of the test's own, to publish new builds into: the build's files, and a copy of
// the worker written again for what the folder then holds.
function publishedCopy() {
  const dir = join(BUILD, 'check-site');
  rmSync(dir, { recursive: true, force: true });
  cpSync(SITE, dir, { recursive: true });
  return dir;
}
function publishNewBuild(dir, mark) {
  appendFileSync(join(dir, 'index.html'), `<!-- ${mark} -->\n`);
  execFileSync('python3', [join(HERE, '../../src/app/web/make-worker.py'), dir, join(HERE, '../../src/app/web/sw.js')]);
  return JSON.parse(/const BUILD = (".*?");/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1]);
}

const updateOffer = (game) => game.page.evaluate(() => {
  const bar = document.getElementById('update');
  return bar && !bar.hidden ? bar.textContent : null;
});

// Asks the browser to look for a new worker now (it does on every visit anyway) and waits until
// that worker is installed and waiting, or gone (its build refused). Whether one waits.
function lookForNewVersion(game) {
  return game.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    try {
      await registration.update();
    } catch {
      // a worker that fails to install ends up redundant below
    }
    for (let i = 0; i < 600; ++i) {
      if (registration.waiting) return true;
      const installing = registration.installing;
      if (!installing) return false;
      await new Promise((ok) => setTimeout(ok, 100));
    }
    return !!registration.waiting;
  });
}

// New builds: one caught half-published (a file that is not the one its worker lists) is not
// taken and the old build goes on serving, offline too; a whole one is offered at a break in play,
// never on the board, and a reload then runs it entirely, with the old build's cache gone.
async function newVersions(browser) {
  const dir = publishedCopy();
  const server = await serve(dir, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const { context, game } = await openPhone(browser, url);
  try {
    const [oldCache] = await offlineCopyReady(game);

    // Half-published: the new worker lists an index.html the server does not have.
    const half = publishNewBuild(dir, 'half-published');
    writeFileSync(join(dir, 'index.html'), readFileSync(join(SITE, 'index.html')));
    const halfWaits = await lookForNewVersion(game);
    const keys = await game.page.evaluate(() => caches.keys());
    check(!halfWaits && !(await updateOffer(game)) && keys.includes(oldCache),
          'a build caught half-published is not taken; the old one stays',
          `build ${half}: ${halfWaits ? 'waiting' : 'refused'}, caches ${keys.join(' ')}`);
    await context.setOffline(true);
    const offline = await reloadGame(game);
    check(offline.every((f) => f.worker && f.status === 200), 'the old build still starts offline',
          offline.map((f) => `${f.path} ${f.status}`).join(', '));
    await context.setOffline(false);

    // Whole: not offered on the board.
    await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
    await game.frames();
    await tapButton(game, 'PlayButton', 'Loading scene 2 Board');
    await game.frames();
    const whole = publishNewBuild(dir, 'next build');
    const waits = await lookForNewVersion(game);
    await game.frames(10);
    await game.screenshot('update-not-on-board');
    check(waits && !(await updateOffer(game)), 'a new version waits while the board is up, not offered mid-game',
          `build ${whole} ${waits ? 'waiting' : 'not installed'}`);

    // At the welcome screen of the next start it is offered; Reload runs it.
    await game.page.evaluate(() => history.back());
    await expectPaused(game, true, 'the back gesture before quitting');
    await tapButton(game, 'PauseQuitButton', 'web: closed');
    const mark = game.mark();
    await game.tap({ x: PHONE.width / 2, y: PHONE.height / 2 });
    await game.waitForLine('Loading scene 0 Welcome', { since: mark });
    await game.frames(3);
    const offer = await updateOffer(game);
    await game.screenshot('update-offered');
    check(offer === 'A new version is ready — Reload', 'at a break in play the page offers the new version', offer ?? 'no offer');
    const button = await game.page.evaluate(() => {
      const r = document.querySelector('#update button').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    });
    check(button.h >= 44, 'the Reload button fits a thumb', `${button.h.toFixed(0)} px tall`);
    const first = game.responses.length;
    const reloaded = game.mark();
    await game.tap(centre(button));
    await game.waitForLine('Loading scene 0 Welcome', { since: reloaded });
    await game.frames(2);
    const files = game.responses.slice(first).filter((r) => r.url().startsWith(url));
    const page = files.find((r) => new URL(r.url()).pathname === '/');
    const html = page ? await page.text() : '';
    const cachesNow = await game.page.evaluate(() => caches.keys());
    check(html.includes('next build') && files.length >= 4 && files.every((r) => r.fromServiceWorker()),
          'Reload runs the new build, every file from its cache',
          files.map((r) => `${new URL(r.url()).pathname}${r.fromServiceWorker() ? '' : ' (network)'}`).join(', '));
    check(cachesNow.length === 1 && cachesNow[0] === `chess3d-${whole}`, 'the old build\'s cache is gone',
          cachesNow.join(' '));
  } finally {
    await context.close();
    server.close();
  }
}

// A collector of analytics events on 127.0.0.1 for the page to post to (another origin, so it
// answers CORS); it counts the batches it took.
async function testCollector() {
  const taken = [];
  const cors = { 'Access-Control-Allow-Origin': '*', 'Access-Control-Allow-Methods': 'POST',
                 'Access-Control-Allow-Headers': 'Content-Type, Authorization, X-Game-Key' };
  const server = createServer((request, response) => {
    if (request.method === 'OPTIONS') return response.writeHead(204, cors).end();
    let body = '';
    request.on('data', (chunk) => { body += chunk; });
    request.on('end', () => {
      taken.push({ at: Date.now(), bytes: body.length });
      response.writeHead(200, { ...cors, 'Content-Type': 'application/json' }).end('{}');
    });
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, taken, url: `http://127.0.0.1:${server.address().port}/events` };
}

// Events queued while the phone is offline wait, and go out as soon as the network is back: not
// after the sender's retry wait, which a long outage has stretched.
async function analyticsWaitOffline(browser, url) {
  const collector = await testCollector();
  const address = `${url}?analytics_endpoint=${encodeURIComponent(collector.url)}` +
                  '&analytics_secret=web-test-secret&analytics_game_key=web-test';
  const { context, game } = await openPhone(browser, address);
  try {
    const deadline = Date.now() + TIMEOUT_MS;
    while (collector.taken.length === 0 && Date.now() < deadline) await game.frames(5);
    check(collector.taken.length > 0, 'online, the page posts its analytics events', `${collector.taken.length} batches`);

    await context.setOffline(true);
    const before = collector.taken.length;
    await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
    // Offline until the sender waits 16 s between tries; the network comes back just after.
    const failing = game.mark();
    const outageBegan = Date.now(), framesBefore = (await game.probe('frame')).frames;
    const outage = outageBegan + TIMEOUT_MS;
    let wait = 0;
    while (wait < 16 && Date.now() < outage) {
      await game.frames(5);
      const last = game.linesSince(failing).filter((l) => l.includes('they stay queued')).pop();
      wait = Number(/next try in (\d+(?:\.\d+)?) s/.exec(last ?? '')?.[1] ?? 0);
    }
    const failures = game.linesSince(failing).filter((l) => l.includes('they stay queued')).length;
    check(collector.taken.length === before && wait >= 16, 'offline, the events wait in the queue',
          `${collector.taken.length - before} batches taken, ${failures} failed tries, next in ${wait} s`);

    // Soon is within 5 s, or three of the page's frames where a loaded machine draws them slower
    // (the sender's next try would come 16 s on).
    const frameMs = (Date.now() - outageBegan) / Math.max(1, (await game.probe('frame')).frames - framesBefore);
    const within = Math.max(5_000, 3 * frameMs);
    const back = Date.now();
    await context.setOffline(false);
    const soon = back + within;
    while (collector.taken.length === before && Date.now() < soon) await game.frames(2);
    check(collector.taken.length > before, 'the queued events go as soon as the network is back',
          collector.taken.length > before ? `after ${collector.taken[before].at - back} ms (frames of ${frameMs.toFixed(0)} ms)`
            : `nothing in ${(within / 1000).toFixed(1)} s`);
  } finally {
    await context.close();
    collector.server.close();
  }
}

// The first visit on "fast 3G" as Chromium's throttling plays it (1.6 Mb/s down, 750 kb/s up,
// 150 ms round trip): the time from the start of the page's loading to the game's first frame.
async function throttledFirstFrame(browser, url) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: DEVICE_SCALE,
                                             hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', {
    offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
  await page.goto(url);
  await page.waitForFunction(() => window.chess3dFirstFrameMs != null, null, { timeout: TIMEOUT_MS });
  const ms = await page.evaluate(() => window.chess3dFirstFrameMs);
  await context.close();
  return ms;
}

// --- Safe areas ---

// A phone with a notch and rounded corners (Chromium told the insets the page reads with
// env(safe-area-inset-*)): the pause button, the status line, the banner and the full-screen ad's
// close button stay inside them, upright and turned.
async function safeAreas(browser, url) {
  let cdp;
  const setInsets = (top, right, bottom, left) => cdp.send('Emulation.setSafeAreaInsetsOverride', {
    insets: { top, topMax: top, right, rightMax: right, bottom, bottomMax: bottom, left, leftMax: left } });
  // Where the ad's close button is drawn is the point here, not how soon the ad comes or how long
  // it counts down: it loads in a frame and may be closed after 0.3 s.
  const { context, game } = await openPhone(browser, `${url}?ads_latency=1&ads_closable_after=0.3`, {
    beforeLoad: async (page) => {
      cdp = await page.context().newCDPSession(page);
      await setInsets(47, 0, 34, 0);
    } });
  const { page } = game;
  const inside = (what, rect, [top, right, bottom, left], size) => {
    const ok = rect && rect.x >= left - 0.5 && rect.y >= top - 0.5 && rect.x + rect.w <= size.width - right + 0.5
      && rect.y + rect.h <= size.height - bottom + 0.5;
    check(ok, `${what} is inside the safe area`,
          rect ? `${rect.x.toFixed(0)},${rect.y.toFixed(0)} ${rect.w.toFixed(0)}x${rect.h.toFixed(0)} in insets ${top} ${right} ${bottom} ${left}` : 'not there');
  };
  const read = await page.evaluate(() => chess3dPage.safeInsets());
  check(read.join(' ') === '47 0 34 0', 'the page reads the phone\'s safe area', read.join(' '));

  await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.waitForLine('Rewarded interstitial ad loaded with response');
  await game.frames();
  await tapButton(game, 'RewardButton', 'Rewarded ad full screen content opened.');
  const ads = await waitForAds(game, (a) => a.fullscreen, 'a full-screen ad');
  await game.screenshot('notch-ad');
  inside('the full-screen ad\'s close button', ads.fullscreen.close, [47, 0, 34, 0], PHONE);
  const closable = await waitForAds(game, (a) => a.fullscreen?.closable, 'a closable ad');
  await game.tap(centre(closable.fullscreen.close));
  await game.waitForLine('Rewarded ad full screen content closed.');
  await game.frames();

  await tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  const banner = await waitForAds(game, (a) => a.banner, 'a banner');
  await game.screenshot('notch-board');
  inside('the pause button', await game.ui('PauseButton'), [47, 0, 34, 0], PHONE);
  inside('the status line', await game.ui('StatusLine'), [47, 0, 34, 0], PHONE);
  inside('the banner', banner.banner, [47, 0, 34, 0], PHONE);

  // Turned, the notch is on a side.
  const turned = { width: PHONE.height, height: PHONE.width };
  await setInsets(0, 47, 21, 47);
  await page.setViewportSize(turned);
  await game.frames(4);
  await game.screenshot('notch-landscape');
  inside('turned, the pause button', await game.ui('PauseButton'), [0, 47, 21, 47], turned);
  inside('turned, the status line', await game.ui('StatusLine'), [0, 47, 21, 47], turned);
  await tapSquareAndSeeSelection(game, 4, 6, 'notch-landscape-tap');
  await context.close();
}

const LAUNCH_ARGS = ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
                     '--disable-background-networking', '--disable-component-update', '--disable-sync'];

// The phone: a whole visit, a reload, landscape, and quitting.
async function playAsPhone(browser, url, figures) {
  // What the page's loading word says as the game draws its first frame ('' when hidden): it
  // must not lie over the welcome screen.
  const { context, game } = await openPhone(browser, url, { initScript: () => {
    let ms;
    Object.defineProperty(window, 'chess3dFirstFrameMs', {
      configurable: true,
      get: () => ms,
      set: (value) => {
        ms = value;
        const word = document.getElementById('status');
        window.statusAtFirstFrame = !word || word.hidden ? '' : word.textContent;
      },
    });
  } });
  figures.firstFrame = await game.page.evaluate(() => window.chess3dFirstFrameMs ?? null);
  const word = await game.page.evaluate(() => window.statusAtFirstFrame ?? null);
  check(word === '', 'no loading word over the first frame', `shown: ${JSON.stringify(word)}`);
  let shot = await game.screenshot('welcome');
  await expectButton(game, shot, 'StartButton', isBlueButton);
  await expectButtonHeight(game, ['StartButton']);

  // Without a quality in the address, the first drawn frames choose it (the menus' turning board
  // draws every frame).
  const quality = await game.waitForLine('web: quality');
  check(/^\[engine\] web: quality (low|high) \(drawn frames take [0-9.]+ ms\)$/.test(quality),
        'the first drawn frames choose the quality', quality);

  let mark = await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.frames();
  shot = await game.screenshot('main-menu');
  await expectButton(game, shot, 'PlayButton', isBlueButton);
  await expectButton(game, shot, 'QuitButton', isRedButton);
  check(!game.linesSince(mark).some((l) => l.includes('Loading scene 2')), 'one tap on Start loads one scene');

  await tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  const banner = await expectBanner(game);
  await expectThumbSizes(game, 'portrait 390x844');
  await expectButtonHeight(game, ['PauseButton']);
  await playFirstMove(game);
  await expectBannerGone(game, banner);
  await expectIdleBoardDrawsNothing(game, figures);
  // The walk's timed figures are taken: other checks may run beside the rest of it.
  figures.timedPartDone?.();
  await turnTheView(game);
  await tapPieceTops(game);
  await dragAPawn(game);

  // Pausing by touch: the pause button, then Resume on the card; the back gesture, then the
  // pause button again.
  await game.tap(centre(await game.ui('PauseButton')));
  await expectPaused(game, true, 'PauseButton');
  await expectButtonHeight(game, ['ResumeButton', 'PauseQuitButton']);
  await game.tap(centre(await game.ui('ResumeButton')));
  await expectPaused(game, false, 'Resume');
  await game.page.evaluate(() => history.back());
  await expectPaused(game, true, 'the back gesture');
  await game.tap(centre(await game.ui('PauseButton')));
  await expectPaused(game, false, 'PauseButton');

  // What the game keeps: "FirstTime" counted this board, and the unfinished game.
  const kept = await storeKept(game, 'FirstTime');
  check(kept?.value >= 1, 'the store counts the board in "FirstTime"', JSON.stringify(kept));
  // Hiding the page writes the analytics queue, as a phone's browser does before it may close.
  await game.page.evaluate(() => { Module.ccall('chess3d_hidden', null, [], []); return chess3dPage.whenKept(); });
  const queued = await queuedEvents(game);
  figures.firstVisitRequests = figures.served.length;
  mark = game.mark();
  await game.page.reload();
  await game.waitForLine('Loading scene 0 Welcome', { since: mark });
  await game.frames(2);
  const reloaded = await game.probe('store FirstTime');
  check(reloaded?.value === kept?.value, 'after a reload "FirstTime" is kept',
        `${JSON.stringify(reloaded)} (before: ${JSON.stringify(kept)})`);
  const requeued = await queuedEvents(game);
  check(queued > 0 && requeued >= queued, 'after a reload the analytics queue is kept',
        `${requeued} events queued (before: ${queued})`);
  await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.frames();
  shot = await game.screenshot('main-menu-after-reload');
  await expectButton(game, shot, 'ContinueButton', isBlueButton);
  await askBeforeNewGame(game);
  await tapButton(game, 'ContinueButton', 'Loading scene 2 Board');
  await game.frames();

  // Landscape: the same board, turned with the phone, answers a tap.
  await game.page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await game.frames(4);
  await tapSquareAndSeeSelection(game, 6, 6, 'landscape');
  await expectButtonHeight(game, ['PauseButton']);
  // A small phone and a laptop's window, for a person to look at; the pause button still fits a
  // thumb.
  for (const size of [{ width: 360, height: 640 }, { width: 1280, height: 720 }]) {
    await game.page.setViewportSize(size);
    await game.frames(4);
    await game.screenshot(`board-${size.width}x${size.height}`);
    await expectButtonHeight(game, ['PauseButton']);
  }
  await game.page.setViewportSize(PHONE);
  await game.frames(4);
  await askBeforeResigning(game);

  // Quitting from the pause card: the page says the game has closed; a tap starts it again.
  await game.page.evaluate(() => history.back());
  await expectPaused(game, true, 'the back gesture in the continued game');
  mark = game.mark();
  const copies = await game.page.evaluate(() => chess3dPage.storageCopies());
  await tapButton(game, 'PauseQuitButton', 'web: closed');
  const card = await pageCard(game);
  check(card?.id === 'closed' && /chess3d has closed/.test(card.title), 'a quit shows the closed card',
        JSON.stringify(card));
  shot = await game.screenshot('closed');
  const middle = await game.colours(shot, [[PHONE.width / 2, 40], [PHONE.width / 2, PHONE.height - 40]]);
  check(middle.every(([r, g, b]) => r < 40 && g < 40 && b < 45), 'the closed card covers the page', rgb(middle));
  check(await game.page.evaluate((before) => chess3dPage.storageCopies() > before, copies),
        'the quit wrote its files to browser storage');
  mark = game.mark();
  await game.tap({ x: PHONE.width / 2, y: PHONE.height / 2 });
  await game.waitForLine('Loading scene 0 Welcome', { since: mark });
  check(true, 'a tap on the closed card starts the game again at the welcome screen');
  await context.close();
}

// On the way, the main menu's rewarded ad, watched and closed. Then a game to its end on the
// phone: a move in flight, black's forced answer, the mate with its tiles, and the game-over card
// folded to a tab that leaves every square in view.
async function mateOnThePhone(browser, url) {
  // The ad loads in a frame and may be closed after a second: what the check looks at is where it
  // is drawn and what its close button does, and every frame of the menu costs a loaded machine.
  const { context, game } = await openPhone(browser, `${url}?ads_latency=1&ads_closable_after=1`);
  await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.frames();
  await watchAnAd(game);
  await tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  // White: king g6, rook a1; black: king h8, whose only answer to Ra2 is Kg8; then Ra8 mates.
  const set = await game.probe('fen 7k/8/6K1/8/8/8/8/R7 w - - 0 1');
  check(set?.ok === true, 'the page sets up a position', JSON.stringify(set));
  await game.frames();
  await game.tap(await game.square(7, 7));
  await game.frames(2);
  const mark = game.mark();
  await game.tap(await game.square(7, 6));
  await game.screenshot('phone-move-in-flight');
  const answer = await game.waitForLine('[ai]'); // the page's first: this is a page of its own
  check(answer.includes('King to (1, 0)') && game.linesSince(mark).includes(answer),
        'black answers Ra2 with its one move, Kg8', answer);
  await game.frames(30);
  await game.tap(await game.square(7, 6));
  await game.frames(2);
  await game.tap(await game.square(7, 0));
  await game.frames(4);
  await game.screenshot('phone-mate-card');
  await game.tap(centre(await game.ui('FoldButton')));
  await game.frames(3);
  const tab = await game.ui('UnfoldButton');
  const shot = await game.screenshot('phone-mate-folded');
  const tabColour = await game.colours(shot, [0.04, 0.96].map((f) => [tab.x + tab.w * f, tab.y + tab.h / 2]));
  check(tab.visible && tabColour.every(isBlueButton), 'the card folds to its tab', rgb(tabColour));
  const under = [];
  for (let x = 0; x < 8; ++x)
    for (let y = 0; y < 8; ++y) {
      const p = await game.square(x, y);
      if (p.x >= tab.x && p.x < tab.x + tab.w && p.y >= tab.y && p.y < tab.y + tab.h) under.push(`${x},${y}`);
    }
  check(under.length === 0, 'no square lies under the tab', under.join(' '));
  await context.close();
}

// The page's file layer: a file renamed over another, then removed, is gone (in the kept folder
// and outside it), not the replaced file back.
async function replacedFilesStayReplaced(game) {
  const { dir } = await game.probe('data');
  const found = await game.page.evaluate((folders) => folders.map((folder) => {
    const FS = Module.FS;
    FS.mkdirTree(folder);
    FS.writeFile(`${folder}/f`, 'first');
    FS.writeFile(`${folder}/f.tmp`, 'second');
    FS.rename(`${folder}/f.tmp`, `${folder}/f`);
    const renamed = FS.readFile(`${folder}/f`, { encoding: 'utf8' });
    FS.unlink(`${folder}/f`);
    let left;
    try {
      left = FS.readFile(`${folder}/f`, { encoding: 'utf8' });
    } catch {
      left = null;
    }
    FS.rmdir(folder);
    return { folder, renamed, left };
  }), [`${dir}/fs-check`, '/tmp/fs-check']);
  for (const { folder, renamed, left } of found)
    check(renamed === 'second' && left === null, `in ${folder} a replaced and removed file stays gone`,
          `read "${renamed}" after the rename, ${left === null ? 'nothing' : `"${left}"`} after the unlink`);
}

// A resigned game stays resigned: Play, e2-e4, pause, Resign, Main Menu; the main menu offers no
// Continue, neither at once nor after a reload.
async function resignedGameStaysResigned(browser, url) {
  const { context, game } = await openPhone(browser, url);
  await replacedFilesStayReplaced(game);
  const toMainMenu = async (what) => {
    await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
    await game.frames();
    const shot = await game.screenshot(`main-menu-${what}`);
    await expectButton(game, shot, 'PlayButton', isBlueButton);
    check(await game.probe('ui ContinueButton') === null, `${what}: the main menu offers no Continue`);
  };
  await tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.frames();
  await tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  await playFirstMove(game);
  const { dir } = await game.probe('data');
  const saved = () => game.page.evaluate((file) => Module.FS.analyzePath(file).exists, `${dir}/game.txt`);
  check(await saved(), 'the unfinished game is saved after e2-e4');
  await game.tap(centre(await game.ui('PauseButton')));
  await expectPaused(game, true, 'PauseButton before resigning');
  await game.tap(centre(await game.ui('ResignButton')));
  await game.frames();
  await game.tap(centre(await game.ui('ResignConfirmButton')));
  await game.frames(4);
  await game.screenshot('resigned');
  await tapButton(game, 'MainMenuButton', 'Loading scene 0 Welcome');
  await game.frames(2);
  check(!(await saved()), 'the resigned game is no longer saved');
  await toMainMenu('after resigning');
  await game.page.evaluate(() => chess3dPage.whenKept());
  const mark = game.mark();
  await game.page.reload();
  await game.waitForLine('Loading scene 0 Welcome', { since: mark });
  await game.frames(2);
  check(!(await saved()), 'after a reload the resigned game is still not saved');
  await toMainMenu('after resigning and a reload');
  await context.close();
}

// A bad setting in the address, then a lost WebGL context.
async function badAddressAndLostContext(browser, url) {
  // The notice goes by itself after a while, which a loaded machine may take to show the welcome
  // screen: what it said is also noted as it shows.
  const { context, game } = await openPhone(browser, url + '?seed=abc', { initScript: () => {
    window.noticesShown = [];
    new MutationObserver(() => {
      const box = document.getElementById('notice');
      if (box && !box.hidden && box.textContent) window.noticesShown.push(box.textContent);
    }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true,
                           attributeFilter: ['hidden'] });
  } });
  const notice = await game.page.evaluate(() => {
    const box = document.getElementById('notice');
    return box && !box.hidden ? box.textContent : window.noticesShown.at(-1) ?? null;
  });
  check(/seed/.test(notice ?? ''), 'a bad setting in the address is named on the page', notice ?? 'no notice');
  const shot = await game.screenshot('bad-setting');
  await expectButton(game, shot, 'StartButton', isBlueButton);

  await game.page.evaluate(() => {
    Module.canvas.getContext('webgl2').getExtension('WEBGL_lose_context').loseContext();
  });
  await game.waitForLine('WebGL context was lost');
  const card = await pageCard(game);
  const reload = await game.page.evaluate(() => document.querySelector('#card button')?.textContent);
  check(card?.id === 'error' && reload === 'Reload', 'a lost WebGL context shows a card with a reload button',
        JSON.stringify(card));
  await game.screenshot('context-lost');
  await context.close();
}

async function main() {
  if (!existsSync(join(SITE, 'chess3d.wasm'))) return check(false, `a browser build in ${SITE} (make web)`);
  const executablePath = findOnPath('chromium');
  if (!executablePath) return check(false, 'chromium on PATH (scripts/install-deps)');
  mkdirSync(SHOTS, { recursive: true });

  // The first walk has a server of its own: what it sends before the walk's reload is the first
  // visit's download, while other checks load the page from the other server.
  const served = [];
  const walkServer = await serve(SITE, 0, (path, bytes) => served.push([path, bytes]));
  const server = await serve(SITE, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = [...LAUNCH_ARGS];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await chromium.launch({ executablePath, args, headless: true });
  const figures = { served };
  try {
    // The timed figures come from pages that run alone: the first walk's first frame (the
    // browser's first page) and idle board, the levels' slices and answers, and the first frame
    // on a throttled network.
    const walkAlone = new Promise((ok) => { figures.timedPartDone = ok; });
    const walk = timed('playAsPhone', () => playAsPhone(browser, `http://127.0.0.1:${walkServer.address().port}/`, figures));
    walk.catch(() => {}).finally(figures.timedPartDone);
    await walkAlone;
    // The rest time nothing of the page's: they run beside the rest of the walk, in two lanes of
    // one check after another (a lane's wait for the network, a worker or a frame leaves the
    // machine to the others).
    const lane = async (...checks) => {
      for (const [name, run] of checks) await timed(name, run);
    };
    const lanes = await timed('the checks beside the walk', () => Promise.allSettled([
      walk,
      lane(['resignedGameStaysResigned', () => resignedGameStaysResigned(browser, url)],
           ['safeAreas', () => safeAreas(browser, url)],
           ['mateOnThePhone', () => mateOnThePhone(browser, url)],
           ['badAddressAndLostContext', () => badAddressAndLostContext(browser, url)]),
      lane(['analyticsWaitOffline', () => analyticsWaitOffline(browser, url)],
           ['offlineVisit', () => offlineVisit(browser, figures)],
           ['newVersions', () => newVersions(browser)],
           ['soundStartsWithATap', () => soundStartsWithATap(url, executablePath, args)]),
    ]));
    for (const { reason } of lanes.filter((l) => l.status === 'rejected'))
      check(false, 'a check ran to its end', reason?.stack ?? String(reason));
    const kit = { Game, check, tapButton, centre, openPhone, PHONE, DEVICE_SCALE, TIMEOUT_MS };
    await timed('levelsOnThePhone', () => levelsOnThePhone(browser, url, figures, kit));
    figures.throttledFirstFrame = await timed('throttledFirstFrame', () => throttledFirstFrame(browser, url));
    // The first visit's download: everything sent before the first reload.
    const firstVisit = new Map();
    for (const [path, bytes] of served.slice(0, figures.firstVisitRequests ?? served.length))
      firstVisit.set(path, (firstVisit.get(path) ?? 0) + bytes);
    figures.download = firstVisit;

    const total = [...figures.download.values()].reduce((a, b) => a + b, 0);
    console.log(`web-test: figure: first frame ${figures.firstFrame == null ? '?' : figures.firstFrame.toFixed(0) + ' ms'} after the page began loading`);
    if (figures.idleStepMs != null)
      console.log(`web-test: figure: idle board step ${figures.idleStepMs.toFixed(3)} ms a frame, nothing drawn (headless Chromium, 1170x2532)`);
    console.log(`web-test: figure: first download ${(total / 1024).toFixed(0)} KB as sent (gzip): ` +
                [...figures.download].map(([p, b]) => `${p} ${(b / 1024).toFixed(0)} KB`).join(', '));
    printLevelFigures(figures);
    console.log(`web-test: figure: first frame on "fast 3G" (1.6 Mb/s, 150 ms round trip) ${figures.throttledFirstFrame.toFixed(0)} ms after the page began loading`);
    console.log(`web-test: figure: second visit ${figures.secondVisit} bytes as sent; storage kept for good: ${figures.persisted}`);
    console.log(`web-test: screenshots in ${SHOTS}`);
  } finally {
    await browser.close();
    server.close();
    walkServer.close();
  }
}

main().catch((error) => check(false, 'the check ran to its end', error.stack ?? error.message)).finally(() => {
  console.log(failures ? `web-test: FAILED (${failures})` : 'web-test: passed');
  process.exitCode = failures ? 1 : 0;
});
