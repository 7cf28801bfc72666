// Runs the browser cases against the built page in one browser:
//   node run-web-tests.mjs --browser chromium|firefox|webkit --site <build dir> --frames <assets/frames>
//                          [--form hosted|one-file] [--group NAME] [--only TEXT]
// hosted (the default): the page's files served from 127.0.0.1 on a free port, every request recorded.
// one-file: quillomat.html opened from disk (file://), with the cases marked for it.
// --group: the cases of one group (cases/NAME.mjs) alone; without it, every group's.
import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {after, before, describe, test} from 'node:test';
import {parseArgs} from 'node:util';

import {startBrowser} from './lib/browsers.mjs';
import {PageSession} from './lib/page_session.mjs';
import {decodeFrame, expectedClient, frameFile, loadVisibleFrames, sampleGrid} from './lib/reference_frames.mjs';
import {openFromDisk, serveFiles} from './lib/static_server.mjs';
import {cases as ends} from './cases/ends.mjs';
import {cases as firstSecond} from './cases/first_second.mjs';
import {cases as keys} from './cases/keys.mjs';
import {cases as lifecycle} from './cases/lifecycle.mjs';
import {cases as pointer} from './cases/pointer.mjs';

// The cases by what they are about, one module each.
const groups = {first_second: firstSecond, keys, pointer, ends, lifecycle};

const {values: options} = parseArgs({
  options: {
    browser: {type: 'string'},
    site: {type: 'string'},
    frames: {type: 'string'},
    only: {type: 'string'},
    group: {type: 'string'},
    form: {type: 'string', default: 'hosted'},
  },
});
// The files each form serves, and of them the ones every load of the page asks for (a browser without
// DecompressionStream asks for quillomat.wasm in place of quillomat.wasm-gzip).
const forms = {
  hosted: {
    files: ['index.html', 'quillomat.js', 'quillomat.wasm-gzip', 'quillomat.wasm'],
    asked: ['index.html', 'quillomat.js', 'quillomat.wasm-gzip'],
  },
  'one-file': {files: ['quillomat.html'], asked: ['quillomat.html']},
};
if (!options.browser || !options.site || !options.frames || !forms[options.form] ||
    (options.group !== undefined && !groups[options.group])) {
  console.error(
      'usage: node run-web-tests.mjs --browser chromium|firefox|webkit --site DIR --frames DIR ' +
      `[--form hosted|one-file] [--group ${Object.keys(groups).join('|')}] [--only TEXT]`);
  process.exit(2);
}

const oneFile = options.form === 'one-file';
const pageFiles = forms[options.form].files;
const siteDir = path.resolve(options.site);
for (const file of pageFiles)
  if (!existsSync(path.join(siteDir, file))) {
    console.error(`run-web-tests: ${path.join(siteDir, file)} is missing: build the web page first`);
    process.exit(1);
  }

let site;
let browser;
let closeBrowser;
const references = {};
const pageRequests = [];

before(async () => {
  const frames = loadVisibleFrames(options.frames);
  references.grid = sampleGrid(frames);
  references.frameZeroClient = expectedClient(frames[0]);
  references.clientWith = (frame) => expectedClient(frames[frame]);
  // Frame 0 as the page carries it (the file's bytes) and as djpeg decodes it whole.
  references.frameZeroFile = readFileSync(frameFile(options.frames, 0));
  references.wholeFrame = (frame) => decodeFrame(frameFile(options.frames, frame));
  // The window's caption, which the build writes beside these scripts from its one source.
  references.caption = JSON.parse(readFileSync(new URL('./page_facts.json', import.meta.url), 'utf8')).caption;
  // The one file is opened where it lies, as a double click on it would; nothing serves it.
  site = oneFile ? openFromDisk(path.join(siteDir, pageFiles[0])) : await serveFiles(siteDir, pageFiles);
  // A browser whose driver reports no requests sends its plain HTTP ones through the server, which keeps
  // them.
  ({browser, close: closeBrowser} = await startBrowser(options.browser, {proxy: site.host}));
  console.log(`# ${options.browser}: ${await browser.version()}, page at ${site.url}`);
});

after(async () => {
  await closeBrowser?.();
  await site?.close();
});

// The page's console holds what the case expects there and nothing else: each message of `expected` (a
// string, matched whole) exactly once, and any other message only if one of `allowed` (regular
// expressions: what a browser may log of its own accord) matches it. Without them: nothing at all.
function checkConsole(messages, {expected = [], allowed = []} = {}) {
  const matches = (pattern, message) =>
      typeof pattern === 'string' ? pattern === message : pattern.test(message);
  const unexpected =
      messages.filter((message) => ![...expected, ...allowed].some((p) => matches(p, message)));
  assert.deepEqual(unexpected, [], 'the console reported errors or warnings');
  for (const pattern of expected) {
    const count = messages.filter((message) => matches(pattern, message)).length;
    assert.equal(count, 1, `the console has "${pattern}" ${count} times: ${JSON.stringify(messages)}`);
  }
}

// A case marked `oneFile` runs in both forms, one marked 'only' in the one file alone.
const inForm = (c) => (oneFile ? Boolean(c.oneFile) : c.oneFile !== 'only');
const chosen = options.group !== undefined ? [options.group] : Object.keys(groups);
const selectedIn = (group) =>
    groups[group].filter((c) => (!options.only || c.name.includes(options.only)) && inForm(c));
if (chosen.every((group) => selectedIn(group).length === 0)) {
  console.error(`run-web-tests: no case of ${chosen.join(', ')} runs in the form ${options.form}`);
  process.exit(2);
}
for (const group of chosen) {
  const selected = selectedIn(group);
  if (selected.length === 0) continue;
  describe(group, () => {
    for (const testCase of selected) {
      test(testCase.name, {timeout: 180000}, async (t) => {
        await runCase(testCase, t);
      });
    }
  });
}

async function runCase(testCase, t) {
  // A case for a touch screen gets a browser of its own that has one.
  const own =
      testCase.touch ? await startBrowser(options.browser, {coarsePointer: true, proxy: site.host}) : null;
  const session = await PageSession.open(own?.browser ?? browser, site, references, {
    viewport: testCase.viewport,
    touch: testCase.touch ?? false,
  });
  let skipped = null;
  try {
    await testCase.run(session, (reason) => {
      skipped = reason;
    });
    checkConsole(await session.consoleMessages(), testCase.console);
  } finally {
    try {
      // What the page itself fetched, as it counts it (a driver may not report every request, such as
      // those of a page opened from disk). A page without JavaScript cannot tell.
      pageRequests.push(
          ...await session.page
              .evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name))
              .catch(() => []));
      await session.close();
    } finally {
      pageRequests.push(...session.requests);
      await own?.close();
    }
  }
  if (skipped !== null) {
    console.log(`# skipped in ${options.browser}: ${testCase.name}: ${skipped}`);
    t.skip(skipped);
  }
}

test(`the page asks for nothing but its own ${pageFiles.length === 1 ? 'file' : 'files'}`, () => {
  if (oneFile) {
    const own = site.url;
    const foreign =
        pageRequests.filter((url) => url !== own && !url.startsWith('data:') && !url.startsWith('blob:'));
    assert.deepEqual(foreign, [], 'the page in one file asked for more than itself');
    return;
  }
  const own = new Set(['/', ...pageFiles.map((file) => `/${file}`)]);
  const foreign = pageRequests.filter((url) => {
    if (url.startsWith('data:') || url.startsWith('blob:')) return false;
    const parsed = new URL(url);
    return parsed.origin !== site.origin || !own.has(parsed.pathname);
  });
  // A page that names no icon of its own makes the browser ask for /favicon.ico.
  assert.deepEqual(foreign, [], 'the page asked for more than its own files');
  const strays = site.requests.filter((request) => !own.has(request.split(' ')[1].split('?')[0]));
  assert.deepEqual(strays, [], 'the server was asked for more than the page\'s files');
  for (const file of forms[options.form].asked)
    assert.ok(
        site.requests.some(
            (request) => request === `GET /${file}` || (file === 'index.html' && request === 'GET /')),
        `${file} was never asked for`);
});
