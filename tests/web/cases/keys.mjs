// The keys: each command from each run state, stepping, the space bar's sequences, and the keys kept from the
// browser wherever the page has the focus, AltGr included.
import assert from 'node:assert/strict';

import {
  expectEnded,
  expectKeysKept,
  framesSeen,
  keyWith,
  mark,
  paceAt,
  standingMs,
  stepsAfterKey,
  untilTurnAfter,
  watchKeys,
} from '../lib/case_steps.mjs';
import {commandSeen, oneTurn, workingCycle} from '../lib/frame_steps.mjs';
import {spots} from '../lib/page_session.mjs';
import {clientDifference} from '../lib/reference_frames.mjs';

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
  const {steps} =
      framesSeen(session, (await session.watch(from, {changes: 4, quiet: 800})).slice(0, 4), before);
  // Running, the picture goes the run's way a frame a turn; on a loaded machine the recorder may miss a
  // refresh and with it a frame or two, as in the start-up run's case, but it never stands or turns back.
  const runs = (step) => Math.sign(step) === state.step && Math.abs(step) <= 3;
  const settled =
      state.step === 0 ? steps.length <= 2 : steps.length === 4 && runs(steps[2]) && runs(steps[3]);
  assert.ok(settled, `the player did not settle into ${stateName}: it stepped ${JSON.stringify(steps)}`);
}

// The pictures logged after `from` as a run goes on: 8 of them, or what came in 6 s.
async function runOn(session, from) {
  return session.watch(from, {changes: 8, quiet: 6000, limit: 6000});
}

// Key commands from each run state: [key, first step at the turn that takes it, step on each turn after].
const keyTable = {
  startUpRun: [['+', 2, 1], ['-', -2, -1], [',', 2, 1], ['/', -1, 0], ['.', 1, 0], ['*', 1, 0]],
  runningForwards: [['-', -2, -1], ['/', 0, 0], ['.', 0, 0]],
  runningBackwards: [['+', 2, 1], ['/', 0, 0], ['*', 0, 0]],
  paused: [['+', 2, 1], ['-', -2, -1], ['/', -1, 0], ['.', 1, 0]],
};

export const cases = [
  ...Object.entries(keyTable).map(
      ([stateName, keys]) => ({
        name: `each command key from ${stateName} moves the picture as its command says`,
        async run(session) {
          // The start-up run sets no run flag and only a fresh page is in it.
          for (const [index, [key, first, then]] of keys.entries()) {
            if (stateName === 'startUpRun' && index > 0) await session.load();
            await enter(session, stateName);
            const {before, steps} = await stepsAfterKey(session, key, {limit: 4000});
            assert.ok(
                commandSeen(steps, {ordinary: runStates[stateName].step, first, then}),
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
        const {steps} = await stepsAfterKey(session, key, {quiet: 900});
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
      // The frames shown from the turn after the one that took the space on, `changes` of them (the pace
      // is a tenth of a second a turn).
      const seenAfterSpace = async (changes) => {
        const {keys} = await mark(session);
        await session.key(' ');
        await untilTurnAfter(session, (await session.keyArrival(keys)).logAt);
        const {before, from} = await mark(session);
        const entries = await session.watch(from, {changes, quiet: standingMs, limit: changes * 250});
        return framesSeen(session, entries, before).frames;
      };
      // A loop shows as a step back from the sequence's end to its start; the recorder may miss a frame or
      // two on a loaded machine, so the exact end frames are not required.
      const loops = (frames) => frames.some((f, i) => i > 0 && f < frames[i - 1]);
      const turn = await seenAfterSpace(32);
      assert.ok(sequenceOf(turn).inTurn, `after one space, frames outside the turn: ${turn}`);
      assert.ok(loops(turn) && turn.length >= 15, `the turn did not run and loop: ${turn}`);
      const cycle = await seenAfterSpace(26);
      assert.ok(sequenceOf(cycle).inCycle, `after two spaces, frames outside the working cycle: ${cycle}`);
      assert.ok(loops(cycle) && cycle.length >= 12, `the working cycle did not run and loop: ${cycle}`);
      const whole = await seenAfterSpace(32);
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
      const entries = await session.watch(from, {changes: 30, quiet: 1500, limit: 5000});
      const {frames} = framesSeen(session, entries, 0);
      const cycle =
          frames.filter((f) => f >= workingCycle.first && f < workingCycle.first + workingCycle.length);
      assert.ok(
          cycle.length >= 12 && frames.slice(-12).every((f) => cycle.includes(f)),
          `two spaces at the start did not bring the working cycle: ${frames}`);
      // Paused, the whole client area is the frame shown, pixel for pixel.
      const {keys} = await mark(session);
      await session.key('*');
      await session.keyArrival(keys);
      await session.untilAtRest({quiet: standingMs});
      const {before} = await mark(session);
      const difference = clientDifference(await session.readClient(), session.references.clientWith(before));
      assert.equal(difference, null, `paused on frame ${before}: ${difference}`);
    },
  },
  {
    name: 'space and \'/\' reach the program and neither scroll the page nor open a find bar',
    async run(session) {
      await watchKeys(session);
      await paceAt(session, spots.steady);
      // "/" in the start-up run: one step back and stop.
      const slash = await stepsAfterKey(session, '/', {quiet: 900});
      assert.ok(
          commandSeen(slash.steps, {ordinary: 1, first: -1, then: 0}),
          `"/": steps ${JSON.stringify(slash.steps)}`);
      // Space while paused keeps the picture; '.' then steps one, which it would not if a find bar had taken
      // the keys after '/'.
      const space = await stepsAfterKey(session, ' ', {changes: 2, quiet: 600, limit: 2000});
      assert.deepEqual(
          space.steps, [], `space while paused moved the picture: ${JSON.stringify(space.steps)}`);
      const dot = await stepsAfterKey(session, '.', {changes: 2, quiet: 800, limit: 2500});
      assert.deepEqual(dot.steps, [1], `"." after "/" and space: steps ${JSON.stringify(dot.steps)}`);
      // The turn alone is current now: a run shows only its frames.
      const {from} = await mark(session);
      await session.key('+');
      const {frames} = framesSeen(session, await runOn(session, from), dot.frames.at(-1));
      assert.ok(frames.length >= 8 && frames.every((f) => f < 24), `after space, "+" ran through ${frames}`);
      await expectKeysKept(session, [' ', '/']);
    },
  },
  {
    name:
        'keys typed after a click beside the canvas reach the program, with the command keys\' own actions prevented',
    async run(session) {
      const page = session.page;
      await watchKeys(session);
      await paceAt(session, spots.steady);
      const beside = await page.evaluate(() => {
        const caption = document.getElementById('caption').getBoundingClientRect();
        const canvas = document.getElementById('canvas').getBoundingClientRect();
        return {
          caption: {x: caption.left + 30, y: caption.top + caption.height / 2},
          margin: {x: canvas.right + 150, y: canvas.top + 100},
        };
      });
      // The first '.' lands in the running start-up run: one ordinary step may come before its own.
      await page.mouse.click(beside.caption.x, beside.caption.y);
      const dot = await stepsAfterKey(session, '.', {quiet: 900});
      assert.ok(
          commandSeen(dot.steps, {ordinary: 1, first: 1, then: 0}),
          `"." after a click on the caption: ${JSON.stringify(dot.steps)}`);
      await page.mouse.click(beside.margin.x, beside.margin.y);
      const focused = await page.evaluate(() => document.activeElement === document.getElementById('canvas'));
      assert.ok(!focused, 'a click beside the canvas left the focus on it');
      const slash = await stepsAfterKey(session, '/', {quiet: 900});
      assert.deepEqual(slash.steps, [-1], `"/" after a click in the margin: ${JSON.stringify(slash.steps)}`);
      // Space switches to the turn alone: "+" then runs through it only.
      const {from} = await mark(session);
      await session.key(' ');
      await session.key('+');
      const {frames} = framesSeen(session, await runOn(session, from), slash.frames.at(-1));
      assert.ok(frames.length >= 8 && frames.every((f) => f < 24), `after space, "+" ran through ${frames}`);
      await expectKeysKept(session);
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
      await session.until(() => window.__keysSeen.some(({key}) => key.length === 1), 3000);
      const typed = (await expectKeysKept(session, [])).map(({key}) => key).filter((key) => key.length === 1);
      if (!typed.includes('*'))
        return skip(`this browser's driver types ${JSON.stringify(typed)}, not "*", with Ctrl and Alt held`);
      const star = framesSeen(session, await session.watch(from), before);
      assert.ok(
          commandSeen(star.steps, {ordinary: 1, first: 1, then: 0}),
          `"*" with AltGr: steps ${JSON.stringify(star.steps)}`);
      // Paused now: a shortcut with Ctrl alone moves nothing.
      const paused = await mark(session);
      await keyWith(session, ['Control'], '.');
      const shortcut = framesSeen(
          session, await session.watch(paused.from, {changes: 2, quiet: 800, limit: 2000}), paused.before);
      assert.deepEqual(
          shortcut.steps, [], `Ctrl and "." moved the picture: ${JSON.stringify(shortcut.steps)}`);
      const dots = (await expectKeysKept(session, ['*'])).filter(({key}) => key === '.');
      assert.ok(
          dots.length > 0 && dots.every(({prevented}) => !prevented),
          `the page took Ctrl and "." from the browser: ${JSON.stringify(dots)}`);
    },
  },
];
