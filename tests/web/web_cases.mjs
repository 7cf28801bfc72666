// The browser cases: each a scripted timeline of input and the frames expected on the canvas. The same table
// runs in every browser; a case that needs what the browser's driver cannot do says so and is skipped there.
// The cases marked `oneFile` run against the page in one file, opened from disk, as well.
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import path from 'node:path';

import {checkAccessibility} from './lib/axe.mjs';
import {commandSeen, median, oneTurn, workingCycle} from './lib/frame_steps.mjs';
import {spots, turnSeconds} from './lib/page_session.mjs';
import {clientDifference, pictureDifference} from './lib/reference_frames.mjs';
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
  const {steps} =
      framesSeen(session, (await session.watch(from, {changes: 4, quiet: 800})).slice(0, 4), before);
  // Running, the picture goes the run's way a frame a turn; on a loaded machine the recorder may miss a
  // refresh and with it a frame or two, as in the start-up run's case, but it never stands or turns back.
  const runs = (step) => Math.sign(step) === state.step && Math.abs(step) <= 3;
  const settled =
      state.step === 0 ? steps.length <= 2 : steps.length === 4 && runs(steps[2]) && runs(steps[3]);
  assert.ok(settled, `the player did not settle into ${stateName}: it stepped ${JSON.stringify(steps)}`);
}

// Types `key` and returns the steps the picture takes from the moment the page has it, watched as `watch`
// says (see PageSession.watch). What the picture did while the key was on its way is no part of the command:
// a driver may take a while to deliver a key (WebKit's goes from the driver through the browser's UI process
// to its web process, a third of a second on a loaded machine), and in the start-up run a turn lasts only
// 50 ms.
async function stepsAfterKey(session, key, watch) {
  const {before, from, keys} = await mark(session);
  await session.key(key);
  const arrival = await session.keyArrival(keys);
  assert.equal(arrival.key, key, `the page got "${arrival.key}" for "${key}"`);
  const onTheWay = (await session.entriesFrom(from)).slice(0, arrival.logAt - from);
  const shown = onTheWay.length === 0 ? before : framesSeen(session, onTheWay, before).frames.at(-1);
  const entries = await session.watch(arrival.logAt, watch);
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
  const {frames} = framesSeen(session, await session.watch(await session.logLength()), 0);
  assert.ok(frames.length >= 3, `started again, the run did not go on: ${frames}`);
}

// Makes the page far taller than the window, so that a key that scrolls would show, and starts listening,
// last and on the window, to the keys typed: whether the page kept each key's default action from happening,
// and when.
async function watchKeys(session) {
  const scroll = await session.page.evaluate(() => {
    document.body.style.minHeight = '4000px';
    window.__keysSeen = [];
    window.addEventListener(
        'keydown',
        (e) => window.__keysSeen.push({key: e.key, prevented: e.defaultPrevented, t: performance.now()}));
    return {scrollable: document.scrollingElement.scrollHeight - innerHeight, y: scrollY};
  });
  assert.ok(scroll.scrollable > 1000, 'the page did not become scrollable');
  assert.equal(scroll.y, 0);
}

// Checks that the page has not scrolled since watchKeys and that it kept from the browser each of the keys
// `kept` (every key typed, when not given), which must have reached it; returns the keys typed.
async function expectKeysKept(session, kept = null) {
  const {keys, y} = await session.page.evaluate(() => ({keys: window.__keysSeen, y: scrollY}));
  assert.equal(y, 0, 'the page scrolled');
  for (const key of kept ?? [])
    assert.ok(
        keys.some((seen) => seen.key === key), `"${key}" did not reach the page: ${JSON.stringify(keys)}`);
  for (const {key, prevented} of keys)
    if (kept === null || kept.includes(key)) assert.ok(prevented, `the page left "${key}" to the browser`);
  return keys;
}

// Types `key` with the modifier keys `held` down.
async function keyWith(session, held, key) {
  for (const modifier of held)
    await session.page.keyboard.down(modifier);
  await session.page.keyboard.press(key);
  for (const modifier of [...held].reverse())
    await session.page.keyboard.up(modifier);
}

// The stage's parts, in its order, and which of them show now: in the layout, not hidden, not made
// invisible or transparent. The first picture is the client area as the program first shows it, drawn by
// the page: frame 0 (the image "first-frame") in the sunken border.
const stageParts = ['first-picture', 'canvas', 'loading', 'ended', 'failure'];
async function partsShown(session) {
  return session.page.evaluate((ids) => {
    const shown = (element) => element !== null && !element.hidden && element.getClientRects().length > 0 &&
        getComputedStyle(element).visibility === 'visible' && Number(getComputedStyle(element).opacity) > 0;
    return Object.fromEntries(ids.map((id) => [id, shown(document.getElementById(id))]));
  }, stageParts);
}

// Loads the page afresh with its program's download caught a third of the way: the server sends the
// headers and that much of quillomat.wasm and holds the rest back until `release()` (a minute at most).
// Waits until the page's progress bar has counted what was sent: `counted` tells whether it did.
async function loadWithProgramHeld(session) {
  const total = statSync(path.join(session.site.root, 'quillomat.wasm')).size;
  const sent = Math.floor(total / 3);
  const release = session.site.holdNext('quillomat.wasm', {afterBytes: sent, ms: 60000});
  try {
    await session.load({until: null});
    const counted = await session.until(
        (recorder, sent) => document.getElementById('progress')?.value === sent, 10000, sent);
    return {release, total, sent, counted};
  } catch (error) {
    release();
    throw error;
  }
}

// Checks the page with axe-core's rules, says how many passed and which could not be decided, and
// expects no violation.
async function expectAccessible(session, when) {
  const {violations, passes, incomplete} = await checkAccessibility(session.page);
  console.log(`# axe-core ${when}: ${passes} rules passed, ${incomplete.length} incomplete ${
      JSON.stringify(incomplete)}, ${violations.length} violated`);
  assert.deepEqual(violations, [], `axe-core ${when}: ${JSON.stringify(violations, null, 1)}`);
}

// The ways the program can fail to load, each with the one line the page shows for it. `arrange` sets the
// failure up for the next load of the page.
const loadFailures = [
  {
    what: 'quillomat.wasm is not there',
    arrange: (session) => session.site.answerNext('quillomat.wasm', {status: 404, body: 'not here\n'}),
    line: 'quillomat: the program did not load: quillomat.wasm: 404 Not Found',
    // Chromium logs a failed request itself.
    allowed: [/^error: Failed to load resource: the server responded with a status of 404 \(Not Found\)$/],
  },
  {
    what: 'quillomat.wasm holds a web page, served as WebAssembly',
    arrange: (session) => session.site.answerNext('quillomat.wasm', {
      body: '<!DOCTYPE html>\n<html lang="en"><title>Not found</title><p>No such page.</p></html>\n',
      type: 'application/wasm',
    }),
    line: 'quillomat: the program did not load: quillomat.wasm is not a WebAssembly program',
  },
  {
    what: 'the browser runs no WebAssembly',
    oneFile: true,
    arrange: (session) => session.addScriptBeforePage(() => {
      delete window.WebAssembly;
    }),
    line: 'quillomat: this browser runs no WebAssembly',
  },
];

// Frames a second during the next `ms`, after the turn under way has ended, and the frames and steps seen.
async function rateDuring(session, ms) {
  await session.seenDuring(300);
  const {before} = await mark(session);
  const entries = await session.seenDuring(ms);
  return {rate: (entries.length * 1000) / ms, ...framesSeen(session, entries, before)};
}

// Watches the start-up run (`watch`: see PageSession.watch) and gives the frames after its first picture,
// their steps and the time a turn took on average: the frames advanced over the time between the first
// picture and the last.
async function startUpTurns(session, watch) {
  const entries = await session.watch(await session.logLength(), watch);
  assert.ok(entries.length >= 2, `the start-up run showed ${entries.length} pictures`);
  const {frames, steps} = framesSeen(session, entries, (entries[0].frame + 47) % 48);
  const later = steps.slice(1);
  const turnMs = (entries.at(-1).t - entries[0].t) / later.reduce((sum, s) => sum + s, 0);
  return {entries, frames, steps: later, turnMs};
}

// The page's memory in a heap snapshot (taken after a collection) through Chromium's DevTools protocol
// `devtools`: the data of array buffers, which holds each program instance's WebAssembly memory (64 MB) and
// which the JS heap's own figure leaves out, and everything else.
async function heapSizes(devtools) {
  const chunks = [];
  const add = ({chunk}) => chunks.push(chunk);
  devtools.on('HeapProfiler.addHeapSnapshotChunk', add);
  try {
    await devtools.send('HeapProfiler.takeHeapSnapshot', {reportProgress: false});
  } finally {
    devtools.off('HeapProfiler.addHeapSnapshotChunk', add);
  }
  const {snapshot: {meta}, nodes, strings} = JSON.parse(chunks.join(''));
  const fields = meta.node_fields;
  const [name, size] = [fields.indexOf('name'), fields.indexOf('self_size')];
  const sizes = {buffers: 0, rest: 0};
  for (let at = 0; at < nodes.length; at += fields.length)
    sizes[strings[nodes[at + name]] === 'system / JSArrayBufferData' ? 'buffers' : 'rest'] +=
        nodes[at + size];
  return sizes;
}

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
  {
    oneFile: true,
    name:
        'the page starts with frame 0 at (2, 2) in the sunken border, pixel for pixel, and the canvas focused',
    async run(session) {
      await expectFrameZeroAtStart(session, 'at start');
      await session.untilState('running', 5000);
      const page = await session.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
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
          // Frame 0 as the page carries it lies beneath the canvas, which covers it with its own.
          stage: [...document.getElementById('stage').children].map((element) => element.id),
          onTop: document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2) === canvas,
          firstFrame: document.getElementById('first-frame')?.getAttribute('src'),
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
      assert.deepEqual(page.stage, stageParts, 'what the stage holds while running');
      assert.ok(page.onTop, 'the canvas is not what a click on its middle meets');
      assert.ok(
          page.firstFrame === `data:image/jpeg;base64,${session.references.frameZeroFile.toString('base64')}`,
          `the page's first frame is not frame00.jpg byte for byte: ${page.firstFrame?.slice(0, 80)}…`);
      // Served, the page asks for its loader and its program once each.
      if (session.site.origin !== undefined) {
        const asked = session.site.requests.slice(session.requestsFrom).sort();
        assert.deepEqual(
            asked, ['GET /', 'GET /quillomat.js', 'GET /quillomat.wasm'], 'the page\'s requests');
      }
    },
  },
  {
    name:
        'while the program downloads, frame 0 shows beneath the clear canvas with the download\'s progress; then the canvas shows frame 0 first',
    async run(session) {
      const {release, total, sent, counted} = await loadWithProgramHeld(session);
      let held;
      try {
        held = await session.page.evaluate(() => {
          const [picture, image, canvas, progress, text] = [
            'first-picture', 'first-frame', 'canvas', 'progress', 'loading-text'
          ].map((id) => document.getElementById(id));
          const box = (element) => {
            const rect = element.getBoundingClientRect();
            return [rect.left, rect.top, rect.width, rect.height];
          };
          const middle = canvas.getBoundingClientRect();
          return {
            state: document.body.dataset.state,
            image: [image.complete, image.naturalWidth, image.naturalHeight],
            pictureBox: box(picture),
            imageBox: box(image),
            canvasBox: box(canvas),
            stageBox: box(document.getElementById('stage')),
            onTop:
                document.elementFromPoint(middle.left + middle.width / 2, middle.top + middle.height / 2)?.id,
            progress: [progress.max, progress.value, progress.hasAttribute('value')],
            status: [text.getAttribute('role'), text.textContent],
          };
        });
        held.shown = await partsShown(session);
        held.canvasAlpha = [...new Set((await session.readClient()).filter((_, i) => i % 4 === 3))];
        held.picture = await session.readPicture('first-frame');
      } finally {
        release();
      }
      assert.equal(held.state, 'starting');
      assert.ok(
          held.shown['first-picture'] && held.shown.canvas,
          `the first picture or the canvas hidden: ${JSON.stringify(held.shown)}`);
      assert.deepEqual(held.image, [true, 512, 384], 'frame 0 on the page: complete, width, height');
      // The first picture in the canvas's very box; frame 0 in it at (2, 2), at the canvas's scale.
      const scale = held.canvasBox[2] / 512;
      const frameBox =
          [held.canvasBox[0] + 2 * scale, held.canvasBox[1] + 2 * scale, 512 * scale, 384 * scale];
      const near = (box, expected) => box.every((value, i) => Math.abs(value - expected[i]) < 0.01);
      assert.ok(
          near(held.pictureBox, held.canvasBox) && near(held.imageBox, frameBox),
          `the first picture lies at ${held.pictureBox} with frame 0 at ${held.imageBox}; the canvas at ${
              held.canvasBox}`);
      assert.equal(held.onTop, 'canvas', 'the canvas is not on top of frame 0');
      assert.deepEqual(held.canvasAlpha, [0], 'the canvas is not clear while the program downloads');
      // The browser's JPEG decoder, not the program's: close to djpeg's decode, far from any other frame's.
      const {mean, notOpaque} = pictureDifference(held.picture, session.references.wholeFrame(0));
      assert.ok(
          mean < 2 && notOpaque === 0,
          `frame 0 on the page differs from djpeg's by ${mean.toFixed(2)} a channel on average; ${
              notOpaque} pixels not opaque`);
      assert.ok(held.shown.loading, 'the download\'s progress does not show');
      assert.deepEqual(held.status, ['status', 'Loading Quillomat…'], 'the loading line');
      assert.ok(
          counted && held.progress[0] === total && held.progress[2] && held.progress[1] < total,
          `${sent} of ${total} bytes sent: the progress bar shows [max, value, has a value] ${
              held.progress}`);
      // The canvas takes over with frame 0: nothing but its clear state before.
      await session.untilState('running', 60000);
      await expectFrameZeroAtStart(session, 'after the download');
      const firstPicture = (await session.recorder()).log.find((entry) => !entry.clear);
      assert.equal(firstPicture.frame, 0, 'the canvas\'s first picture');
      const after = await session.page.evaluate(() => {
        const rect = document.getElementById('stage').getBoundingClientRect();
        return {
          stageBox: [rect.left, rect.top, rect.width, rect.height],
          loadingHidden: document.getElementById('loading').hidden
        };
      });
      assert.ok(after.loadingHidden && !(await partsShown(session)).loading, 'the progress still shows');
      assert.deepEqual(after.stageBox, held.stageBox, 'the stage moved');
    },
  },
  ...loadFailures.map(
      ({what, arrange, line, allowed, oneFile = false}) => ({
        oneFile,
        name: `when ${what}, the page says "${line}"`,
        console: {expected: [`error: ${line}`], allowed},
        async run(session) {
          await arrange(session);
          await session.load({until: 'failed'});
          const failure = await session.page.evaluate(() => {
            const failure = document.getElementById('failure');
            return [failure.getAttribute('role'), failure.textContent];
          });
          assert.deepEqual(failure, ['alert', line], 'the failure line');
          const shown = await partsShown(session);
          assert.deepEqual(
              shown, {'first-picture': false, canvas: false, loading: false, ended: false, failure: true},
              'what shows on the stage');
        },
      })),
  {
    name: 'axe-core finds nothing wrong while the program downloads, while it runs, and once it has ended',
    async run(session) {
      const {release} = await loadWithProgramHeld(session);
      try {
        await expectAccessible(session, 'while the program downloads');
      } finally {
        release();
      }
      await session.untilState('running', 60000);
      await expectAccessible(session, 'while the program runs');
      await session.key('Escape');
      await session.untilState('ended', 5000);
      await expectAccessible(session, 'once the program has ended');
    },
  },
  {
    name:
        'the canvas is an image named for the mechanical assembly and how the keys and the pointer steer it, in the accessibility tree too',
    async run(session, skip) {
      const named = await session.page.evaluate(() => {
        const canvas = document.getElementById('canvas');
        const main = document.querySelector('main');
        return {
          role: canvas.getAttribute('role'),
          label: canvas.getAttribute('aria-label') ?? '',
          inMain: ['caption', 'stage', 'keys'].filter((id) => main?.contains(document.getElementById(id))),
        };
      });
      assert.equal(named.role, 'img', 'the canvas\'s role');
      assert.ok(
          /mechanical assembly/.test(named.label) && /\bkeys?\b/i.test(named.label) &&
              /\bpointer\b/i.test(named.label),
          `the canvas's name: "${named.label}"`);
      assert.deepEqual(named.inMain, ['caption', 'stage', 'keys'], 'the page\'s parts inside <main>');
      // What assistive technology gets: the browser's accessibility tree, where the driver shows it.
      let tree = null;
      try {
        tree = await session.page.accessibility?.snapshot();
      } catch (error) {
        return skip(
            `this browser's driver shows no accessibility tree (${error.message.split('\n')[0]}); ` +
            'the canvas\'s role and name in the DOM were checked');
      }
      if (tree === undefined)
        return skip(
            'this browser\'s driver shows no accessibility tree; the canvas\'s role and name in the DOM ' +
            'were checked');
      const images = [];
      const walk = (node) => {
        if (node.role === 'img' || node.role === 'image') images.push(node.name);
        for (const child of node.children ?? [])
          walk(child);
      };
      walk(tree);
      assert.deepEqual(images, [named.label], 'the images in the accessibility tree, by name');
    },
  },
  {
    oneFile: true,
    name: 'the start-up run moves one frame a turn at 50 ms a turn',
    async run(session) {
      const {entries, frames, steps, turnMs} =
          await startUpTurns(session, {changes: 30, quiet: 2000, limit: 6000});
      assert.ok(frames.length >= 20, `only ${frames.length} frames in 6 s: ${frames}`);
      // The recorder looks once a refresh; on a loaded machine it may miss a refresh and with it a frame, but
      // most turns show as single steps and none goes back or stands.
      assert.ok(steps.every((s) => s >= 1 && s <= 3), `steps ${JSON.stringify(steps)}`);
      assert.ok(steps.filter((s) => s === 1).length >= steps.length * 0.8, `steps ${JSON.stringify(steps)}`);
      const intervals = entries.slice(1).map((e, i) => e.t - entries[i].t);
      // Never faster than the count allows; a loaded machine may make single turns late, not most of them
      // twice as long.
      assert.ok(turnMs >= startTurnMs * 0.9, `a turn took ${turnMs.toFixed(1)} ms on average`);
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
      const entries = await session.watch(from, {changes: 30, quiet: 1500, limit: 5000});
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
      const start = await session.pointTo(spots.steady);
      await session.seenDuring(400);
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
    oneFile: true,
    name:
        'Escape ends the program, "Start again" has the focus, outlined and described by the end\'s note, and starts it at frame 0',
    async run(session) {
      await session.key('Escape');
      await expectEnded(session, 'Escape');
      const button = await session.page.evaluate(() => {
        const button = document.getElementById('start-again');
        const style = getComputedStyle(button);
        const describedBy = (button.getAttribute('aria-describedby') ?? '').split(/\s+/).filter(Boolean);
        return {
          focused: document.activeElement === button,
          outline: [style.outlineStyle, parseFloat(style.outlineWidth)],
          description: describedBy.map((id) => document.getElementById(id)?.textContent.trim()).join(' '),
        };
      });
      assert.ok(button.focused, '"Start again" does not have the focus');
      assert.ok(
          button.outline[0] !== 'none' && button.outline[1] > 0,
          `"Start again" shows no focus outline: ${button.outline}`);
      assert.equal(button.description, 'Quillomat has ended.', 'what describes "Start again"');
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
      await session.key('+');
      const {frames} = framesSeen(session, await session.seenDuring(2500), dot.frames.at(-1));
      assert.ok(frames.length >= 8 && frames.every((f) => f < 24), `after space, "+" ran through ${frames}`);
      await expectKeysKept(session, [' ', '/']);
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
      await session.key(' ');
      await session.key('+');
      const {frames} = framesSeen(session, await session.seenDuring(2500), slash.frames.at(-1));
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
  {
    name: 'keys typed while the page loads do not scroll it and reach the program, in order, once it runs',
    async run(session) {
      const page = session.page;
      // The program arrives two seconds late, as over a slow network.
      session.site.delayNext('quillomat.wasm', 2000);
      await session.load({until: null});
      assert.equal(await page.evaluate(() => document.body.dataset.state), 'starting');
      await watchKeys(session);
      // Space: the turn alone; '-': back one and run backwards.
      await session.key(' ');
      await session.key('-');
      await session.untilState('running', 60000);
      const running = (await session.recorder()).states.find((s) => s.state === 'running').t;
      const keys = await expectKeysKept(session);
      assert.ok(keys.length === 2 && keys.every(({t}) => t < running), `keys typed ${JSON.stringify(keys)}`);
      await expectFrameZeroAtStart(session, 'keys typed while loading');
      const {frames, steps} = framesSeen(
          session, await session.watch(await session.logLength(), {changes: 4, quiet: 1500, limit: 4000}), 0);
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
          const stage = document.getElementById('canvas').parentElement.getBoundingClientRect();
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
      const {turnMs} = await startUpTurns(session, {changes: 20, quiet: 2000, limit: 4000});
      assert.ok(
          turnMs >= startTurnMs * 0.9 && turnMs <= startTurnMs * 1.5,
          `a turn took ${turnMs.toFixed(1)} ms on average`);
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
        return skip('a heap snapshot needs Chromium\'s DevTools protocol, which this driver lacks');
      const first = await heapSizes(devtools);
      for (let round = 1; round <= 5; round++) {
        await session.key('Escape');
        await session.untilState('ended', 5000);
        await startAgain(session);
      }
      const last = await heapSizes(devtools);
      const mib = (bytes) => `${(bytes / 2 ** 20).toFixed(1)} MiB`;
      console.log(`# heap snapshot before and after five starts: array buffers' data ${mib(first.buffers)}, ${
          mib(last.buffers)}; the rest ${mib(first.rest)}, ${mib(last.rest)}`);
      // The running instance's memory is there; every ended one's is gone.
      assert.ok(
          first.buffers >= 64 * 2 ** 20, `the snapshot shows ${first.buffers} bytes of array buffers' data`);
      assert.ok(
          last.buffers < first.buffers + 16 * 2 ** 20,
          `the array buffers' data grew from ${first.buffers} to ${last.buffers} bytes`);
      assert.ok(
          last.rest < first.rest + 8 * 2 ** 20, `the rest grew from ${first.rest} to ${last.rest} bytes`);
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
        const stage = document.getElementById('canvas').parentElement;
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
