// The page's life and its accessibility: axe-core while the program downloads, runs and has ended, the
// canvas named for what it shows, and the page without JavaScript.
import assert from 'node:assert/strict';

import {checkAccessibility} from '../lib/axe.mjs';
import {loadWithProgramHeld} from '../lib/case_steps.mjs';

// Checks the page with axe-core's rules, says how many passed and which could not be decided, and
// expects no violation.
async function expectAccessible(session, when) {
  const {violations, passes, incomplete} = await checkAccessibility(session.page);
  console.log(`# axe-core ${when}: ${passes} rules passed, ${incomplete.length} incomplete ${
      JSON.stringify(incomplete)}, ${violations.length} violated`);
  assert.deepEqual(violations, [], `axe-core ${when}: ${JSON.stringify(violations, null, 1)}`);
}

export const cases = [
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
