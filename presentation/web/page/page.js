// The page around the program: it fetches the program and shows how much of it has arrived (the page itself
// shows frame 0 meanwhile, beneath the canvas), starts the program on the canvas, shows how the run ended or
// why it failed, starts it again on request, and owns the keyboard. Runs in the page's <head>, before the
// page's body is there.
//
// The keyboard: from the moment the page is there and for as long as the program starts or runs, every key
// typed anywhere on the page is the program's, as every key is the desktop window's while it is the active
// window, and the command keys do nothing else (no scrolling, no quick find, no button pressed). Keys typed
// while the program starts wait, in order, until it runs. Tab and shortcuts with Ctrl or Cmd keep the
// browser's meaning, and a focused button keeps Enter. A character typed with AltGr is a typed character,
// also where the system reports AltGr as Ctrl and Alt together.
'use strict';
(function() {
// The characters the program takes as commands, beside Escape.
var commandCharacters = ' +-*/,.';

// The program's code. The page to host has it beside the page twice, named by this script's data
// attributes: compressed with gzip (data-program), which the page unpacks through the browser's own
// DecompressionStream, and as it is (data-plain-program), for a browser without one. The page in one file
// holds the compressed program itself, in base64 in its element "program". The build writes both sizes into
// the page (data-program-size, data-plain-program-size), so the progress counts against a known total
// whatever the host sends. The loader is a file beside the page (data-loader), or inside the page in one
// file. The page asks for the program at once, and reads and compiles it once the page has been rendered
// (see afterFirstRendering), once for all its starts, showing how much of it has arrived.
var pageScript = document.currentScript ? document.currentScript.dataset : {};
var canUnpack = typeof DecompressionStream === 'function';
var programFile = canUnpack ? pageScript.program : pageScript.plainProgram;
var loaderFile = pageScript.loader;
var sizes = {
  compressed: Number(pageScript.programSize) || 0,
  plain: Number(pageScript.plainProgramSize) || 0,
};
var download = {received: 0, total: 0};  // bytes of the program; a total of 0: not known
var programResponse =
    programFile && typeof WebAssembly === 'object' ? fetch(programFile, {credentials: 'same-origin'}) : null;
var compiledProgram = null;

// The first bytes of gzip's format and of WebAssembly's. A host may send the compressed program with
// Content-Encoding: gzip, and the browser then hands the page the program unpacked: the bytes that arrive
// say which it is, not the file's name.
var gzipMagic = [0x1f, 0x8b];
var wasmMagic = [0x00, 0x61, 0x73, 0x6d];
function startsWith(bytes, magic) {
  if (bytes.length < magic.length) return false;
  for (var i = 0; i < magic.length; ++i)
    if (bytes[i] !== magic[i]) return false;
  return true;
}

// Why the program did not load, as the line the page shows.
function loadFailure(file, error, unpacking) {
  if (unpacking.failed) return file + ' is damaged: it does not unpack';
  if (typeof WebAssembly === 'object' && error instanceof WebAssembly.CompileError)
    return file + ' is not a WebAssembly program';
  if (error instanceof TypeError) return file + ' could not be fetched';
  return error && error.message ? error.message : String(error);
}

// The response's body as a stream whose first `count` bytes (fewer if it is shorter) are read already and
// given as `first`; every byte read is counted as arrived. `fetching.failed` says whether reading the
// response failed.
function withFirstBytes(body, count, fetching) {
  var reader = body.getReader();
  var chunks = [];
  var ended = false;
  function read() {
    return reader.read().then(function(result) {
      if (result.done) {
        ended = true;
      } else {
        download.received += result.value.byteLength;
        showProgress();
      }
      return result;
    }, function(error) {
      fetching.failed = true;
      throw error;
    });
  }
  function readFirst(have) {
    if (have >= count) return Promise.resolve();
    return read().then(function(result) {
      if (result.done) return undefined;
      chunks.push(result.value);
      return readFirst(have + result.value.byteLength);
    });
  }
  return readFirst(0).then(function() {
    var first = [];
    for (var c = 0; c < chunks.length && first.length < count; ++c)
      for (var i = 0; i < chunks[c].byteLength && first.length < count; ++i)
        first.push(chunks[c][i]);
    var stream = new ReadableStream({
      pull: function(controller) {
        if (chunks.length > 0) return controller.enqueue(chunks.shift());
        if (ended) return controller.close();
        return read().then(function(result) {
          if (result.done) {
            controller.close();
          } else {
            controller.enqueue(result.value);
          }
        });
      },
      cancel: function(reason) { return reader.cancel(reason); },
    });
    return {first: first, stream: stream};
  });
}

// `packed` unpacked by the browser's gzip decoder. Where the decoder fails (the program damaged or cut
// short), `unpacking.failed` says so and the program ends there, which its compiler then finds short of a
// whole module; a failure to fetch, which reaches the decoder first, goes on as it is.
function unpacked(packed, fetching, unpacking) {
  var reader = packed.pipeThrough(new DecompressionStream('gzip')).getReader();
  return new ReadableStream({
    pull: function(controller) {
      return reader.read().then(function(result) {
        if (result.done) {
          controller.close();
        } else {
          controller.enqueue(result.value);
        }
      }, function(error) {
        if (fetching.failed) throw error;
        unpacking.failed = true;
        controller.close();
      });
    },
    cancel: function(reason) { return reader.cancel(reason); },
  });
}

// The program's module, compiled as it arrives: unpacked on the way where its bytes are gzip's.
function compile(file, responded) {
  var fetching = {failed: false};
  var unpacking = {failed: false};
  var compiled = responded.then(function(response) {
    if (!response.ok) throw new Error(file + ': ' + response.status + ' ' + response.statusText);
    var streams = WebAssembly.compileStreaming && response.body && typeof ReadableStream === 'function';
    if (!streams) {
      download.total = sizes.plain;
      showProgress();
      return response.arrayBuffer().then(function(bytes) { return WebAssembly.compile(bytes); });
    }
    return withFirstBytes(response.body, wasmMagic.length, fetching).then(function(body) {
      var packed = startsWith(body.first, gzipMagic);
      // Bytes that are neither gzip's nor a program's have no known size; the compiler rejects them.
      download.total = packed ? sizes.compressed : startsWith(body.first, wasmMagic) ? sizes.plain : 0;
      showProgress();
      if (packed && !canUnpack) throw new Error(file + ' is compressed, and this browser cannot unpack it');
      var program = packed ? unpacked(body.stream, fetching, unpacking) : body.stream;
      return WebAssembly.compileStreaming(new Response(program, {headers: {'Content-Type': 'application/wasm'}}))
          .then(function(module) {
            if (unpacking.failed) throw new Error('the program did not unpack');
            return module;
          });
    });
  });
  compiled = compiled.catch(function(error) { throw new Error(loadFailure(file, error, unpacking)); });
  // A failure is reported by the start that needs the program.
  compiled.catch(function() {});
  return compiled;
}

// The loader's hook for making the program's instance from the code compiled above.
function instantiate(imports, receiveInstance) {
  compiledProgram.then(function(module) { return WebAssembly.instantiate(module, imports); })
      .then(function(instance) { receiveInstance(instance); }, didNotLoad);
  return {};
}

function didNotLoad(error) {
  var line = 'quillomat: the program did not load: ' + (error && error.message ? error.message : error);
  console.error(line);
  fail(line);
}

// The loader, the script "loader": inside the page in one file (there once the page is), or put in the page
// to host once it has been rendered (there once it has arrived and run, or failed to arrive).
var loaderFailed = false;
var rendered = false;
var firstStartDue = true;
function onLoaderEvent(event) {
  if (!event.target || event.target.id !== 'loader') return;
  loaderFailed = event.type === 'error';
  startOnceLoaded();
}
// A script's load event does not reach the window; the document sees it, as it sees a failed fetch's error.
document.addEventListener('load', onLoaderEvent, true);
document.addEventListener('error', onLoaderEvent, true);

// The program's work in the page's thread (its download read into the compiler, the loader run, the start)
// waits until the page has been rendered once: nothing of it holds back the page's first picture, frame 0.
function afterFirstRendering() {
  rendered = true;
  var inPage = document.getElementById('program');
  if (inPage && typeof WebAssembly === 'object') {
    if (canUnpack) {
      programFile = 'the program inside the page';
      programResponse = fetch('data:application/octet-stream;base64,' + inPage.textContent.trim());
    } else {
      compiledProgram = Promise.reject(new Error('this browser cannot unpack the program inside the page'));
      compiledProgram.catch(function() {});
    }
  }
  if (programResponse) compiledProgram = compile(programFile, programResponse);
  if (loaderFile) {
    var script = document.createElement('script');
    script.id = 'loader';
    script.src = loaderFile;
    document.body.append(script);
  }
  startOnceLoaded();
}

var state = 'starting';
var elements = null;  // the page's elements, once they are there

function setState(next) {
  state = next;
  if (elements) elements.body.dataset.state = next;
}

var keyboard = {
  sink: null,   // the program's, given by attach()
  waiting: [],  // the keys typed while it started
  attach: function(sink) { keyboard.sink = sink; },
  detach: function() {
    keyboard.sink = null;
    keyboard.waiting = [];
  },
  hand: function(record) {
    if (state === 'running' && keyboard.sink) {
      keyboard.sink(record);
    } else if (state === 'starting') {
      keyboard.waiting.push(record);
    }
  },
  // The program runs and takes input: the keys typed while it started, in order, then every key as it comes.
  handWaiting: function() {
    var waiting = keyboard.waiting;
    keyboard.waiting = [];
    for (var i = 0; i < waiting.length; ++i)
      keyboard.hand(waiting[i]);
  },
  // A key typed by other means than the keyboard (the page's key buttons).
  type: function(key) {
    if (state !== 'starting' && state !== 'running') return;
    keyboard.hand(recordOf(key));
  },
};

// The character a key types, as the browser names it (its `key`), or '' for a key that types none: the
// browser names those keys by words ("Enter", "Shift", "Dead"), and a character is one code point, which
// is one or two UTF-16 units.
function typedCharacter(key) {
  if (typeof key !== 'string' || Array.from(key).length !== 1 || key.codePointAt(0) < 32) return '';
  return key;
}

// A key pressed, as the program takes it (see the contract in start()).
function recordOf(key) {
  return {escape: key === 'Escape', text: typedCharacter(key)};
}

function isCommand(key) {
  return key === 'Escape' || (typedCharacter(key) !== '' && commandCharacters.indexOf(key) >= 0);
}

// Whether the key is the program's rather than the browser's or the page's.
function isProgramKey(event) {
  if (event.isComposing || event.key === 'Tab') return false;
  var altGraph =
      (event.getModifierState && event.getModifierState('AltGraph')) || (event.ctrlKey && event.altKey);
  if ((event.ctrlKey || event.metaKey) && !altGraph) return false;
  var target = event.target;
  if (event.key === 'Enter' && target && target.closest &&
      target.closest('button, a, input, select, textarea'))
    return false;
  return true;
}

function onKey(event) {
  if (state !== 'starting' && state !== 'running') return;
  if (!isProgramKey(event)) return;
  if (isCommand(event.key)) event.preventDefault();
  if (event.type === 'keydown') keyboard.hand(recordOf(event.key));
}
window.addEventListener('keydown', onKey, true);
window.addEventListener('keyup', onKey, true);

function showKeys() {
  var coarse = elements.coarse && elements.coarse.matches;
  elements.keys.hidden = !coarse || state === 'ended' || state === 'failed';
}

// How much of the program has arrived, until it first runs: bytes of the size the build wrote into the page,
// as compressed or as it is, whichever arrives; indeterminate until the first bytes say which.
function showProgress() {
  if (!elements || elements.loading.hidden) return;
  if (download.total > 0) {
    elements.progress.max = download.total;
    elements.progress.value = Math.min(download.received, download.total);
  } else {
    elements.progress.removeAttribute('value');
  }
}

// The picture's place shows `what` instead of the picture: the stage keeps its place, so nothing on the
// page moves.
function cover(what) {
  elements.canvas.style.visibility = 'hidden';
  elements.firstPicture.hidden = true;
  elements.loading.hidden = true;
  elements.ended.hidden = what !== elements.ended;
  elements.failure.hidden = what !== elements.failure;
}

function fail(line) {
  keyboard.detach();
  setState('failed');
  elements.failure.textContent = line;
  cover(elements.failure);
  showKeys();
}

// Settles once the canvas shows the last picture of the window that closed last (see the contract in
// start()).
var lastPictureShown = null;
function windowClosed(shown) {
  lastPictureShown = shown;
}

function ended() {
  Promise.resolve(lastPictureShown).then(function() {
    keyboard.detach();
    setState('ended');
    cover(elements.ended);
    showKeys();
    elements.startAgain.focus();
  });
}

function running() {
  setState('running');
  elements.loading.hidden = true;
  keyboard.handWaiting();
}

// A canvas for each start: the program may give a canvas's control to its offscreen side, which a canvas does
// once. A fresh canvas is transparent, so the page's frame 0 shows through it until its first picture.
function freshCanvas() {
  var fresh = elements.canvas.cloneNode(false);
  elements.canvas.replaceWith(fresh);
  elements.canvas = fresh;
}

function start() {
  setState('starting');
  lastPictureShown = null;
  elements.ended.hidden = true;
  elements.failure.hidden = true;
  freshCanvas();
  elements.canvas.style.visibility = '';
  elements.firstPicture.hidden = false;
  showKeys();
  elements.canvas.focus();
  if (typeof WebAssembly !== 'object' || typeof createQuillomat !== 'function') {
    var line = typeof WebAssembly !== 'object' ? 'quillomat: this browser runs no WebAssembly' :
                                                 'quillomat: the program did not load: ' +
            (loaderFailed ? 'its loader could not be fetched' : 'its loader did not run');
    console.error(line);
    fail(line);
    return;
  }
  // The contract: the one object the page hands each start of the program, as its module's `contract`,
  // and all the program knows of the page. The program's side of it is in the files linked into it with
  // --js-library (presentation/web/*.library.js, app/web/run_outcome_report.library.js).
  //   canvas        the program's window: it draws its pictures there and takes the pointer from it. The
  //                 canvas is transparent until the first picture, so the page's frame 0 shows through it.
  //   keyboard      the keys that are the program's: the program calls attach(sink) as its window opens,
  //                 and the sink then takes each key pressed as a record {escape, text}: escape, whether
  //                 it is Escape; text, the character it types as the browser names it (the key event's
  //                 `key`: one code point, one or two UTF-16 units), or '' for a key that types none;
  //                 detach() as it ends. (The pointer's modifier keys come with the pointer's own events.)
  //   running()     said once, at the program's first wait: its first picture is on the canvas, its start
  //                 values are set, and it takes input from now on.
  //   windowClosed(lastPictureShown)
  //                 said as the program's window closes: `lastPictureShown` is a promise that settles once
  //                 the canvas shows the window's last picture, which may reach it from the canvas's
  //                 offscreen side only after the program has ended (nothing, where it is there already).
  //   ended()       the program ended (Escape or a double click); the page says so once the window's last
  //                 picture is on the canvas.
  //   failed(line)  the program failed; `line` says why, in one line, and is on the console already.
  var contract = {
    canvas: elements.canvas,
    keyboard: keyboard,
    running: running,
    windowClosed: windowClosed,
    ended: ended,
    failed: fail,
  };
  var program = {
    contract: contract,
    instantiateWasm: compiledProgram ? instantiate : undefined,
    // The program stopped in a way it could not report itself.
    onAbort: function(what) { fail('quillomat: the program stopped: ' + what); },
    quit: function(status, thrown) {
      if ((state === 'starting' || state === 'running') && !(thrown && thrown.name === 'ExitStatus')) {
        var line = 'quillomat: the program stopped: ' + thrown;
        console.error(line);
        fail(line);
      }
      throw thrown;
    },
    print: function(text) { console.log(text); },
    printErr: function(text) { console.error(text); },
  };
  createQuillomat(program).catch(didNotLoad);
}

// The first start, once the page has been rendered and the loader is there (or failed to come).
function startOnceLoaded() {
  if (!rendered || !firstStartDue || (!loaderFailed && typeof createQuillomat !== 'function')) return;
  firstStartDue = false;
  start();
}

document.addEventListener('DOMContentLoaded', function() {
  elements = {
    body: document.body,
    canvas: document.getElementById('canvas'),
    firstPicture: document.getElementById('first-picture'),
    loading: document.getElementById('loading'),
    progress: document.getElementById('progress'),
    keys: document.getElementById('keys'),
    failure: document.getElementById('failure'),
    ended: document.getElementById('ended'),
    startAgain: document.getElementById('start-again'),
    coarse: window.matchMedia ? window.matchMedia('(pointer: coarse)') : null,
  };

  // The key buttons type into the program as the keyboard does, and take no focus.
  elements.keys.addEventListener('pointerdown', function(event) {
    if (event.target.closest('button')) event.preventDefault();
  });
  elements.keys.addEventListener('click', function(event) {
    var button = event.target.closest('button');
    if (button) keyboard.type(button.dataset.key);
  });
  if (elements.coarse && elements.coarse.addEventListener)
    elements.coarse.addEventListener('change', showKeys);
  elements.startAgain.addEventListener('click', start);

  // Said once, to a screen reader too; the bar beside it follows the download.
  document.getElementById('loading-text').textContent = 'Loading Quillomat\u2026';
  showKeys();
  showProgress();
  requestAnimationFrame(function() { setTimeout(afterFirstRendering, 0); });
});
})();
