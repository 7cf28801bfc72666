// The first second and loading: frame 0 from the page at once, the download and its progress, the handover to
// the canvas, the start-up run, keys typed while the page loads, and each way the program can fail to load.
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import path from 'node:path';

import {
  expectFrameZeroAtStart, expectKeysKept, framesSeen, loadWithProgramHeld, partsShown, stageParts, startTurnMs,
  startUpTurns, watchKeys,
} from '../lib/case_steps.mjs';
import {median} from '../lib/frame_steps.mjs';
import {pictureDifference} from '../lib/reference_frames.mjs';

// The ways the program can fail to load, each with the one line the page shows for it. `arrange` sets the
// failure up for the next load of the page. `oneFile`: the case runs against the page in one file too, or
// ('only') there alone.
const chromiumLogs404 =
    /^error: Failed to load resource: the server responded with a status of 404 \(Not Found\)$/;
const loadFailures = [
  {
    what: 'quillomat.wasm-gzip is not there',
    arrange: (session) => session.site.answerNext('quillomat.wasm-gzip', {status: 404, body: 'not here\n'}),
    line: 'quillomat: the program did not load: quillomat.wasm-gzip: 404 Not Found',
    // Chromium logs a failed request itself.
    allowed: [chromiumLogs404],
  },
  {
    what: 'quillomat.wasm-gzip holds a web page',
    arrange: (session) => session.site.answerNext('quillomat.wasm-gzip', {
      body: '<!DOCTYPE html>\n<html lang="en"><title>Not found</title><p>No such page.</p></html>\n',
      type: 'application/octet-stream',
    }),
    line: 'quillomat: the program did not load: quillomat.wasm-gzip is not a WebAssembly program',
  },
  {
    what: 'quillomat.wasm-gzip is cut short',
    arrange: (session) => {
      const packed = readFileSync(path.join(session.site.root, 'quillomat.wasm-gzip'));
      session.site.answerNext('quillomat.wasm-gzip', {
        body: packed.subarray(0, Math.floor(packed.length / 3)),
        type: 'application/octet-stream',
      });
    },
    line: 'quillomat: the program did not load: quillomat.wasm-gzip is damaged: it does not unpack',
  },
  {
    what: 'the browser has no DecompressionStream and quillomat.wasm is not there',
    arrange: async (session) => {
      await session.addScriptBeforePage(() => {
        delete window.DecompressionStream;
      });
      session.site.answerNext('quillomat.wasm', {status: 404, body: 'not here\n'});
    },
    line: 'quillomat: the program did not load: quillomat.wasm: 404 Not Found',
    allowed: [chromiumLogs404],
  },
  {
    what: 'the browser runs no WebAssembly',
    oneFile: true,
    arrange: (session) => session.addScriptBeforePage(() => {
      delete window.WebAssembly;
    }),
    line: 'quillomat: this browser runs no WebAssembly',
  },
  {
    what: 'the page in one file is opened in a browser without DecompressionStream',
    oneFile: 'only',
    arrange: (session) => session.addScriptBeforePage(() => {
      delete window.DecompressionStream;
    }),
    line: 'quillomat: the program did not load: this browser cannot unpack the program inside the page',
  },
];

// How a host may send the compressed program besides as it is (see serveFiles' holdNext): the page runs it
// either way, and its progress bar counts against the size the build wrote into the page.
const deliveries = [
  {sent: 'labelled gzip', what: 'with Content-Encoding: gzip, which the browser undoes'},
  {sent: 'compressed again', what: 'compressed again by the host, in chunks without a Content-Length'},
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
      const caption = session.references.caption;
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
            asked, ['GET /', 'GET /quillomat.js', 'GET /quillomat.wasm-gzip'], 'the page\'s requests');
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
  ...deliveries.map(({sent, what}) => ({
    name: `the program sent ${what}: the progress counts against its size, and it runs`,
    async run(session) {
      const {release, total, counted} = await loadWithProgramHeld(session, {sent});
      const progress = await session.page.evaluate(() => {
        const bar = document.getElementById('progress');
        return [bar.max, bar.hasAttribute('value') ? bar.value : null];
      });
      release();
      assert.ok(counted, `part of ${total} bytes arrived: the progress bar shows [max, value] ${progress}`);
      await session.untilState('running', 60000);
      await expectFrameZeroAtStart(session, `sent ${what}`);
    },
  })),
  {
    name: 'a browser without DecompressionStream gets quillomat.wasm as it is, and runs it',
    async run(session) {
      await session.addScriptBeforePage(() => {
        delete window.DecompressionStream;
      });
      await session.load();
      await expectFrameZeroAtStart(session, 'without DecompressionStream');
      const asked = session.site.requests.slice(session.requestsFrom).sort();
      assert.deepEqual(asked, ['GET /', 'GET /quillomat.js', 'GET /quillomat.wasm'], 'the page\'s requests');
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
  {
    name: 'keys typed while the page loads do not scroll it and reach the program, in order, once it runs',
    async run(session) {
      const page = session.page;
      // The program arrives two seconds late, as over a slow network.
      session.site.delayNext('quillomat.wasm-gzip', 2000);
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
];
