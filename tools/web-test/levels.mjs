// The computer's levels in the browser build, played on the phone as check.mjs plays the rest:
// Master (three taps on the level button beside Play from Standard) thinks in slices of the
// frames with the thinking mark up and answers within its second, counted from black's turn to
// its move, over a tapped move and two middle games set up with black to move; then, back on the
// main menu of the same page, Beginner (one more tap: Master wraps round) scores its moves a few
// a frame and answers. The page measures the part of each frame the search held (LevelOpponent's
// slices, timed by performance.now() through the program's clock) and the time of each answer;
// the check prints those figures and holds them to what a loaded machine keeps (a page stopped by
// the machine's load in the middle of a slice makes that slice long, so the 4 ms is held by the
// median slice and by bench_levels).
//
// check.mjs calls levelsOnThePhone with its own helpers (kit) and printLevelFigures at the end;
// nothing else runs in the browser meanwhile, so the figures are the page's own.

// Middle games with black to move, each a new turn for Master (with the tapped move, three timed
// answers: a median that one slow answer does not move).
const BLACK_TO_MOVE = [
  'r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - - 3 10',
  'r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 b - - 0 10',
];

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  if (!v.length) return NaN;
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

// From the welcome screen: Start, then `taps` taps on the level button of the main menu.
async function chooseLevel(game, kit, taps) {
  await kit.tapButton(game, 'StartButton', 'Loading scene 1 MainMenu');
  await game.frames();
  for (let i = 0; i < taps; ++i) {
    await game.tap(kit.centre(await game.ui('LevelButton')));
    await game.frames(2);
  }
}

// Waits for the computer's next answer after `answersBefore`: its log line, whether the mark
// showed while it thought, and the frames stepped meanwhile.
async function nextAnswer(game, kit, answersBefore, mark) {
  const deadline = Date.now() + kit.TIMEOUT_MS;
  let thinking = false;
  let state;
  const startFrames = (await game.probe('frame'))?.frames ?? 0;
  const startTime = Date.now();
  for (;;) {
    state = await game.probe('opponent');
    if (state?.thinking) thinking = true;
    if (state && state.answers > answersBefore) break;
    if (Date.now() > deadline) break;
    await new Promise((ok) => setTimeout(ok, 10));
  }
  const frames = ((await game.probe('frame'))?.frames ?? 0) - startFrames;
  const line = await game.waitForLine('[ai]', { since: mark });
  return { state, thinking, line, frameMs: frames > 0 ? (Date.now() - startTime) / frames : 0 };
}

const sliceText = (s) => `${s?.slices} slices, ${s?.slicesOver4ms} over 4 ms, median ` +
  `${((s?.sliceP50Us ?? 0) / 1000).toFixed(1)} ms, 95th percentile ${((s?.sliceP95Us ?? 0) / 1000).toFixed(1)} ms, ` +
  `longest ${((s?.longestSliceUs ?? 0) / 1000).toFixed(1)} ms`;

// The slices of a level's search: the median one within 4 ms, and none holding a frame for
// anything like a whole search (Master's is 0.9 s; on a machine whose frames are long the search
// may need only a slice or two a move).
function checkSlices(kit, name, state) {
  kit.check(state?.slices >= state.answers && state.sliceP50Us <= 4000 && state.longestSliceUs < 100000,
            `${name}'s search holds no frame long, the median slice within 4 ms`, sliceText(state));
}

async function masterOnThePhone(game, figures, kit) {
  const { check } = kit;
  await chooseLevel(game, kit, 3);
  await game.screenshot('menu-level-master');
  await kit.tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  const level = (await game.probe('opponent'))?.level;
  check(level === 6, 'three taps on the level button choose Master', `level ${level}`);
  // A middle game, white to move: b2-b3 by taps gives black the move.
  const set = await game.probe('fen r1bq1rk1/pp3ppp/2nbpn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQ1RK1 w - - 0 8');
  check(set?.ok === true, 'the page sets up a middle game', JSON.stringify(set));
  await game.frames();
  await game.tap(await game.square(6, 6)); // b2
  await game.frames(2);
  let mark = game.mark();
  const b3 = await game.square(6, 5);
  // Watched from before the move: on a loaded machine a search of two slices is over in two
  // frames, which a watch begun after the tap may miss.
  const watching = nextAnswer(game, kit, 0, mark);
  await game.tap(b3); // b2-b3
  const answers = [];
  const frameMs = [];
  let result = await watching;
  check(result.thinking, 'Master thinks off the frame, the thinking mark up', JSON.stringify(result.state));
  check(/to \(\d, \d\)/.test(result.line), 'Master answers a tapped move', result.line);
  answers.push(result.state?.lastAnswerUs ?? NaN);
  frameMs.push(result.frameMs);
  // The mark, seen: another move, and a picture while black thinks (a picture stalls the page,
  // so this answer is not timed).
  await game.frames(10);
  await game.tap(await game.square(1, 6)); // g2
  await game.frames(2);
  await game.tap(await game.square(1, 5)); // g2-g3
  await game.frames(1);
  if ((await game.probe('opponent'))?.thinking) await game.screenshot('board-master-thinking');
  result = await nextAnswer(game, kit, 1, mark);
  // More turns, each a middle game set up with black to move.
  for (const fen of BLACK_TO_MOVE) {
    const before = (await game.probe('opponent'))?.answers ?? 0;
    mark = game.mark();
    const ok = (await game.probe(`fen ${fen}`))?.ok;
    result = await nextAnswer(game, kit, before, mark);
    check(ok && /to \(\d, \d\)/.test(result.line), `Master answers ${fen.split(' ')[0]}`, result.line);
    answers.push(result.state?.lastAnswerUs ?? NaN);
    frameMs.push(result.frameMs);
  }
  const state = await game.probe('opponent');
  checkSlices(kit, 'Master', state);
  // Master's time is 0.9 s of wall time from black's turn to its move, frames included; the
  // page cannot foresee a frame that comes later than the recent ones, so the check allows one.
  const answerMs = median(answers) / 1000;
  const meanFrameMs = median(frameMs);
  figures.master = { answers, answerMs, frameMs: meanFrameMs, state };
  check(answerMs > 0 && answerMs <= 1000 + meanFrameMs,
        'Master answers within a second of its turn (median)',
        `${answers.map((a) => (a / 1000).toFixed(0)).join(', ')} ms; frames of ${meanFrameMs.toFixed(0)} ms`);
}

// From the board, by resigning, to the welcome screen.
async function resignToWelcome(game, kit) {
  await game.page.evaluate(() => history.back());
  await game.frames();
  await game.tap(kit.centre(await game.ui('ResignButton')));
  await game.frames();
  await kit.tapButton(game, 'ResignConfirmButton', 'White resigns');
  await game.frames();
  await kit.tapButton(game, 'MainMenuButton', 'Loading scene 0 Welcome');
  await game.frames(2);
}

// Beginner on the phone (one tap on from Master): its moves scored a few a frame by the same
// chooser as on the desktop, and a legal answer played.
async function beginnerOnThePhone(game, figures, kit) {
  const { check } = kit;
  await chooseLevel(game, kit, 1);
  await kit.tapButton(game, 'PlayButton', 'Loading scene 2 Board');
  await game.frames();
  const level = (await game.probe('opponent'))?.level;
  check(level === 1, 'a tap on the level button after Master chooses Beginner (Master wraps round)', `level ${level}`);
  let mark = game.mark();
  await game.tap(await game.square(3, 6)); // e2
  await game.frames(2);
  await game.tap(await game.square(3, 4)); // e2-e4
  let result = await nextAnswer(game, kit, 0, mark);
  check(/to \(\d, \d\)/.test(result.line), 'Beginner answers', result.line);
  // A middle game has many more moves to score than the opening.
  mark = game.mark();
  const ok = (await game.probe(`fen ${BLACK_TO_MOVE[0]}`))?.ok;
  result = await nextAnswer(game, kit, 1, mark);
  check(ok && /to \(\d, \d\)/.test(result.line), 'Beginner answers a middle game', result.line);
  figures.beginner = { state: result.state };
  checkSlices(kit, 'Beginner', result.state);
}

export async function levelsOnThePhone(browser, url, figures, kit) {
  const { context, game } = await kit.openPhone(browser, url);
  try {
    await masterOnThePhone(game, figures, kit);
    await resignToWelcome(game, kit);
    await beginnerOnThePhone(game, figures, kit);
  } finally {
    await context.close();
  }
}

export function printLevelFigures(figures) {
  const m = figures.master;
  if (m)
    console.log(`web-test: figure: Master answered in ${m.answerMs.toFixed(0)} ms (median of ` +
                `${m.answers.map((a) => (a / 1000).toFixed(0)).join(', ')} ms, from black's turn to its move; ` +
                `frames of ${m.frameMs.toFixed(0)} ms), its search holding a frame: ${sliceText(m.state)} (headless Chromium)`);
  const b = figures.beginner;
  if (b) console.log(`web-test: figure: Beginner's search holding a frame: ${sliceText(b.state)} (headless Chromium)`);
}
