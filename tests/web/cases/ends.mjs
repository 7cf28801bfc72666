// Ends and restarts: Escape and a double click end the program, "Start again" starts it at frame 0, five
// times in a row with nothing on the page moving, and the page's memory does not grow from start to start.
import assert from 'node:assert/strict';

import {expectEnded, startAgain, startTurnMs, startUpTurns} from '../lib/case_steps.mjs';
import {spots} from '../lib/page_session.mjs';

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

export const cases = [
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
];
