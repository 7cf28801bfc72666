// The pointer and touch: the pointer's place sets the pace, at full size and scaled down, a click scrubs, a
// finger drags and taps, and on a touch screen the key buttons type the keys.
import assert from 'node:assert/strict';

import {expectEnded, framesSeen, mark, paceAt, rateDuring, standingMs} from '../lib/case_steps.mjs';
import {commandSeen} from '../lib/frame_steps.mjs';
import {spots, turnSeconds} from '../lib/page_session.mjs';
import {UnsupportedByDriver} from '../lib/webdriver.mjs';

// The pointer's pace on the canvas at its full size and scaled down to a narrow viewport, where the bottom
// right of the scaled picture is the slowest spot as on the full-size canvas.
const pointerPaces = [
  {name: 'the pointer at the top left runs faster than at the bottom right', oneFile: true},
  {
    name: 'on a narrow viewport the canvas scales down and the pointer still sets the speed',
    viewport: {width: 360, height: 640},
    scaledDown: true,
  },
];

export const cases = [
  ...pointerPaces.map(
      ({name, oneFile = false, viewport, scaledDown = false}) => ({
        oneFile,
        name,
        viewport,
        async run(session) {
          // The canvas fits the viewport at the picture's proportions.
          const canvas = await session.page.evaluate(() => {
            const rect = document.getElementById('canvas').getBoundingClientRect();
            return {width: rect.width, height: rect.height, right: rect.right, viewport: innerWidth};
          });
          assert.ok(
              canvas.right <= canvas.viewport &&
                  (scaledDown ? canvas.width < canvas.viewport : canvas.width === 512),
              `the canvas is ${canvas.width} wide in a viewport of ${canvas.viewport}`);
          assert.ok(
              Math.abs(canvas.height - (canvas.width * 384) / 512) <= 1,
              `${canvas.width} x ${canvas.height}`);
          await paceAt(session, spots.slowest);
          const slow = await rateDuring(session, 3000);
          await paceAt(session, spots.fastest);
          const fast = await rateDuring(session, 1500);
          // Never faster than the count allows; at the top left a turn per refresh, far above the bottom
          // right.
          const slowest = 1 / turnSeconds(spots.slowest);
          assert.ok(
              slow.rate <= slowest * 1.2 && slow.rate >= slowest * 0.4,
              `bottom right: ${slow.rate.toFixed(1)} frames a second`);
          assert.ok(
              fast.rate >= slow.rate * 4,
              `top left ${fast.rate.toFixed(1)} against bottom right ${
                  slow.rate.toFixed(1)} frames a second`);
        },
      })),
  {
    name: 'a click starts scrubbing: moves down and up step, also with the button held outside the canvas',
    async run(session) {
      const start = await paceAt(session, spots.steady);
      const page = session.page;
      // `ordinary`: the start-up run goes on until the first move in scrub mode; one of its steps may come
      // first.
      const expectStep = async (move, step, what, ordinary = 0) => {
        const {before, from} = await mark(session);
        await move();
        const {steps} = framesSeen(session, await session.watch(from, {quiet: 700, limit: 2500}), before);
        assert.ok(
            commandSeen(steps, {ordinary, first: step, then: 0}),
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
      const {steps} = framesSeen(session, await session.watch(from, {changes: 6}), before);
      // A turn a refresh now: the recorder may miss one on a loaded machine, but the run goes forwards.
      assert.ok(
          steps.length >= 6 && steps.every((s) => s === 1 || s === 2),
          `the run did not go on forwards: ${steps}`);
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
      const stepsAfterTap = async (key, watch) => {
        const {before, from} = await mark(session);
        await tapKey(key);
        return framesSeen(session, await session.watch(from, watch), before).steps;
      };
      let steps = await stepsAfterTap('.', {changes: 60, quiet: 900, limit: 6000});
      assert.ok(
          commandSeen(steps, {ordinary: 1, first: 1, then: 0, leading: steps.length}),
          `"." button: ${JSON.stringify(steps)}`);
      steps = await stepsAfterTap('/', {quiet: 900});
      assert.deepEqual(steps, [-1], `"/" button: ${JSON.stringify(steps)}`);
      steps = await stepsAfterTap('+', {changes: 4, quiet: 1500, limit: 4000});
      assert.ok(commandSeen(steps, {ordinary: 0, first: 2, then: 1}), `"+" button: ${JSON.stringify(steps)}`);
      steps = await stepsAfterTap('-', {changes: 12, quiet: 1500, limit: 6000});
      assert.ok(
          commandSeen(steps, {ordinary: 1, first: -2, then: -1, leading: 9}),
          `"-" button: ${JSON.stringify(steps)}`);
      await tapKey('Escape');
      await expectEnded(session, 'the Escape button');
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
      // The drag's last steps may still be on their way: the picture comes to rest, and then stays.
      await session.untilAtRest({quiet: standingMs});
      const standing = await session.seenDuring(800);
      assert.deepEqual(standing, [], 'after a tap and a drag the picture did not stand');
      // Another drag down, from below where the last one ended: each move, and the touch itself, steps one
      // frame forwards.
      const {before, from} = await session.mark();
      await session.drawFinger({x: 300, y: 210}, {x: 300, y: 370}, {steps: 4, pause: 250});
      const dragged = framesSeen(session, await session.watch(from, {changes: 6, quiet: 800}), before);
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
];
