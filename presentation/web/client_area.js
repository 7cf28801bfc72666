// The client area's canvas calls (see client_area_web.cpp), linked into the program with emcc's --js-library.

mergeInto(LibraryManager.library, {
  $QuillomatCanvas: {
    context: null,
    image: null,
  },

  // The canvas's 2D context and an ImageData over the surface's pixels; the memory never grows (the program
  // is linked with a fixed memory), so the ImageData stays valid for the whole run.
  quillomat_open_canvas__deps: ['$QuillomatCanvas'],
  quillomat_open_canvas: function(pixels, width, height) {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    // Kept in the program's memory rather than on a graphics processor: the picture is put from memory on
    // every turn, and a page or test that reads it back stays cheap (and warning-free in the console).
    var context = canvas.getContext('2d', {willReadFrequently: true});
    if (!context) return 0;
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    QuillomatCanvas.context = context;
    QuillomatCanvas.image =
        new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4), width, height);
    return 1;
  },

  // Puts `count` rectangles (SDL_Rect: x, y, w, h as 32-bit integers) of the surface on the canvas.
  quillomat_put_on_canvas__deps: ['$QuillomatCanvas'],
  quillomat_put_on_canvas: function(rects, count) {
    if (!QuillomatCanvas.context) return;
    for (var i = 0; i < count; ++i) {
      var rect = (rects >> 2) + 4 * i;
      QuillomatCanvas.context.putImageData(
          QuillomatCanvas.image, 0, 0, HEAP32[rect], HEAP32[rect + 1], HEAP32[rect + 2], HEAP32[rect + 3]);
    }
  },

  // Gives the browser its thread until it has painted what was put on the canvas: the next animation frame
  // paints it, and the program goes on in a task after that one. The browser paints only while the program
  // sleeps, and the fill that follows the first picture does not sleep: without this the first turn's
  // picture would replace frame 0 before the page ever showed it.
  quillomat_sleep_until_painted__deps: ['$Asyncify'],
  quillomat_sleep_until_painted: function() {
    Asyncify.handleSleep(function(wakeUp) { requestAnimationFrame(function() { setTimeout(wakeUp, 0); }); });
  },

  // Tells the page that the program runs, once its first picture is on screen.
  quillomat_tell_page_running: function() {
    if (Module['quillomatRunning']) Module['quillomatRunning']();
  },

  quillomat_close_canvas__deps: ['$QuillomatCanvas'],
  quillomat_close_canvas: function() {
    QuillomatCanvas.context = null;
    QuillomatCanvas.image = null;
  },
});
