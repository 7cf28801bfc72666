// The window's side in the page (see platform_window_web.cpp): the program draws on the canvas the page
// handed it (Module.contract.canvas, see page.js), tells the page when it runs and, as the window closes,
// when its last picture is on the canvas. Linked into the program with emcc's --js-library.

mergeInto(LibraryManager.library, {
  $QuillomatCanvas: {
    canvas: null,  // the page's
    target: null,  // what the program draws on: the page's canvas or, where it can be, its offscreen side
    context: null,
    image: null,
  },

  // The canvas's 2D context and an ImageData over the client's pixels; the memory never grows (the program
  // is linked with a fixed memory), so the ImageData stays valid for the whole run.
  //
  // Where the browser can, the program draws on the canvas's offscreen side: its pictures then go to the
  // screen on their own, without a run of the page's rendering for each of them, which is most of what a
  // turn costs the browser. A canvas gives its control away once; the page gives each start a canvas of its
  // own.
  quillomat_open_canvas__deps: ['$QuillomatCanvas'],
  quillomat_open_canvas: function(pixels, width, height) {
    var canvas = Module['contract'] && Module['contract']['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    var target = canvas;
    if (canvas.transferControlToOffscreen) {
      try {
        target = canvas.transferControlToOffscreen();
      } catch (error) {
        // Drawn on directly, as where the browser has no offscreen canvas.
      }
    }
    // Opaque, and kept in the program's memory rather than on a graphics processor: the picture is put from
    // memory on every turn, and a page or test that reads it back stays cheap (and warning-free).
    var context = target.getContext('2d', {alpha: false, willReadFrequently: true});
    if (!context) return 0;
    QuillomatCanvas.canvas = canvas;
    QuillomatCanvas.target = target;
    QuillomatCanvas.context = context;
    QuillomatCanvas.image =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    return 1;
  },

  // Puts `count` rectangles (x, y, w, h as 32-bit integers each) of the client's pixels on the canvas.
  quillomat_put_on_canvas__deps: ['$QuillomatCanvas'],
  quillomat_put_on_canvas: function(rects, count) {
    if (!QuillomatCanvas.context) return;
    for (var i = 0; i < count; ++i) {
      var rect = (rects >> 2) + 4 * i;
      QuillomatCanvas.context.putImageData(
          QuillomatCanvas.image, 0, 0, HEAP32[rect], HEAP32[rect + 1], HEAP32[rect + 2], HEAP32[rect + 3]);
    }
  },

  // Where the middle of a picture lies and what colour it has there.
  $QuillomatMiddlePixel: function(image) {
    var x = image.width >> 1;
    var y = image.height >> 1;
    var at = 4 * (y * image.width + x);
    return {x: x, y: y, rgb: [image.data[at], image.data[at + 1], image.data[at + 2]]};
  },

  // Calls `then` in the animation frame in which the page's canvas shows `pixel`, or after about a second
  // should it not. An offscreen side's picture reaches the page's canvas some display refreshes after it was
  // put.
  $QuillomatWhenShown: function(canvas, pixel, then) {
    var probe = document.createElement('canvas');
    probe.width = 1;
    probe.height = 1;
    var context = probe.getContext('2d', {willReadFrequently: true});
    var framesLeft = 60;
    function shows() {
      if (!context) return true;
      context.drawImage(canvas, pixel.x, pixel.y, 1, 1, 0, 0, 1, 1);
      var shown = context.getImageData(0, 0, 1, 1).data;
      return shown[0] === pixel.rgb[0] && shown[1] === pixel.rgb[1] && shown[2] === pixel.rgb[2];
    }
    function frame() {
      if (--framesLeft > 0 && !shows()) {
        requestAnimationFrame(frame);
      } else {
        then();
      }
    }
    requestAnimationFrame(frame);
  },

  // Gives the browser its thread until the page's canvas shows the first picture, and the program goes on in
  // the task after the animation frame that showed it. The browser renders only while the program sleeps,
  // and the fill that follows the first picture does not sleep: without this the first turns' pictures would
  // replace frame 0 before the canvas ever showed it, as an offscreen side's first picture reaches the page
  // several display refreshes after it was put. Until then the canvas is transparent, and the page's own
  // frame 0 beneath it shows.
  quillomat_sleep_until_painted__deps:
      ['$Asyncify', '$QuillomatCanvas', '$QuillomatMiddlePixel', '$QuillomatWhenShown'],
  quillomat_sleep_until_painted: function() {
    var pixel = QuillomatMiddlePixel(QuillomatCanvas.image);
    Asyncify.handleSleep(function(wakeUp) {
      QuillomatWhenShown(QuillomatCanvas.canvas, pixel, function() { setTimeout(wakeUp, 0); });
    });
  },

  // Tells the page that the program runs: its first picture is on the canvas, its start values are set, and
  // it takes input from now on.
  quillomat_tell_page_running: function() { Module['contract']['running'](); },

  // The page's canvas keeps the last picture. That picture may reach it from the offscreen side only after
  // the program has ended: the page is told, with a promise that settles once it has.
  quillomat_close_canvas__deps: ['$QuillomatCanvas', '$QuillomatMiddlePixel', '$QuillomatWhenShown'],
  quillomat_close_canvas: function() {
    var canvas = QuillomatCanvas.canvas;
    if (canvas) {
      var lastPictureShown = null;
      if (QuillomatCanvas.target !== canvas) {
        var pixel = QuillomatMiddlePixel(QuillomatCanvas.image);
        lastPictureShown = new Promise(function(resolve) { QuillomatWhenShown(canvas, pixel, resolve); });
      }
      Module['contract']['windowClosed'](lastPictureShown);
    }
    QuillomatCanvas.canvas = null;
    QuillomatCanvas.target = null;
    QuillomatCanvas.context = null;
    QuillomatCanvas.image = null;
  },
});
