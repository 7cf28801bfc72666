// The recorder the tests install in the page before its own scripts run. On every animation frame it reads
// fixed sample rows of the canvas and logs, when the picture changed, the time and which frame it is: what
// the browser paints in that frame; a canvas nothing was drawn on yet is transparent, and logged as clear.
// It also logs every change of the page's state and every key and pointer event the page gets, and keeps a
// copy of the whole client area as first painted with a frame after each start.
//
// Runs inside the page: it must not refer to anything outside its own body.
export function installRecorder({rows, columns, samples, classes}) {
  const width = 512;
  const height = 384;
  const references = samples.map((text) => Uint8Array.from(text.split(','), Number));
  const sampleLength = rows.length * columns.length * 4;
  const recorder = {
    log: [],           // { t, frame, clear }: frame is the lowest index of the matching class, -1 for no
                       // frame; clear: every sample is transparent, as on a canvas nothing was drawn on
    states: [],        // { t, state }
    keys: [],          // { t, key, logAt }: each key as it reached the page, and the log's length then
    pointer: [],       // { t, type, x, y, logAt }: each pointer event as it reached the page, where it was
                       // (client pixels), and the log's length then
    firstShown: null,  // the client area in the first animation frame that showed a frame, base64 RGBA
    lastSample: null,
    waiters: new Set(),  // checks run on every animation frame and state change (see PageSession.until)
  };
  const wake = () => {
    for (const check of [...recorder.waiters])
      check();
  };
  window.__quillomatRecorder = recorder;

  let scratch = null;
  const context = () => {
    if (scratch === null) {
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      scratch = canvas.getContext('2d', {willReadFrequently: true});
    }
    return scratch;
  };
  // Copies the program's canvas (or a picture of 512 x 384) without touching its context (asking for one
  // could take it over).
  const copyOf = (canvas) => {
    const ctx = context();
    ctx.clearRect(0, 0, width, height);
    ctx.drawImage(canvas, 0, 0);
    return ctx;
  };
  // RGBA at each sample point: a frame is opaque, a canvas nothing was drawn on transparent black.
  const sampleOf = (canvas) => {
    const ctx = copyOf(canvas);
    const out = new Uint8Array(sampleLength);
    let at = 0;
    for (const y of rows) {
      const line = ctx.getImageData(0, y, width, 1).data;
      for (const x of columns) {
        out.set(line.subarray(x * 4, x * 4 + 4), at);
        at += 4;
      }
    }
    return out;
  };
  const same = (a, b) => {
    if (a === null || b === null) return false;
    for (let i = 0; i < a.length; i++)
      if (a[i] !== b[i]) return false;
    return true;
  };
  const isFrame = (sample, reference) => {
    for (let i = 0, j = 0; i < sample.length; i += 4, j += 3)
      if (sample[i] !== reference[j] || sample[i + 1] !== reference[j + 1] ||
          sample[i + 2] !== reference[j + 2] || sample[i + 3] !== 255)
        return false;
    return true;
  };
  const identify = (sample) => {
    for (let i = 0; i < references.length; i++)
      if (isFrame(sample, references[i])) return classes[i];
    return -1;
  };
  const isClear = (sample) => {
    for (let i = 3; i < sample.length; i += 4)
      if (sample[i] !== 0) return false;
    return true;
  };
  const base64Of = (bytes) => {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  };
  // The element's picture (the canvas's client area, an image's pixels), RGBA.
  recorder.read = (id) =>
      base64Of(copyOf(document.getElementById(id)).getImageData(0, 0, width, height).data);
  recorder.readClient = () => recorder.read('canvas');

  const tick = () => {
    requestAnimationFrame(tick);
    const canvas = document.getElementById('canvas');
    // A canvas without pixels (the program may shrink it when it ends) has no picture to read.
    if (canvas !== null && canvas.width > 0 && canvas.height > 0) {
      const sample = sampleOf(canvas);
      if (!same(sample, recorder.lastSample)) {
        recorder.lastSample = sample;
        const frame = identify(sample);
        recorder.log.push({t: performance.now(), frame, clear: isClear(sample)});
        if (frame !== -1 && recorder.firstShown === null) recorder.firstShown = recorder.readClient();
      }
    }
    wake();
  };
  requestAnimationFrame(tick);

  // Listening first, before the page's own listeners: when each key reached the page.
  window.addEventListener('keydown', (event) => {
    recorder.keys.push({t: performance.now(), key: event.key, logAt: recorder.log.length});
    wake();
  }, true);

  // And when each of the pointer's events reached the page, and where.
  for (const type of ['pointerdown', 'pointermove', 'pointerup']) {
    window.addEventListener(type, (event) => {
      recorder.pointer.push(
          {t: performance.now(), type, x: event.clientX, y: event.clientY, logAt: recorder.log.length});
      wake();
    }, true);
  }

  // Every value the state took, also when several changes came within one task: each record holds the value
  // before its change, the element the value after the last.
  const noteState = (state, t) => {
    const last = recorder.states[recorder.states.length - 1];
    if (state === undefined || state === null || (last !== undefined && last.state === state)) return;
    recorder.states.push({t, state});
    // A new start: its first frame is yet to be painted.
    if (state === 'starting') recorder.firstShown = null;
  };
  new MutationObserver((records) => {
    const t = performance.now();
    for (const record of records)
      if (record.attributeName === 'data-state' && record.target === document.body)
        noteState(record.oldValue, t);
    noteState(document.body?.dataset.state, t);
    wake();
  }).observe(document, {
    attributes: true,
    attributeOldValue: true,
    attributeFilter: ['data-state'],
    subtree: true,
    childList: true,
  });
}
