// One page of the program under test: opened with the recorder in place, driven by keys and the pointer,
// and read back through the recorder's log.
import {resolveFrames, stepsOf} from './frame_steps.mjs';
import {drainPageLog, installPageLog} from './page_log.mjs';
import {installRecorder} from './recorder.mjs';

// Client pixels the pointer goes to, and the count the player takes from each: the picture area's units
// across times 60 times its units down, 512 units over 508 pixels across and 384 over 764 down. One count
// lasts 50 ns. The corners are taken one pixel in, so that a browser that rounds the pointer's position to
// whole CSS pixels still puts it on the picture.
export const spots = {
  fastest: {x: 3, y: 3},      // top-left of the picture: one turn a refresh
  slowest: {x: 508, y: 382},  // bottom-right of what the client shows: about 0.29 s a turn
  steady: {x: 400, y: 250},   // about 0.15 s a turn
  brisk: {x: 399, y: 168},    // about 0.10 s a turn
};
export function turnSeconds(spot) {
  const count = (spot.x - 2) * (512 / 508) * 60 * ((spot.y - 2) * (384 / 764));
  return (Math.floor(count) + 1) * 50e-9;
}

export class PageSession {
  static async open(browser, site, references, {viewport = {width: 900, height: 800}, touch = false} = {}) {
    const page = await browser.newPage();
    try {
      const session = new PageSession(page, site, references);
      await page.setViewport({...viewport, hasTouch: touch, isMobile: false});
      if (session.driverReports) {
        await page.evaluateOnNewDocument(installRecorder, references.grid);
      } else {
        // The server puts the recorder and the page log first in the page it serves.
        const grid = JSON.stringify(references.grid);
        session.headScript = `(${installPageLog})();\n(${installRecorder})(${grid});`;
        site.setHeadScript(session.headScript);
      }
      await session.load();
      return session;
    } catch (error) {
      // The page is closed either way; the error to report is the one that stopped it opening.
      await page.close().catch(() => {});
      throw error;
    }
  }

  constructor(page, site, references) {
    this.page = page;
    this.site = site;
    this.references = references;
    this.console = [];   // errors and warnings the page reported
    this.requests = [];  // every URL the page asked for
    // Puppeteer reports the console, uncaught errors and requests as they come and adds scripts to a new
    // document; over WebDriver the page log in the page keeps them (see page_log.mjs), read out by
    // readPageLog before the page leaves.
    this.driverReports = typeof page.evaluateOnNewDocument === 'function';
    if (!this.driverReports) return;
    page.on('console', (message) => {
      if (message.type() === 'error' || message.type() === 'warn' || message.type() === 'warning')
        this.console.push(`${message.type()}: ${message.text()}`);
    });
    page.on('pageerror', (error) => this.console.push(`uncaught: ${error.message ?? error}`));
    page.on('request', (request) => this.requests.push(request.url()));
  }

  // Runs `fn` (a function of no arguments that refers to nothing outside its body) in every document this
  // page loads from now on, before the document's own scripts: over WebDriver as the server's head script.
  async addScriptBeforePage(fn) {
    if (this.driverReports) {
      await this.page.evaluateOnNewDocument(fn);
    } else {
      this.headScript += `\n(${fn})();`;
      this.site.setHeadScript(this.headScript);
    }
  }

  async readPageLog() {
    if (this.driverReports) return;
    const log = await this.page.evaluate(drainPageLog);
    if (log === null) return;
    this.console.push(...log.console);
    this.requests.push(...log.urls);
  }

  // The errors and warnings the page reported so far.
  async consoleMessages() {
    await this.readPageLog();
    return this.console;
  }

  // Loads the page afresh; `until` the page state to wait for (null: none, once the page has loaded).
  // `requestsFrom`: where the requests the server got for this load begin in its log.
  async load({until = 'running'} = {}) {
    await this.readPageLog();
    this.requestsFrom = this.site.requests.length;
    await this.page.goto(this.site.url, {waitUntil: 'load', timeout: 60000});
    if (until !== null) await this.untilState(until, 60000);
  }

  async close() {
    try {
      await this.readPageLog();
    } finally {
      await this.page.close();
    }
  }

  // Waits in the page until `predicate(recorder, ...args)` holds, checked on every animation frame and
  // state change; true when it held before `ms` ran out.
  async until(predicate, ms, ...args) {
    return this.page.evaluate((source, ms, args) => {
      const recorder = window.__quillomatRecorder;
      const test = new Function('recorder', '...args', `return (${source})(recorder, ...args);`);
      return new Promise((resolve) => {
        const finish = (value) => {
          clearTimeout(timer);
          recorder.waiters.delete(check);
          resolve(value);
        };
        const check = () => {
          if (test(recorder, ...args)) finish(true);
        };
        const timer = setTimeout(() => finish(test(recorder, ...args)), ms);
        recorder.waiters.add(check);
        check();
      });
    }, predicate.toString(), ms, args);
  }

  async untilState(state, ms) {
    const reached =
        await this.until((recorder, wanted) => document.body?.dataset.state === wanted, ms, state);
    if (!reached) {
      const now = await this.page.evaluate(() => document.body?.dataset.state);
      throw new Error(`the page did not reach state "${state}" in ${ms} ms; it is "${now}"`);
    }
  }

  async recorder() {
    return this.page.evaluate(() => {
      const r = window.__quillomatRecorder;
      return {log: r.log, states: r.states};
    });
  }

  // The frame shown now (-1 for none), told apart from the frames that look the same (44 and 26, 46 and 25)
  // by following the whole log from frame 0; the log's length and the counts of keys and pointer events the
  // page got, read together so that no change falls between them.
  async mark() {
    const now = await this.page.evaluate(() => {
      const {log, keys, pointer} = window.__quillomatRecorder;
      return {pictures: log.map((entry) => entry.frame), keys: keys.length, pointer: pointer.length};
    });
    const {pictures, keys, pointer} = now;
    const frames = resolveFrames(pictures.filter((frame) => frame !== -1), this.references.grid.classes, 0);
    const shown = pictures.length > 0 && pictures.at(-1) !== -1;
    return {before: shown ? frames.at(-1) : -1, from: pictures.length, keys, pointer};
  }

  // The first key that reached the page after the first `keysFrom`: { t, key, logAt }.
  async keyArrival(keysFrom, ms = 5000) {
    if (!(await this.until((recorder, count) => recorder.keys.length > count, ms, keysFrom)))
      throw new Error(`no key reached the page in ${ms} ms`);
    return this.page.evaluate((count) => window.__quillomatRecorder.keys[count], keysFrom);
  }

  // The first pointer event after the first `pointerFrom` that reached the page within two client pixels of
  // `point`: { t, type, x, y, logAt }.
  async pointerArrival(pointerFrom, point, ms = 5000) {
    const arrived = await this.until(
        (recorder, from, at) =>
            recorder.pointer.slice(from).some((e) => Math.abs(e.x - at.x) <= 2 && Math.abs(e.y - at.y) <= 2),
        ms, pointerFrom, point);
    if (!arrived)
      throw new Error(`no pointer event at (${point.x}, ${point.y}) reached the page in ${ms} ms`);
    return this.page.evaluate(
        (from, at) => window.__quillomatRecorder.pointer.slice(from).find(
            (e) => Math.abs(e.x - at.x) <= 2 && Math.abs(e.y - at.y) <= 2),
        pointerFrom, point);
  }

  async logLength() { return this.page.evaluate(() => window.__quillomatRecorder.log.length); }

  async now() { return this.page.evaluate(() => performance.now()); }

  // The log entries from index `from` on.
  async entriesFrom(from) {
    return this.page.evaluate((from) => window.__quillomatRecorder.log.slice(from), from);
  }

  // Waits until `changes` more pictures are logged after index `from`, or the picture stays for `quiet` ms,
  // or `limit` ms pass; returns the entries logged after `from`.
  async watch(from, {changes = 3, quiet = 1000, limit = 3000} = {}) {
    await this.until((recorder, from, changes, quiet, start, limit) => {
      const log = recorder.log;
      if (log.length - from >= changes) return true;
      const now = performance.now();
      const last = log.length > from ? log[log.length - 1].t : start;
      return now - last >= quiet || now - start >= limit;
    }, limit + 1000, from, changes, quiet, await this.now(), limit);
    return this.entriesFrom(from);
  }

  // Waits until the picture has stayed for `quiet` ms, at most `limit` ms; throws when it did not come to
  // rest. Returns the entries logged meanwhile.
  async untilAtRest({quiet = 700, limit = 5000} = {}) {
    const from = await this.logLength();
    const atRest = await this.until((recorder, start, quiet) => {
      const log = recorder.log;
      const last = log.length > 0 ? Math.max(log[log.length - 1].t, start) : start;
      return performance.now() - last >= quiet;
    }, limit, await this.now(), quiet);
    const entries = await this.entriesFrom(from);
    if (!atRest)
      throw new Error(`the picture did not come to rest (${quiet} ms alike) in ${limit} ms: ${
          JSON.stringify(entries.map((e) => e.frame))}`);
    return entries;
  }

  // The pictures logged during the next `ms`.
  async seenDuring(ms) {
    const from = await this.logLength();
    await this.until(
        (recorder, start, ms) => performance.now() - start >= ms, ms + 1000, await this.now(), ms);
    return this.entriesFrom(from);
  }

  // Frames (resolved) and steps of the entries logged after `from`, continuing from frame `before`.
  framesAndSteps(entries, before) {
    const pictures = entries.map((entry) => entry.frame);
    if (pictures.includes(-1)) return {frames: pictures, steps: null, unknown: true};
    const frames = resolveFrames(pictures, this.references.grid.classes, before);
    return {frames, steps: stepsOf(frames, before)};
  }

  // The canvas's client area read back now, RGBA.
  async readClient() { return this.readPicture('canvas'); }

  // The picture of the element `id` (a canvas or an image of 512 x 384) drawn into a scratch canvas, RGBA.
  async readPicture(id) {
    return Buffer.from(await this.page.evaluate((id) => window.__quillomatRecorder.read(id), id), 'base64');
  }

  // The client area in the first animation frame that showed a frame since the last start, RGBA.
  async clientFirstShown() {
    const text = await this.page.evaluate(() => window.__quillomatRecorder.firstShown);
    return text === null ? null : Buffer.from(text, 'base64');
  }

  async key(key) { await this.page.keyboard.press(key); }

  // Page coordinates of a client pixel's centre, through the canvas's place and CSS scale.
  async pagePoint(x, y) {
    const box = await this.page.evaluate(() => {
      const rect = document.getElementById('canvas').getBoundingClientRect();
      return {left: rect.left, top: rect.top, width: rect.width, height: rect.height};
    });
    return {x: box.left + ((x + 0.5) * box.width) / 512, y: box.top + ((y + 0.5) * box.height) / 384};
  }

  // A finger put on the page at client pixel `from`, drawn to `to` in `steps` moves, `pause` ms after the
  // touch and after each move but the last, and lifted. Throws when the browser's driver has no touch screen.
  async drawFinger(from, to, {steps = 8, pause = 0} = {}) {
    const touch = this.page.touchscreen;
    const start = await this.pagePoint(from.x, from.y);
    const end = await this.pagePoint(to.x, to.y);
    await touch.touchStart(start.x, start.y);
    for (let i = 1; i <= steps; i++) {
      if (pause > 0) await new Promise((resolve) => setTimeout(resolve, pause));
      await touch.touchMove(
          start.x + ((end.x - start.x) * i) / steps, start.y + ((end.y - start.y) * i) / steps);
    }
    await touch.touchEnd();
  }

  // A finger put on the page at client pixel `at` and lifted where it touched.
  async tap(at) {
    const point = await this.pagePoint(at.x, at.y);
    await this.page.touchscreen.touchStart(point.x, point.y);
    await this.page.touchscreen.touchEnd();
  }

  async pointTo(spot) {
    const point = await this.pagePoint(spot.x, spot.y);
    await this.page.mouse.move(point.x, point.y, {steps: 1});
    return point;
  }
}
