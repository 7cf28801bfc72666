// The browser cases: each a scripted timeline of input and the frames expected on the canvas. The same table
// runs in every browser; a case that needs what the browser's driver cannot do says so and is skipped there.
// The cases marked `oneFile` run against the page in one file, opened from disk, as well.
import assert from 'node:assert/strict';

import {commandSeen, median, oneTurn, workingCycle} from './lib/frame_steps.mjs';
import {spots, turnSeconds} from './lib/page_session.mjs';
import {clientDifference, expectedClient} from './lib/reference_frames.mjs';
import {UnsupportedByDriver} from './lib/webdriver.mjs';

const startTurnMs = 50;  // k = 1000000 counts of 50 ns

// The window caption: nine blanks after the name, six before "ESC".
const caption = 'Quillomat         Use: SpaceBar + - / * mouse , .      ESC to Quit';

// Frames in the order seen, from the log entries; throws on a picture that is no frame.
function framesSeen(session, entries, before) {
  const result = session.framesAndSteps(entries, before);
  assert.ok(!result.unknown, `the canvas showed a picture that is no frame: ${JSON.stringify(entries)}`);
  return result;
}

// The frame shown now and the log's length at that moment.
async function mark(session) {
  const now = await session.mark();
  assert.ok(now.before >= 0, 'the canvas shows no frame');
  return now;
}

// Sets the pace by the pointer's place, and lets the turn under way (begun at the earlier pace) end.
async function paceAt(session, spot) {
  await session.pointTo(spot);
  await session.seenDuring(Math.min(1200, turnSeconds(spot) * 1000 * 2 + 200));
}

// Puts the player into a run state by keys at the steady pace, and checks that it plays so.
const runStates = {
  startUpRun: {keys: [], step: 1},
  runningForwards: {keys: ['+'], step: 1},
  runningBackwards: {keys: ['-'], step: -1},
  paused: {keys: ['*'], step: 0},
};
async function enter(session, stateName) {
  await paceAt(session, spots.steady);
  const state = runStates[stateName];
  const {keys} = await mark(session);
  for (const key of state.keys)
    await session.key(key);
  // Watched from when the page has the last key.
  if (state.keys.length > 0) await session.keyArrival(keys + state.keys.length - 1);
  const {before, from} = await mark(session);
  const {steps} = framesSeen(session, (await session.watch(from, 4, 800, 3000)).slice(0, 4), before);
  // Running, the picture goes the run's way a frame a turn; on a loaded machine the recorder may miss a
  // refresh and with it a frame or two, as in the start-up run's case, but it never stands or turns back.
  const runs = (step) => Math.sign(step) === state.step && Math.abs(step) <= 3;
  const settled =
      state.step === 0 ? steps.length <= 2 : steps.length === 4 && runs(steps[2]) && runs(steps[3]);
  assert.ok(settled, `the player did not settle into ${stateName}: it stepped ${JSON.stringify(steps)}`);
}

// Types `key` and returns the steps the picture takes from the moment the page has it. What the picture did
// while the key was on its way is no part of the command: a driver may take a while to deliver a key
// (WebKit's goes from the driver through the browser's UI process to its web process, a third of a second on
// a loaded machine), and in the start-up run a turn lasts only 50 ms.
async function stepsAfterKey(session, key, changes, quiet, limit) {
  const {before, from, keys} = await mark(session);
  await session.key(key);
  const arrival = await session.keyArrival(keys);
  assert.equal(arrival.key, key, `the page got "${arrival.key}" for "${key}"`);
  const onTheWay = (await session.entriesFrom(from)).slice(0, arrival.logAt - from);
  const shown = onTheWay.length === 0 ? before : framesSeen(session, onTheWay, before).frames.at(-1);
  const entries = await session.watch(arrival.logAt, changes, quiet, limit);
  return {before: shown, ...framesSeen(session, entries, shown)};
}

// Key commands from each run state: [key, first step at the turn that takes it, step on each turn after].
const keyTable = {
  startUpRun: [['+', 2, 1], ['-', -2, -1], [',', 2, 1], ['/', -1, 0], ['.', 1, 0], ['*', 1, 0]],
  runningForwards: [['-', -2, -1], ['/', 0, 0], ['.', 0, 0]],
  runningBackwards: [['+', 2, 1], ['/', 0, 0], ['*', 0, 0]],
  paused: [['+', 2, 1], ['-', -2, -1], ['/', -1, 0], ['.', 1, 0]],
};

async function expectEnded(session, how) {
  await session.untilState('ended', 5000);
  const endedAt = (await session.recorder()).states.at(-1).t;
  const visible = await session.page.evaluate(() => {
    const ended = document.getElementById('ended');
    return !ended.hidden && ended.getClientRects().length > 0 ? ended.textContent : null;
  });
  assert.ok(
      visible?.includes('Quillomat has ended.'), `after ${how} the ended note is not shown: ${visible}`);
  // No further change on the canvas (a frame drawn in the very refresh the state changed may still land).
  await session.seenDuring(1000);
  const late = (await session.recorder()).log.filter((entry) => entry.t > endedAt + 40);
  assert.deepEqual(late, [], `the canvas changed after ${how} ended the program`);
}

// The first frame the page painted since its last start is frame 0, pixel for pixel in the client area.
// `logFrom`: the first log entry of this start.
async function expectFrameZeroAtStart(session, what, logFrom = 0) {
  await session.until(
      (recorder, from) => recorder.log.slice(from).some((e) => e.frame !== -1), 5000, logFrom);
  const first = (await session.recorder()).log.slice(logFrom).find((entry) => entry.frame !== -1);
  assert.equal(first?.frame, 0, `${what}: the first frame painted is frame ${first?.frame}, not frame 0`);
  const shown = await session.clientFirstShown();
  assert.ok(shown !== null, `${what}: no frame was painted`);
  const difference = clientDifference(shown, session.references.frameZeroClient);
  assert.equal(
      difference, null, `${what}: the client area is not frame 0 at (2, 2) in its border: ${difference}`);
}

// `withKey`: the button is worked with Enter, as it has the focus after the end, instead of a click; the
// pointer then stays where it was (a click leaves it over the canvas, which sets the pace).
async function startAgain(session, {withKey = false} = {}) {
  const recorder = await session.recorder();
  const [statesFrom, logFrom] = [recorder.states.length, recorder.log.length];
  if (withKey) {
    await session.key('Enter');
  } else {
    await session.page.click('#start-again');
  }
  await session.untilState('running', 60000);
  const states = (await session.recorder()).states.slice(statesFrom).map((s) => s.state);
  assert.deepEqual(states.slice(0, 1), ['starting'], `"Start again" went through ${states}`);
  await expectFrameZeroAtStart(session, 'started again', logFrom);
  const {frames} = framesSeen(session, await session.watch(await session.logLength(), 3, 1000, 3000), 0);
  assert.ok(frames.length >= 3, `started again, the run did not go on: ${frames}`);
}

// Starts listening, last and on the window, to the keys typed: whether the page kept each key's default
// action from happening, and when.
async function watchKeys(session) {
  await session.page.evaluate(() => {
    window.__keysSeen = [];
    window.addEventListener(
        'keydown', (e) => window.__keysSeen.push([e.key, e.defaultPrevented, performance.now()]));
  });
}
async function keysSeen(session) { return session.page.evaluate(() => window.__keysSeen); }

// Makes the page far taller than the window, so that a key that scrolls would show.
async function makeScrollable(session) {
  const scroll = await session.page.evaluate(() => {
    document.body.style.minHeight = '4000px';
    return {scrollable: document.scrollingElement.scrollHeight - innerHeight, y: scrollY};
  });
  assert.ok(scroll.scrollable > 1000, 'the page did not become scrollable');
  assert.equal(scroll.y, 0);
}

// Types `key` with the modifier keys `held` down.
async function keyWith(session, held, key) {
  for (const modifier of held)
    await session.page.keyboard.down(modifier);
  await session.page.keyboard.press(key);
  for (const modifier of [...held].reverse())
    await session.page.keyboard.up(modifier);
}

// Frames a second during the next `ms`, after the turn under way has ended.
async function rateDuring(session, ms) {
  await session.seenDuring(300);
  const {before} = await mark(session);
  const entries = await session.seenDuring(ms);
  return {rate: (entries.length * 1000) / ms, ...framesSeen(session, entries, before)};
}

export const cases = [
  {
    oneFile: true,
    name:
        'the page starts with frame 0 at (2, 2) in the sunken border, pixel for pixel, and the canvas focused',
    async run(session) {
      await expectFrameZeroAtStart(session, 'at start');
      await session.untilState('running', 5000);
      const page = await session.page.evaluate(() => {
        const canvas = document.getElementById('window');
        const rect = canvas.getBoundingClientRect();
        return {
          title: document.title,
          titleElement: document.querySelector('title')?.textContent,
          caption: document.getElementById('caption')?.textContent,
          captionSpace: getComputedStyle(document.getElementById('caption')).whiteSpace,
          buffer: [canvas.width, canvas.height],
          css: [rect.width, rect.height],
          focused: document.activeElement === canvas,
          keysShown: !document.getElementById('keys').hidden,
          failureShown: !document.getElementById('failure').hidden,
          // The first picture's cover is gone once the program runs: the canvas is on top again.
          stage: [...document.getElementById('stage').children].map((element) => element.id),
          onTop: document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2) === canvas,
        };
      });
      // document.title strips and collapses runs of blanks by definition; the <title> element keeps them.
      assert.equal(page.titleElement, caption, 'the <title> is not the caption');
      assert.equal(page.title, caption.replace(/ +/g, ' '), 'document.title is not the caption');
      assert.equal(page.caption, caption, 'the heading above the canvas is not the caption');
      assert.equal(page.captionSpace, 'pre', 'the heading collapses the caption\'s blanks');
      assert.deepEqual(page.buffer, [512, 384]);
      assert.deepEqual(page.css, [512, 384]);
      assert.ok(page.focused, 'the canvas does not have the keyboard focus');
      assert.ok(!page.keysShown, 'the key buttons show with a fine pointer');
      assert.ok(!page.failureShown, 'the failure line shows');
      assert.deepEqual(page.stage, ['window', 'ended', 'failure'], 'what the stage holds while running');
      assert.ok(page.onTop, 'the canvas is not what a click on its middle meets');
      // Served, the page asks for its loader and its program once each.
      if (session.site.origin !== undefined) {
        const asked = session.site.requests.slice(session.requestsFrom).sort();
        assert.deepEqual(
            asked, ['GET /', 'GET /quillomat.js', 'GET /quillomat.wasm'], 'the page\'s requests');
      }
    },
  },
  {
    oneFile: true,
    name: 'the start-up run moves one frame a turn at 50 ms a turn',
    async run(session) {
      const entries = await session.watch(await session.logLength(), 30, 2000, 6000);
      const before = entries.length > 0 ? (entries[0].frame + 47) % 48 : 0;
      const {frames, steps} = framesSeen(session, entries, before);
      assert.ok(frames.length >= 20, `only ${frames.length} frames in 6 s: ${frames}`);
      // The recorder looks once a refresh; on a loaded machine it may miss a refresh and with it a frame, but
      // most turns show as single steps and none goes back or stands.
      const later = steps.slice(1);
      assert.ok(later.every((s) => s >= 1 && s <= 3), `steps ${JSON.stringify(steps)}`);
      assert.ok(later.filter((s) => s === 1).length >= later.length * 0.8, `steps ${JSON.stringify(steps)}`);
      const intervals = entries.slice(1).map((e, i) => e.t - entries[i].t);
      // The frames advanced over the time taken: never faster than the count allows; a loaded machine may
      // make single turns late, not most of them twice as long.
      const mean = (entries.at(-1).t - entries[0].t) / later.reduce((sum, s) => sum + s, 0);
      assert.ok(mean >= startTurnMs * 0.9, `a turn took ${mean.toFixed(1)} ms on average`);
      assert.ok(median(intervals) <= startTurnMs * 2, `the median turn took ${median(intervals)} ms`);
    },
  },
  ...Object.entries(keyTable).map(
      ([stateName, keys]) => ({
        name: `each command key from ${stateName} moves the picture as its command says`,
        async run(session) {
          // The start-up run sets no run flag and only a fresh page is in it.
          for (const [index, [key, first, then]] of keys.entries()) {
            if (stateName === 'startUpRun' && index > 0) await session.load();
            await enter(session, stateName);
            const {before, steps} = await stepsAfterKey(session, key, 3, 1000, 4000);
            assert.ok(
                commandSeen(steps, runStates[stateName].step, first, then),
                `"${key}" from frame ${before}: steps ${JSON.stringify(steps)}; expected ${first} then ${
                    then}`);
          }
        },
      })),
  {
    oneFile: true,
    name: '\'.\' stops and steps one when stopped; \'/\' steps back one',
    async run(session) {
      await paceAt(session, spots.steady);
      for (const [key, expected] of [['.', [1]], ['.', [1]], ['.', [1]], ['/', [-1]], ['/', [-1]]]) {
        const {steps} = await stepsAfterKey(session, key, 3, 900, 3000);
        // The first '.' lands in the running start-up run: one ordinary step may come before its own.
        const ok = JSON.stringify(steps) === JSON.stringify(expected) ||
            (key === '.' && JSON.stringify(steps) === '[1,1]');
        assert.ok(ok, `"${key}": steps ${JSON.stringify(steps)}, expected ${JSON.stringify(expected)}`);
      }
      // Paused, the whole client area is the frame shown, pixel for pixel.
      const {before} = await mark(session);
      const difference = clientDifference(await session.readClient(), session.references.clientWith(before));
      assert.equal(difference, null, `paused on frame ${before}: ${difference}`);
    },
  },
  {
    name: 'the space bar cycles the whole animation, the turn alone and the working cycle',
    async run(session) {
      await paceAt(session, spots.brisk);
      const sequenceOf = (frames) => ({
        inTurn: frames.every((f) => f >= oneTurn.first && f < oneTurn.first + oneTurn.length),
        inCycle: frames.every((f) => f >= workingCycle.first && f < workingCycle.first + workingCycle.length),
      });
      const seenAfterSpace = async (ms) => {
        await session.key(' ');
        await session.seenDuring(300);
        const {before} = await mark(session);
        return framesSeen(session, await session.seenDuring(ms), before).frames;
      };
      // A loop shows as a step back from the sequence's end to its start; the recorder may miss a frame or
      // two on a loaded machine, so the exact end frames are not required.
      const loops = (frames) => frames.some((f, i) => i > 0 && f < frames[i - 1]);
      const turn = await seenAfterSpace(3200);
      assert.ok(sequenceOf(turn).inTurn, `after one space, frames outside the turn: ${turn}`);
      assert.ok(loops(turn) && turn.length >= 15, `the turn did not run and loop: ${turn}`);
      const cycle = await seenAfterSpace(2600);
      assert.ok(sequenceOf(cycle).inCycle, `after two spaces, frames outside the working cycle: ${cycle}`);
      assert.ok(loops(cycle) && cycle.length >= 12, `the working cycle did not run and loop: ${cycle}`);
      const whole = await seenAfterSpace(3200);
      const cutAway = whole.filter((f) => f >= 24 && !(f >= workingCycle.first && f <= 44));
      assert.ok(cutAway.length > 0, `three spaces did not bring back the whole animation: ${whole}`);
      assert.ok(whole.length >= 20, `the whole animation did not run on: ${whole}`);
    },
  },
  {
    // The program shows its first frame before it has decoded the others: a frame asked for before the
    // waits between turns have reached it is decoded when it is shown, never shown half made.
    name: 'right after the start two spaces jump to the working cycle, every frame of it whole',
    async run(session) {
      const from = await session.logLength();
      await session.key(' ');
      await session.key(' ');
      const entries = await session.watch(from, 30, 1500, 5000);
      const {frames} = framesSeen(session, entries, 0);
      const cycle =
          frames.filter((f) => f >= workingCycle.first && f < workingCycle.first + workingCycle.length);
      assert.ok(
          cycle.length >= 12 && frames.slice(-12).every((f) => cycle.includes(f)),
          `two spaces at the start did not bring the working cycle: ${frames}`);
      // Paused, the whole client area is the frame shown, pixel for pixel.
      await session.key('*');
      await session.seenDuring(300);
      const {before} = await mark(session);
      const difference = clientDifference(await session.readClient(), session.references.clientWith(before));
      assert.equal(difference, null, `paused on frame ${before}: ${difference}`);
    },
  },
  {
    oneFile: true,
    name: 'the pointer at the top left runs faster than at the bottom right',
    async run(session) {
      const rateAt = async (spot, ms) => {
        await paceAt(session, spot);
        const entries = await session.seenDuring(ms);
        const {ticks} = await session.recorder();
        return {entries, rate: (entries.length * 1000) / ms, ticks};
      };
      const slow = await rateAt(spots.slowest, 3000);
      const fast = await rateAt(spots.fastest, 1500);
      const slowTurn = turnSeconds(spots.slowest);
      // Never faster than the count allows; at the top left a turn per refresh, far above the bottom right.
      assert.ok(slow.rate <= (1 / slowTurn) * 1.2, `bottom right: ${slow.rate.toFixed(1)} frames a second`);
      assert.ok(slow.rate >= (1 / slowTurn) * 0.4, `bottom right: ${slow.rate.toFixed(1)} frames a second`);
      assert.ok(
          fast.rate >= slow.rate * 4,
          `top left ${fast.rate.toFixed(1)} against bottom right ${slow.rate.toFixed(1)} frames a second`);
    },
  },
  {
    name: 'a click starts scrubbing: moves down and up step, also with the button held outside the canvas',
    async run(session) {
      const start = await session.pointTo(spots.steady);
      await session.seenDuring(400);
      const page = session.page;
      // `ordinary`: the start-up run goes on until the first move in scrub mode; one of its steps may come
      // first.
      const expectStep = async (move, step, what, ordinary = 0) => {
        const {before, from} = await mark(session);
        await move();
        const {steps} = framesSeen(session, await session.watch(from, 3, 700, 2500), before);
        assert.ok(
            commandSeen(steps, ordinary, step, 0),
            `${what}: from frame ${before} the steps were ${JSON.stringify(steps)}, expected [${step}]`);
      };
      await page.mouse.click(start.x, start.y);
      let y = start.y;
      await expectStep(() => page.mouse.move(start.x, (y += 12)), 1, 'the first move down in scrub mode', 1);
      await expectStep(() => page.mouse.move(start.x, (y += 12)), 1, 'a move down');
      await expectStep(() => page.mouse.move(start.x, (y -= 12)), -1, 'a move up');
      await expectStep(() => page.mouse.move(start.x, (y -= 12)), -1, 'another move up');
      // Pressed over the picture and held, then out below the canvas.
      await page.mouse.down();
      const below = (await session.pagePoint(spots.steady.x, 383)).y + 40;
      await expectStep(() => page.mouse.move(start.x, below), 1, 'out of the canvas with the button held');
      await expectStep(() => page.mouse.move(start.x, below + 12), 1, 'down outside the canvas, held');
      await expectStep(() => page.mouse.move(start.x, below - 6), -1, 'up outside the canvas, held');
      await page.mouse.up();
      // Back over the picture (a move in scrub mode steps once), then the second click puts the run back.
      await expectStep(() => page.mouse.move(start.x, start.y), -1, 'back over the picture');
      await session.seenDuring(700);
      await page.mouse.click(start.x, start.y);
      const {before, from} = await mark(session);
      const {steps} = framesSeen(session, await session.watch(from, 6, 1000, 3000), before);
      // A turn a refresh now: the recorder may miss one on a loaded machine, but the run goes forwards.
      assert.ok(
          steps.length >= 6 && steps.every((s) => s === 1 || s === 2),
          `the run did not go on forwards: ${steps}`);
    },
  },
  {
    oneFile: true,
    name: 'Escape ends the program and "Start again" starts it at frame 0',
    async run(session) {
      await session.key('Escape');
      await expectEnded(session, 'Escape');
      await startAgain(session);
    },
  },
  {
    name: 'a double click ends the program and "Start again" starts it at frame 0',
    async run(session) {
      const point = await session.pointTo(spots.steady);
      await session.page.mouse.click(point.x, point.y, {count: 2});
      await expectEnded(session, 'a double click');
      await startAgain(session);
    },
  },
  {
    name: 'space and \'/\' reach the program and neither scroll the page nor open a find bar',
    async run(session) {
      const page = session.page;
      const scroll = await page.evaluate(() => {
        document.body.style.minHeight = '4000px';
        window.__keysSeen = [];
        // Listening last, on the window: whether the page kept each key's default action from happening.
        window.addEventListener('keydown', (e) => window.__keysSeen.push([e.key, e.defaultPrevented]));
        return {scrollable: document.scrollingElement.scrollHeight - innerHeight, y: scrollY};
      });
      assert.ok(scroll.scrollable > 1000, 'the page did not become scrollable');
      assert.equal(scroll.y, 0);
      await paceAt(session, spots.steady);
      // "/" in the start-up run: one step back and stop.
      const slash = await stepsAfterKey(session, '/', 3, 900, 3000);
      assert.ok(commandSeen(slash.steps, 1, -1, 0), `"/": steps ${JSON.stringify(slash.steps)}`);
      // Space while paused keeps the picture; '.' then steps one, which it would not if a find bar had taken
      // the keys after '/'.
      const space = await stepsAfterKey(session, ' ', 2, 600, 2000);
      assert.deepEqual(
          space.steps, [], `space while paused moved the picture: ${JSON.stringify(space.steps)}`);
      const dot = await stepsAfterKey(session, '.', 2, 800, 2500);
      assert.deepEqual(dot.steps, [1], `"." after "/" and space: steps ${JSON.stringify(dot.steps)}`);
      // The turn alone is current now: a run shows only its frames.
      await session.key('+');
      const {frames} = framesSeen(session, await session.seenDuring(2500), dot.frames.at(-1));
      assert.ok(frames.length >= 8 && frames.every((f) => f < 24), `after space, "+" ran through ${frames}`);
      const after = await page.evaluate(() => ({y: scrollY, keys: window.__keysSeen}));
      assert.equal(after.y, 0, 'the page scrolled');
      for (const [key, prevented] of after.keys)
        if (key === ' ' || key === '/') assert.ok(prevented, `the page left "${key}" to the browser`);
      assert.ok(after.keys.some(([key]) => key === '/') && after.keys.some(([key]) => key === ' '));
    },
  },
  {
    name: 'with a coarse pointer the key buttons show and type their keys',
    touch: true,
    async run(session, skip) {
      const page = session.page;
      const coarse = await page.evaluate(() => matchMedia('(pointer: coarse)').matches);
      if (!coarse) return skip('the driver could not give this browser a coarse pointer (touch emulation)');
      const buttons = await page.evaluate(() => {
        const keys = document.getElementById('keys');
        return {
          shown: !keys.hidden && keys.getClientRects().length > 0,
          values: [...keys.querySelectorAll('button[data-key]')].map((b) => b.dataset.key),
        };
      });
      assert.ok(buttons.shown, 'the key buttons do not show with a coarse pointer');
      assert.deepEqual([...buttons.values].sort(), [' ', '*', '+', ',', '-', '.', '/', 'Escape'].sort());
      const tapKey = async (key) => {
        const handle = await page.$(`#keys button[data-key="${key}"]`);
        await handle.tap();
      };
      await paceAt(session, spots.steady);
      // A tap arrives later than a key press (touch events, then the click), later still on a loaded machine:
      // any number of ordinary steps may come before the command's own, as long as it comes.
      const stepsAfterTap = async (key, changes, quiet, limit) => {
        const {before, from} = await mark(session);
        await tapKey(key);
        return framesSeen(session, await session.watch(from, changes, quiet, limit), before).steps;
      };
      let steps = await stepsAfterTap('.', 60, 900, 6000);
      assert.ok(commandSeen(steps, 1, 1, 0, steps.length), `"." button: ${JSON.stringify(steps)}`);
      steps = await stepsAfterTap('/', 3, 900, 3000);
      assert.deepEqual(steps, [-1], `"/" button: ${JSON.stringify(steps)}`);
      steps = await stepsAfterTap('+', 4, 1500, 4000);
      assert.ok(commandSeen(steps, 0, 2, 1), `"+" button: ${JSON.stringify(steps)}`);
      steps = await stepsAfterTap('-', 12, 1500, 6000);
      assert.ok(commandSeen(steps, 1, -2, -1, 9), `"-" button: ${JSON.stringify(steps)}`);
      await tapKey('Escape');
      await expectEnded(session, 'the Escape button');
    },
  },
  {
    name: 'on a narrow viewport the canvas scales down and the pointer still sets the speed',
    viewport: {width: 360, height: 640},
    async run(session) {
      const css = await session.page.evaluate(() => {
        const rect = document.getElementById('window').getBoundingClientRect();
        return {width: rect.width, height: rect.height, right: rect.right, viewport: innerWidth};
      });
      assert.ok(css.width < 360 && css.right <= css.viewport, `the canvas is ${css.width} wide`);
      assert.ok(Math.abs(css.height - (css.width * 384) / 512) <= 1, `${css.width} x ${css.height}`);
      // The bottom right of the scaled picture is the slowest spot, as on the full-size canvas.
      await paceAt(session, spots.slowest);
      const slow = (await session.seenDuring(2400)).length / 2.4;
      await paceAt(session, spots.fastest);
      const fast = (await session.seenDuring(1200)).length / 1.2;
      assert.ok(slow <= (1 / turnSeconds(spots.slowest)) * 1.2, `bottom right: ${slow} frames a second`);
      assert.ok(fast >= slow * 4, `top left ${fast} against bottom right ${slow} frames a second`);
    },
  },
  {
    name:
        'keys typed after a click beside the canvas reach the program, with the command keys\' own actions prevented',
    async run(session) {
      const page = session.page;
      await makeScrollable(session);
      await watchKeys(session);
      await paceAt(session, spots.steady);
      const beside = await page.evaluate(() => {
        const caption = document.getElementById('caption').getBoundingClientRect();
        const canvas = document.getElementById('window').getBoundingClientRect();
        return {
          caption: {x: caption.left + 30, y: caption.top + caption.height / 2},
          margin: {x: canvas.right + 150, y: canvas.top + 100},
        };
      });
      // The first '.' lands in the running start-up run: one ordinary step may come before its own.
      await page.mouse.click(beside.caption.x, beside.caption.y);
      const dot = await stepsAfterKey(session, '.', 3, 900, 3000);
      assert.ok(
          commandSeen(dot.steps, 1, 1, 0), `"." after a click on the caption: ${JSON.stringify(dot.steps)}`);
      await page.mouse.click(beside.margin.x, beside.margin.y);
      const focused = await page.evaluate(() => document.activeElement === document.getElementById('window'));
      assert.ok(!focused, 'a click beside the canvas left the focus on it');
      const slash = await stepsAfterKey(session, '/', 3, 900, 3000);
      assert.deepEqual(slash.steps, [-1], `"/" after a click in the margin: ${JSON.stringify(slash.steps)}`);
      // Space switches to the turn alone: "+" then runs through it only.
      await session.key(' ');
      await session.key('+');
      const {frames} = framesSeen(session, await session.seenDuring(2500), slash.frames.at(-1));
      assert.ok(frames.length >= 8 && frames.every((f) => f < 24), `after space, "+" ran through ${frames}`);
      assert.equal(await page.evaluate(() => scrollY), 0, 'the page scrolled');
      for (const [key, prevented] of await keysSeen(session))
        assert.ok(prevented, `the page left "${key}" to the browser`);
      await session.key('Escape');
      await expectEnded(session, 'Escape typed after a click beside the canvas');
    },
  },
  {
    name:
        '\'*\' typed with AltGr (Ctrl and Alt, as Windows reports it) is a command; Ctrl with \'.\' is the browser\'s',
    async run(session, skip) {
      await watchKeys(session);
      await paceAt(session, spots.steady);
      const {before, from} = await mark(session);
      await keyWith(session, ['Control', 'Alt'], '*');
      // The characters the page saw typed, once it saw one (a driver may deliver keys some time after it sent
      // them).
      let typed = [];
      for (const start = Date.now(); typed.length === 0 && Date.now() - start < 3000;)
        typed = (await keysSeen(session)).map(([key]) => key).filter((key) => key.length === 1);
      if (!typed.includes('*'))
        return skip(`this browser's driver types ${JSON.stringify(typed)}, not "*", with Ctrl and Alt held`);
      const star = framesSeen(session, await session.watch(from, 3, 1000, 3000), before);
      assert.ok(commandSeen(star.steps, 1, 1, 0), `"*" with AltGr: steps ${JSON.stringify(star.steps)}`);
      // Paused now: a shortcut with Ctrl alone moves nothing.
      const paused = await mark(session);
      await keyWith(session, ['Control'], '.');
      const shortcut = framesSeen(session, await session.watch(paused.from, 2, 800, 2000), paused.before);
      assert.deepEqual(
          shortcut.steps, [], `Ctrl and "." moved the picture: ${JSON.stringify(shortcut.steps)}`);
      const keys = Object.fromEntries((await keysSeen(session)).map(([key, prevented]) => [key, prevented]));
      assert.equal(keys['*'], true, 'the page left "*" with AltGr to the browser');
      assert.equal(keys['.'], false, 'the page took Ctrl and "." from the browser');
    },
  },
  {
    name: 'keys typed while the page loads do not scroll it and reach the program, in order, once it runs',
    async run(session) {
      const page = session.page;
      // The program arrives two seconds late, as over a slow network.
      session.site.delayNext('quillomat.wasm', 2000);
      await session.load({until: null});
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'starting');
      await makeScrollable(session);
      await watchKeys(session);
      // Space: the turn alone; '-': back one and run backwards.
      await session.key(' ');
      await session.key('-');
      await session.untilState('running', 60000);
      const states = (await session.recorder()).states;
      const running = states.find((s) => s.state === 'running').t;
      const keys = await keysSeen(session);
      assert.ok(
          keys.length === 2 && keys.every(([, , t]) => t < running), `keys typed ${JSON.stringify(keys)}`);
      assert.ok(
          keys.every(([, prevented]) => prevented),
          `the page left keys to the browser: ${JSON.stringify(keys)}`);
      assert.equal(await page.evaluate(() => scrollY), 0, 'the page scrolled');
      await expectFrameZeroAtStart(session, 'keys typed while loading');
      const {frames, steps} =
          framesSeen(session, await session.watch(await session.logLength(), 4, 1500, 4000), 0);
      assert.ok(
          frames.length >= 3 && frames.every((f) => f < 24) && steps.slice(1).every((s) => s === -1),
          `after space and "-" typed while loading, the frames were ${frames}`);
    },
  },
  {
    name: 'a finger: a drag sets the pace and clicks nothing, a tap toggles scrub mode, a drag then steps',
    touch: true,
    async run(session, skip) {
      const page = session.page;
      // Drawn from the middle to the top left: the display's pace, and no scrub mode (the run goes on).
      try {
        await session.drawFinger(spots.steady, spots.fastest);
      } catch (error) {
        if (error instanceof UnsupportedByDriver) return skip(error.message);
        throw error;
      }
      const fast = await rateDuring(session, 1500);
      assert.ok(fast.rate >= 20, `after a drag to the top left, ${fast.rate.toFixed(1)} frames a second`);
      assert.ok(
          fast.steps.every((s) => s >= 1 && s <= 3), `the run did not go on: ${JSON.stringify(fast.steps)}`);
      // A tap: scrub mode, where the run goes on until the first move. At once a drag down: no double click
      // with the tap, and its release is no click: the picture stands after it.
      await session.tap(spots.fastest);
      await session.drawFinger({x: 200, y: 40}, {x: 200, y: 200}, {steps: 4, pause: 250});
      assert.equal(
          await page.evaluate(() => document.body.dataset.state), 'running', 'the drag ended the program');
      await session.seenDuring(300);
      const standing = await session.seenDuring(800);
      assert.deepEqual(standing, [], 'after a tap and a drag the picture did not stand');
      // Another drag down, from below where the last one ended: each move, and the touch itself, steps one
      // frame forwards.
      const {before, from} = await session.markResolved();
      await session.drawFinger({x: 300, y: 210}, {x: 300, y: 370}, {steps: 4, pause: 250});
      const dragged = framesSeen(session, await session.watch(from, 6, 800, 3000), before);
      assert.deepEqual(dragged.steps, [1, 1, 1, 1, 1], 'a drag down in scrub mode');
      const still = await session.seenDuring(800);
      assert.deepEqual(still, [], 'the picture moved after the finger was lifted');
      // A tap: the run again.
      await session.tap({x: 300, y: 370});
      const again = await rateDuring(session, 1000);
      assert.ok(
          again.steps.length >= 4 && again.steps.every((s) => s >= 1),
          `the run did not come back: ${JSON.stringify(again.steps)}`);
      // Two taps in quick succession: a double click, which ends the program.
      await session.tap({x: 300, y: 370});
      await session.tap({x: 302, y: 368});
      await expectEnded(session, 'a double tap');
    },
  },
  {
    name:
        'five ends and starts in a row: nothing on the page moves, each start shows frame 0 first, the pace holds',
    async run(session) {
      const page = session.page;
      // Where the picture and a line under it are, at every change of the page's state.
      await page.evaluate(() => {
        const below = document.createElement('p');
        below.id = 'below';
        below.textContent = 'a line under the picture';
        document.body.append(below);
        const place = () => {
          const stage = document.getElementById('window').parentElement.getBoundingClientRect();
          return JSON.stringify([stage.top, stage.height, below.getBoundingClientRect().top]);
        };
        window.__places = [place()];
        new MutationObserver(() => window.__places.push(place()))
            .observe(document.body, {attributes: true, attributeFilter: ['data-state']});
      });
      // Started again with the keyboard: the pointer stays off the canvas (a click on the button would leave
      // it over the canvas, and a browser may report it there as it moves on once the picture is back).
      for (let round = 1; round <= 5; round++) {
        await session.key('Escape');
        await expectEnded(session, `Escape, end ${round}`);
        await startAgain(session, {withKey: true});
      }
      const places = await page.evaluate(() => window.__places);
      assert.equal(new Set(places).size, 1, `the picture or the line under it moved: ${places.join(' ')}`);
      // The start-up run at its pace after the fifth start.
      const entries = await session.watch(await session.logLength(), 20, 2000, 4000);
      const {steps} = framesSeen(session, entries, (entries[0].frame + 47) % 48);
      const mean = (entries.at(-1).t - entries[0].t) / steps.slice(1).reduce((sum, s) => sum + s, 0);
      assert.ok(
          mean >= startTurnMs * 0.9 && mean <= startTurnMs * 1.5,
          `a turn took ${mean.toFixed(1)} ms on average`);
    },
  },
  {
    name: 'the page\'s memory does not grow from start to start',
    async run(session, skip) {
      const page = session.page;
      // Puppeteer's Firefox (over WebDriver BiDi) has no DevTools protocol either: it throws.
      const devtools = typeof page.createCDPSession === 'function' ?
          await page.createCDPSession().catch(() => null) :
          null;
      if (devtools === null)
        return skip(
            'forcing a garbage collection needs Chromium\'s DevTools protocol, which this driver lacks');
      const collect = async () => {
        await devtools.send('HeapProfiler.collectGarbage');
        await new Promise((resolve) => setTimeout(resolve, 200));
        await devtools.send('HeapProfiler.collectGarbage');
        await new Promise((resolve) => setTimeout(resolve, 200));
      };
      // Every program instance started from now on is watched until the garbage collector takes it.
      await page.evaluate(() => {
        window.__instances = {started: 0, collected: 0};
        const gone = new FinalizationRegistry(() => window.__instances.collected++);
        const create = window.createQuillomat;
        window.createQuillomat = (options) => create(options).then((instance) => {
          window.__instances.started++;
          gone.register(instance, null);
          return instance;
        });
      });
      const heap = async () => {
        await collect();
        const {metrics} = await devtools.send('Performance.getMetrics');
        return metrics.find((m) => m.name === 'JSHeapUsedSize').value;
      };
      await devtools.send('Performance.enable');
      const first = await heap();
      for (let round = 1; round <= 5; round++) {
        await session.key('Escape');
        await session.untilState('ended', 5000);
        await startAgain(session);
      }
      const last = await heap();
      const instances = await page.evaluate(() => window.__instances);
      console.log(
          `# JS heap ${(first / 2 ** 20).toFixed(1)} MiB before, ${
              (last / 2 ** 20).toFixed(1)} MiB after five starts; ` +
          `${instances.started} instances started, ${instances.collected} collected`);
      // The running one stays; every ended one is gone, with its 64 MB of memory.
      assert.equal(instances.started, 5);
      assert.ok(instances.collected >= 4, `of five instances started, ${instances.collected} were collected`);
      assert.ok(last < first + 8 * 2 ** 20, `the JS heap grew from ${first} to ${last} bytes`);
    },
  },
  {
    name: 'with JavaScript off the page says that it needs JavaScript',
    async run(session, skip) {
      const page = session.page;
      if (typeof page.setJavaScriptEnabled !== 'function')
        return skip('this browser\'s driver cannot turn JavaScript off');
      try {
        await page.setJavaScriptEnabled(false);
      } catch (error) {
        return skip(`this browser's driver cannot turn JavaScript off: ${error.message.split('\n')[0]}`);
      }
      await session.load({until: null});
      const shown = await page.evaluate(() => {
        const line = document.getElementById('needs-javascript');
        const stage = document.getElementById('window').parentElement;
        return {
          line: line && line.getClientRects().length > 0 ? line.textContent : null,
          stage: stage.getClientRects().length,
          state: document.body.dataset.state,
        };
      });
      assert.ok(shown.line?.includes('JavaScript'), `no line about JavaScript: ${JSON.stringify(shown)}`);
      assert.equal(shown.stage, 0, 'an empty picture area shows without JavaScript');
    },
  },
];
