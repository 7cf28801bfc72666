// Where SDL's emscripten driver shows its window (see display_choice_web.cpp); linked into the program with
// emcc's --js-library.

mergeInto(LibraryManager.library, {
  // SDL's driver shows its window on the element it names "#canvas"; that name is made to stand for the
  // canvas the page gave the program (Module.canvas), whatever its id. False when the page gave none.
  quillomat_show_windows_on_page_canvas__deps: ['$specialHTMLTargets'],
  quillomat_show_windows_on_page_canvas: function() {
    var canvas = Module['canvas'];
    if (!canvas || !canvas.getContext) return 0;
    specialHTMLTargets['#canvas'] = canvas;
    return 1;
  },
});
