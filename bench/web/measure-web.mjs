// Measures the web build: page weight, the time to the first picture and until the program runs (served at
// full speed and over a network slowed as a phone's), and the CPU and memory of the browser showing it,
// beside the same frames as an animated WebP and as a plain JavaScript player.
//   node measure-web.mjs --site DIR --frames DIR --out FILE [--rounds N] [--seconds S] [--starts N]
// --starts N cold starts of each page, at full speed and again over the slowed network; --rounds 0 skips the
// CPU part.
// The CPU part opens a real (headed) Chromium window, so it needs $DISPLAY: run-web-benchmark.sh gives it a
// private Xvfb.
import {execFileSync, spawnSync} from 'node:child_process';
import {copyFileSync, mkdirSync, readFileSync, statSync, writeFileSync} from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {parseArgs} from 'node:util';

import {startBrowser} from './lib/browsers.mjs';
import {median} from './lib/frame_steps.mjs';
import {installRecorder} from './lib/recorder.mjs';
import {frameCount, frameFile, loadVisibleFrames, sampleGrid} from './lib/reference_frames.mjs';
import {serveFiles} from './lib/static_server.mjs';
import {busiestRenderer, cpuBetween, cpuByKind, residentBytes, treeOf, xServerOf} from './process_tree.mjs';

const {values: options} = parseArgs({
  options: {
    site: {type: 'string'},
    frames: {type: 'string'},
    out: {type: 'string'},
    work: {type: 'string'},
    rounds: {type: 'string', default: '3'},
    seconds: {type: 'string', default: '20'},
    starts: {type: 'string', default: '5'},
    command: {type: 'string', default: 'bash bench/web/run-web-benchmark.sh'},
  },
});
const rounds = Number(options.rounds);
const seconds = Number(options.seconds);
const starts = Number(options.starts);
const here = path.dirname(new URL(import.meta.url).pathname);
// What the page loads: the program compressed, which the page unpacks as it arrives.
const pageFiles = ['index.html', 'quillomat.js', 'quillomat.wasm-gzip'];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const load = os.loadavg().map((v) => v.toFixed(2)).join(' ');

// The folder served: the page's three files, the two fixture pages, the WebP and the JPEG frames.
const work = path.resolve(options.work ?? path.join(here, 'site'));
mkdirSync(path.join(work, 'frames'), {recursive: true});
for (const file of pageFiles)
  copyFileSync(path.join(options.site, file), path.join(work, file));
for (const file of ['webp.html', 'drawimage-player.html', 'blank.html'])
  copyFileSync(path.join(here, 'fixtures', file), path.join(work, file));
const frameFiles = [];
for (let i = 0; i < frameCount; i++) {
  const name = `frames/frame${String(i).padStart(2, '0')}.jpg`;
  copyFileSync(frameFile(options.frames, i), path.join(work, name));
  frameFiles.push(name);
}
// The animated WebP: every frame 50 ms, looping, lossy at quality 80.
execFileSync(
    'img2webp',
    [
      '-loop', '0', '-lossy', '-q', '80', '-d', '50', ...frameFiles.map((f) => path.join(work, f)), '-o',
      path.join(work, 'frames.webp')
    ],
    {stdio: 'ignore'});

// Page weight: each file plain and as `gzip -9` makes it.
const gzipBytes = (file) => spawnSync('gzip', ['-9', '-c', file], {maxBuffer: 1 << 26}).stdout.length;
const weight = pageFiles.map((file) => {
  const full = path.join(work, file);
  return {file, plain: statSync(full).size, gzip: gzipBytes(full)};
});
// The program's page may carry frame 0 itself, as a data: URL in <img id="first-frame">: its share of
// index.html.
const pageSource = readFileSync(path.join(work, 'index.html'), 'utf8');
const firstFrameTag = /<img\b[^>]*\bid="first-frame"[^>]*>/.exec(pageSource)?.[0] ?? null;
const firstFrameUrl =
    firstFrameTag === null ? null : (/\bsrc=(["'])(data:.*?)\1/.exec(firstFrameTag)?.[2] ?? null);
const framesPlain = frameFiles.reduce((sum, f) => sum + statSync(path.join(work, f)).size, 0);
const webpPlain = statSync(path.join(work, 'frames.webp')).size;

const grid = sampleGrid(loadVisibleFrames(options.frames));
const site = await serveFiles(
    work, [...pageFiles, 'webp.html', 'drawimage-player.html', 'blank.html', 'frames.webp', ...frameFiles]);

// The pages compared: the program, the same frames as an animated WebP and as a plain JavaScript player, and,
// for the CPU only, an empty page. `picture` is the element that shows the frames.
const contenders = [
  {
    name: 'Quillomat (WebAssembly, start speed)',
    url: '',
    picture: 'stage',
    // The stage holds the progress bar beside the picture: left unpainted too, so that the first contentful
    // paint is frame 0's.
    unpainted: ['loading'],
    ready: () => document.body.dataset.state === 'running'
  },
  {
    name: 'animated WebP, 50 ms a frame',
    url: 'webp.html',
    picture: 'animation',
    ready: () => document.getElementById('animation').complete
  },
  {
    name: 'plain JavaScript player, drawImage every 50 ms',
    url: 'drawimage-player.html',
    picture: 'player',
    ready: () => document.body.dataset.state === 'running'
  },
  {name: 'for scale: an empty page', url: 'blank.html', ready: () => true},
];
const showing = contenders.filter((c) => c.picture !== undefined);

// Runs in the page before its own scripts: everything but the element that shows the frames (and what it
// holds, but for the elements named in `unpainted`) is left unpainted (laid out as ever), so that the
// browser's first contentful paint is the first paint of a frame on every page: the program's page has a
// caption, text and a progress bar, the others have none.
function paintOnlyThePicture(picture, unpainted) {
  const style = document.createElement('style');
  style.textContent = `body * { visibility: hidden !important; } ` +
      `#${picture}, #${picture} * { visibility: visible !important; } ` +
      unpainted.map((id) => `#${id}, #${id} * { visibility: hidden !important; }`).join(' ');
  const place = () => {
    if (document.documentElement === null) return false;
    document.documentElement.appendChild(style);
    return true;
  };
  if (place()) return;
  const observer = new MutationObserver(() => {
    if (place()) observer.disconnect();
  });
  observer.observe(document, {childList: true});
}

// Runs in the page before its own scripts: window.__runningAt becomes performance.now() (milliseconds from
// the start of the navigation) when body[data-state] first is "running", as a mutation observer on the body
// hears of it, at the end of the script's turn that made the change. A page without that state leaves it
// null.
function stampRunning() {
  window.__runningAt = null;
  const stamp = () => {
    if (document.body.dataset.state !== 'running') return false;
    window.__runningAt = performance.now();
    return true;
  };
  const bodyWatch = new MutationObserver(() => {
    if (document.body === null) return;
    bodyWatch.disconnect();
    if (stamp()) return;
    const stateWatch = new MutationObserver(() => {
      if (stamp()) stateWatch.disconnect();
    });
    stateWatch.observe(document.body, {attributes: true, attributeFilter: ['data-state']});
  });
  bodyWatch.observe(document, {childList: true, subtree: true});
}

// In the page: the start time of its first contentful paint, once there is one.
function firstContentfulPaint() {
  return new Promise((resolve) => {
    new PerformanceObserver((list, observer) => {
      const entry = list.getEntriesByName('first-contentful-paint')[0];
      if (entry === undefined) return;
      observer.disconnect();
      resolve(entry.startTime);
    }).observe({type: 'paint', buffered: true});
  });
}

// In the page: when it said it runs, and when quillomat.wasm-gzip had fully arrived (null for either it has
// not).
function startMarks() {
  const module = performance.getEntriesByType('resource')
                     .find((entry) => new URL(entry.name).pathname.endsWith('/quillomat.wasm-gzip'));
  return {running: window.__runningAt, moduleArrived: module === undefined ? null : module.responseEnd};
}

// The network of a phone, as Chromium's network emulation (DevTools protocol
// Network.emulateNetworkConditions) makes it: bytes per second each way, and milliseconds of latency added to
// every request.
const phoneNetwork = {
  download: 1.6e6 / 8,
  upload: 750e3 / 8,
  latency: 150
};

// The first picture of each page: headless, `starts` cold starts of each, the pages alternated (ABC ABC ...),
// each start in a fresh browser context (nothing cached), from the start of the navigation, with only the
// picture's element painted: the browser's first contentful paint; and when the page's body said it runs.
// With `network`, every page's requests go through Chromium's network emulation at those rates, its cache
// disabled. A page that painted something else (the program's failure, say) fails the measurement: each page
// must reach its running state. Per page: milliseconds `painted`, `running` (null where the page has no such
// state), and `moduleArrived`, the end of quillomat.wasm-gzip's response (null where the page loads none).
async function coldStarts(network = null) {
  const {browser, close} = await startBrowser('chromium');
  const results = showing.map(() => ({painted: [], running: [], moduleArrived: []}));
  const label = network === null ? '127.0.0.1' : 'slowed network';
  try {
    // The browser's own start (its GPU process, its first renderer) is no page's: an empty page takes it,
    // in a context of its own, before the first timed start.
    const warmUp = await browser.createBrowserContext();
    await (await warmUp.newPage()).goto(site.url + 'blank.html');
    await warmUp.close();
    for (let i = 0; i < starts; i++)
      for (const [index, contender] of showing.entries()) {
        const context = await browser.createBrowserContext();
        const page = await context.newPage();
        await page.setViewport({width: 900, height: 700});
        if (network !== null) {
          await page.setCacheEnabled(false);
          await page.emulateNetworkConditions(network);
        }
        await page.evaluateOnNewDocument(paintOnlyThePicture, contender.picture, contender.unpainted ?? []);
        await page.evaluateOnNewDocument(stampRunning);
        await page.goto(site.url + contender.url, {timeout: 60000});
        const painted = await page.evaluate(firstContentfulPaint);
        // The state is an attribute of the body: checked as the page changes, not on a clock.
        await page.waitForFunction(contender.ready, {timeout: 60000, polling: 'mutation'});
        const {running, moduleArrived} = await page.evaluate(startMarks);
        results[index].painted.push(painted);
        results[index].running.push(running);
        results[index].moduleArrived.push(moduleArrived);
        console.log(
            `${label}, start ${i + 1}, ${contender.name}: first picture ${painted.toFixed(0)} ms` +
            (running === null ? '' : `, runs at ${running.toFixed(0)} ms`) +
            (moduleArrived === null ? '' : `, quillomat.wasm-gzip arrived at ${moduleArrived.toFixed(0)} ms`));
        await context.close();
      }
  } finally {
    await close();
  }
  return results;
}

// CPU of all the browser's processes and of the X server over `seconds`, the pages taken in turn (ABCD
// ABCD ...), one tab at a time, in a headed window placed away from the X pointer (at the screen's centre) so
// that the pointer steers nothing.
async function cpuSideBySide() {
  const {browser, close} = await startBrowser('chromium', {
    headless: false,
    extraArgs: ['--window-position=0,0', '--window-size=800,700', '--disable-features=BackForwardCache'],
    defaultViewport: null,
  });
  const root = browser.process().pid;
  const xServer = xServerOf(process.env.DISPLAY);
  if (xServer === null) throw new Error(`no X server of this machine serves DISPLAY=${process.env.DISPLAY}`);
  const samples = contenders.map(() => []);
  try {
    let page = (await browser.pages())[0] ?? (await browser.newPage());
    for (let round = 0; round < rounds; round++)
      for (const [index, contender] of contenders.entries()) {
        const next = await browser.newPage();
        await page.close();
        page = next;
        await page.goto(site.url + contender.url);
        await page.waitForFunction(contender.ready, {timeout: 60000});
        await sleep(3000);
        const before = treeOf(root, xServer);
        const start = process.hrtime.bigint();
        await sleep(seconds * 1000);
        const after = treeOf(root, xServer);
        const elapsed = Number(process.hrtime.bigint() - start) / 1e9;
        const renderer = busiestRenderer(before, after);
        const byKind = Object.fromEntries(
            Object.entries(cpuByKind(before, after)).map(([kind, used]) => [kind, (100 * used) / elapsed]));
        const sample = {
          cpuPercent: (100 * cpuBetween(before, after)) / elapsed,
          byKind,
          rendererRss: renderer === null ? 0 : residentBytes(renderer),
          processes: after.size,
        };
        // Afterwards, not during the window: the pace the page kept, for Quillomat read from the canvas.
        if (index === 0) {
          await page.evaluate(installRecorder, grid);
          await sleep(3000);
          const log = await page.evaluate(() => window.__quillomatRecorder.log.filter((e) => e.frame >= 0));
          sample.framesPerSecond = log.length > 2 ? (1000 * (log.length - 1)) / (log.at(-1).t - log[0].t) : 0;
        }
        samples[index].push(sample);
        console.log(
            `round ${round + 1}, ${contender.name}: ${sample.cpuPercent.toFixed(1)} % CPU ` +
            `(${Object.entries(byKind).map(([k, v]) => `${k} ${v.toFixed(1)}`).join(', ')}), renderer ` +
            `${(sample.rendererRss / 2 ** 20).toFixed(1)} MiB, ${sample.processes} processes`);
      }
  } finally {
    await close();
  }
  return samples;
}

const pictures = await coldStarts();
const slowed = await coldStarts(phoneNetwork);
// --rounds 0 measures the first pictures only.
const cpu = rounds > 0 ? await cpuSideBySide() : null;
await site.close();

const range = (values, digits) => {
  const f = (v) => v.toFixed(digits);
  return `${f(median(values))} (${f(Math.min(...values))}–${f(Math.max(...values))})`;
};
const bytes = (n) => n.toLocaleString('en-US');
const lines = [];
lines.push('# Web build performance', '');
const loadAfter = os.loadavg().map((v) => v.toFixed(2)).join(' ');
const chromium = execFileSync(
                     process.env.QUILLOMAT_CHROMIUM ?? '/usr/bin/chromium', ['--version'],
                     {stdio: ['ignore', 'pipe', 'ignore']})
                     .toString()
                     .trim();
lines.push(
    `Measured by \`${options.command}\` on ${new Date().toISOString().slice(0, 10)}: ` +
        `${os.cpus().length} cores shared with other work, no GPU, load average (1, 5, 15 min) ${load} ` +
        `before and ${loadAfter} after, ${chromium}.`,
    '');
lines.push('## Page weight', '');
lines.push(
    'The three files the page loads; the 48 frames travel inside the WebAssembly module' +
        (firstFrameUrl !== null ? ', and frame 0 also in the page itself, for its first picture' : '') +
        '. `gzip -9` is what a server compressing them would send.',
    '');
lines.push('| file | bytes | gzip -9 bytes |', '|---|---:|---:|');
for (const w of weight)
  lines.push(`| \`${w.file}\` | ${bytes(w.plain)} | ${bytes(w.gzip)} |`);
lines.push(
    `| all three | ${bytes(weight.reduce((s, w) => s + w.plain, 0))} | ` +
    `${bytes(weight.reduce((s, w) => s + w.gzip, 0))} |`);
if (firstFrameUrl !== null)
  lines.push(
      `| of which in \`index.html\`: frame 0, as a \`${firstFrameUrl.split(',')[0]}\` URL | ` +
      `${bytes(Buffer.byteLength(firstFrameUrl))} | |`);
lines.push(`| for scale: the 48 JPEG frames alone | ${bytes(framesPlain)} | |`);
lines.push(`| for scale: the animated WebP below | ${bytes(webpPlain)} | |`, '');
// The program's first picture, as the page makes it, and the terms of the tables below.
const programPicture = firstFrameTag !== null ?
    'The program\'s page carries its first picture, frame 0, in itself, as a data: URL in an ' +
        '`<img id="first-frame">` in the stage beneath the program\'s canvas, shown once the page is parsed; ' +
        'the stage also holds the progress bar of the program\'s download (`#loading`), which is left ' +
        'unpainted as well, so that the first contentful paint is the picture\'s.' :
    'The program\'s first picture, frame 0, is painted on a canvas of the page\'s own laid over its canvas ' +
        'until its canvas\'s offscreen side shows it (the browser tests check that frame 0 is the first ' +
        'frame shown).';
const runsTerm = '"Runs": until the page\'s body says it runs (`data-state` "running": the program says so ' +
    'once its first picture is on its canvas, the plain player once its 48 frames are decoded and the first ' +
    'is drawn; the animated WebP has no such state), as `performance.now()` in a mutation observer on the ' +
    'body put in the page before its scripts, which hears of the change at the end of the script\'s turn ' +
    'that made it.';
const coldStartCount = `${starts} cold start${starts === 1 ? '' : 's'}`;
const met = (ok) => (ok ? 'met' : 'not met');
// The table of one set of cold starts; the program's median and its ratio to the animated WebP's.
function startsTable(results) {
  const webpMedian = median(results[1].painted);
  lines.push(
      '| page | first picture (frame 0), ms | × the animated WebP | runs, ms |', '|---|---:|---:|---:|');
  for (const [i, contender] of showing.entries()) {
    const {painted, running} = results[i];
    const runs = running.every((t) => t !== null) ? range(running, 0) : '';
    const ratio = (median(painted) / webpMedian).toFixed(2);
    lines.push(`| ${contender.name} | ${range(painted, 0)} | ${ratio} | ${runs} |`);
  }
  lines.push('');
  return {painted: median(results[0].painted), ratio: median(results[0].painted) / webpMedian};
}

lines.push('## First picture: from navigation to the first frame painted', '');
lines.push(
    `Headless Chromium, ${coldStartCount} of each page, the pages alternated (ABC ABC ...), each start ` +
        'in a fresh browser context with nothing cached (after an empty page, in a context of its own, took ' +
        'the browser\'s own start), served from 127.0.0.1, from the start of the ' +
        'navigation, with everything on the page but the element that shows the frames left unpainted (the ' +
        'program\'s caption would be painted first otherwise), until the browser\'s first contentful paint ' +
        `(Paint Timing), the same for every page. ${programPicture} ${runsTerm} Milliseconds, median ` +
        '(lowest–highest).',
    '');
const fast = startsTable(pictures);
lines.push(
    `Goal: the program's first picture no later than the animated WebP's (× ≤ 1.00): ` +
        `${fast.ratio.toFixed(2)}, ${met(fast.ratio <= 1)}.`,
    '');

lines.push('## First picture over a network slowed as a phone\'s', '');
const moduleArrived = slowed[0].moduleArrived.filter((t) => t !== null);
lines.push(
    'The same cold starts of the same three pages (the plain JavaScript player included), taken after those ' +
        'above in a browser of their own (an empty page again took its own start first), through ' +
        'Chromium\'s network emulation over the DevTools protocol (`Network.emulateNetworkConditions`, set ' +
        'on each page before its navigation by puppeteer\'s `page.emulateNetworkConditions`): download ' +
        `1.6 Mbit/s (${bytes(phoneNetwork.download)} bytes/s), upload 750 kbit/s ` +
        `(${bytes(phoneNetwork.upload)} bytes/s), ${phoneNetwork.latency} ms of latency added to every ` +
        'request (the navigation\'s too), not offline; and the browser\'s cache disabled ' +
        '(`Network.setCacheDisabled`, by `page.setCacheEnabled(false)`) on top of the fresh context. These ' +
        'are the figures behind puppeteer\'s "Fast 3G" preset, without the factors it applies to them (0.9 × ' +
        'the rates, 3.75 × the latency). The server on 127.0.0.1 sends the files as they are, uncompressed: ' +
        `the "bytes" column above is what travels. ${coldStartCount} of each page, alternated ` +
        '(ABC ABC ...), measured as above. Milliseconds from the start of the navigation, median (lowest–highest).',
    '');
const slow = startsTable(slowed);
if (moduleArrived.length > 0)
  lines.push(
      `The program's \`quillomat.wasm-gzip\` had fully arrived (its response's end, Resource Timing) at ` +
          `${range(moduleArrived, 0)} ms.`,
      '');
lines.push(
    `Goals: frame 0 painted within 1,000 ms of the navigation: ${slow.painted.toFixed(0)} ms, ` +
        `${met(slow.painted <= 1000)}; at most 0.90 × the animated WebP's first picture: ` +
        `${slow.ratio.toFixed(2)}, ${met(slow.ratio <= 0.9)}.`,
    '');
if (cpu !== null) {
  lines.push('## CPU and memory beside other ways of showing the frames', '');
  lines.push(
      `A headed Chromium in a real 800 x 700 window on Xvfb (headless would skip the compositor's work), ` +
          'software rendering. The pages are taken in turn (ABCD ABCD ...), ' +
          `${rounds} rounds of ${seconds} s each after 3 s of settling, one tab open. ` +
          'CPU: utime + stime (with the times of ended children) of every ' +
          'process of the browser and of the X server (Xvfb, which takes the window\'s pictures), from ' +
          '`/proc/PID/stat`, as a percentage of one core. RSS: `VmRSS` of the ' +
          'renderer that showed the page, at the end of its window. Median (lowest–highest) of the rounds.',
      '');
  lines.push('| page | CPU % of one core | renderer RSS MiB | frames/s shown |', '|---|---:|---:|---:|');
  for (const [i, contender] of contenders.entries()) {
    const s = cpu[i];
    const fps = s[0].framesPerSecond === undefined ? '' : range(s.map((x) => x.framesPerSecond), 1);
    lines.push(
        `| ${contender.name} | ${range(s.map((x) => x.cpuPercent), 1)} | ` +
        `${range(s.map((x) => x.rendererRss / 2 ** 20), 1)} | ${fps} |`);
  }
  // Where the CPU goes: the median of the rounds for each kind of process.
  const kinds = [...new Set(cpu.flatMap((s) => s.flatMap((x) => Object.keys(x.byKind))))].sort();
  lines.push(
      '',
      'The same CPU by kind of process (Chromium\'s process types; "browser" is its main process), median of ' +
          'the rounds, % of one core:',
      '');
  lines.push(`| page | ${kinds.join(' | ')} |`, `|---|${kinds.map(() => '---:').join('|')}|`);
  for (const [i, contender] of contenders.entries())
    lines.push(`| ${contender.name} | ${
        kinds.map((kind) => median(cpu[i].map((x) => x.byKind[kind] ?? 0)).toFixed(1)).join(' | ')} |`);
  lines.push(
      '',
      'Frames shown by Quillomat are counted from its canvas for 3 s after each window, by a recorder ' +
          'installed only then; the WebP and the plain player are not counted.',
      '');
}
const table = lines.join('\n');
writeFileSync(options.out, table);
console.log(table);
