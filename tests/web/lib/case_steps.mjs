// The steps the browser cases share: reading the frames the canvas showed, setting the pace, typing a key and
// watching what it does, the end and a new start, the stage's parts, and a load with the program held back.
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import path from 'node:path';

import {clientDifference} from './reference_frames.mjs';

// The start-up run's turn: k = 1000000 counts of 50 ns.
export const startTurnMs = 50;

// Frames in the order seen, from the log entries; throws on a picture that is no frame.
export function framesSeen(session, entries, before) {
  const result = session.framesAndSteps(entries, before);
  assert.ok(!result.unknown, `the canvas showed a picture that is no frame: ${JSON.stringify(entries)}`);
  return result;
}

// The frame shown now and the log's length at that moment.
export async function mark(session) {
  const now = await session.mark();
  assert.ok(now.before >= 0, 'the canvas shows no frame');
  return now;
}

// The slowest turn over the picture lasts about 0.29 s: a picture that stays longer than this stands.
export const standingMs = 700;

// Waits for the turn under way when the page got some input (the log's length `logAt` then) to end, which
// it does with the picture of the turn after it: two pictures on, as the first may be the one put just
// before, still on its way to the screen. Where the player stands, the picture stays instead.
export async function untilTurnAfter(session, logAt) {
  await session.watch(logAt, {changes: 2, quiet: standingMs, limit: 4000});
}

// Sets the pace by the pointer's place, and waits until the page has the pointer there and the turn under
// way then (begun at the earlier pace) has ended. The pointer comes from a few pixels beside, on the canvas's
// middle side, so that the page gets a move even where the pointer is there already. Returns the page point.
export async function paceAt(session, spot) {
  const point = await session.pagePoint(spot.x, spot.y);
  const {pointer} = await session.mark();
  await session.page.mouse.move(point.x + (spot.x < 256 ? 8 : -8), point.y, {steps: 1});
  await session.page.mouse.move(point.x, point.y, {steps: 1});
  const arrival = await session.pointerArrival(pointer, point);
  await untilTurnAfter(session, arrival.logAt);
  return point;
}

// Types `key` and returns the steps the picture takes from the moment the page has it, watched as `watch`
// says (see PageSession.watch). What the picture did while the key was on its way is no part of the command:
// a driver may take a while to deliver a key (WebKit's goes from the driver through the browser's UI process
// to its web process, a third of a second on a loaded machine), and in the start-up run a turn lasts only
// 50 ms.
export async function stepsAfterKey(session, key, watch) {
  const {before, from, keys} = await mark(session);
  await session.key(key);
  const arrival = await session.keyArrival(keys);
  assert.equal(arrival.key, key, `the page got "${arrival.key}" for "${key}"`);
  const onTheWay = (await session.entriesFrom(from)).slice(0, arrival.logAt - from);
  const shown = onTheWay.length === 0 ? before : framesSeen(session, onTheWay, before).frames.at(-1);
  const entries = await session.watch(arrival.logAt, watch);
  return {before: shown, ...framesSeen(session, entries, shown)};
}

export async function expectEnded(session, how) {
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
export async function expectFrameZeroAtStart(session, what, logFrom = 0) {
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
export async function startAgain(session, {withKey = false} = {}) {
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
export async function watchKeys(session) {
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
export async function expectKeysKept(session, kept = null) {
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
export async function keyWith(session, held, key) {
  for (const modifier of held)
    await session.page.keyboard.down(modifier);
  await session.page.keyboard.press(key);
  for (const modifier of [...held].reverse())
    await session.page.keyboard.up(modifier);
}

// The stage's parts, in its order, and which of them show now: in the layout, not hidden, not made
// invisible or transparent. The first picture is the client area as the program first shows it, drawn by
// the page: frame 0 (the image "first-frame") in the sunken border.
export const stageParts = ['first-picture', 'canvas', 'loading', 'ended', 'failure'];
export async function partsShown(session) {
  return session.page.evaluate((ids) => {
    const shown = (element) => element !== null && !element.hidden && element.getClientRects().length > 0 &&
        getComputedStyle(element).visibility === 'visible' && Number(getComputedStyle(element).opacity) > 0;
    return Object.fromEntries(ids.map((id) => [id, shown(document.getElementById(id))]));
  }, stageParts);
}

// Loads the page afresh with its program's download caught a third of the way: the server sends the headers
// and that much of quillomat.wasm-gzip, as a host would (`sent`: see serveFiles' holdNext), and holds the
// rest back until `release()` (a minute at most). Waits until the page's progress bar counts part of the program
// against its whole size, which the page has from the build: the compressed size, or the plain one where the
// browser unpacks the program on its way. `counted` tells whether it did; sent as it is, the bar must count
// exactly the bytes sent.
export async function loadWithProgramHeld(session, {sent = 'as it is'} = {}) {
  const size = (file) => statSync(path.join(session.site.root, file)).size;
  const compressed = size('quillomat.wasm-gzip');
  const total = sent === 'labelled gzip' ? size('quillomat.wasm') : compressed;
  const afterBytes = Math.floor(compressed / 3);
  const release = session.site.holdNext('quillomat.wasm-gzip', {afterBytes, ms: 60000, sent});
  try {
    await session.load({until: null});
    const counted = await session.until((recorder, expected) => {
      const progress = document.getElementById('progress');
      if (!progress || progress.max !== expected.total || !progress.hasAttribute('value')) return false;
      return expected.exactly !== null ? progress.value === expected.exactly :
                                         progress.value > 0 && progress.value < expected.total;
    }, 10000, {total, exactly: sent === 'as it is' ? afterBytes : null});
    return {release, total, sent: afterBytes, counted};
  } catch (error) {
    release();
    throw error;
  }
}

// Frames a second during the next `ms`, after the turn under way has ended, and the frames and steps seen.
export async function rateDuring(session, ms) {
  await untilTurnAfter(session, await session.logLength());
  const {before} = await mark(session);
  const entries = await session.seenDuring(ms);
  return {rate: (entries.length * 1000) / ms, ...framesSeen(session, entries, before)};
}

// Watches the start-up run (`watch`: see PageSession.watch) and gives the frames after its first picture,
// their steps and the time a turn took on average: the frames advanced over the time between the first
// picture and the last.
export async function startUpTurns(session, watch) {
  const entries = await session.watch(await session.logLength(), watch);
  assert.ok(entries.length >= 2, `the start-up run showed ${entries.length} pictures`);
  const {frames, steps} = framesSeen(session, entries, (entries[0].frame + 47) % 48);
  const later = steps.slice(1);
  const turnMs = (entries.at(-1).t - entries[0].t) / later.reduce((sum, s) => sum + s, 0);
  return {entries, frames, steps: later, turnMs};
}
