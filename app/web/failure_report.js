// The program's outcome, told to the page through the callbacks it gave the program's module (see
// failure_report_web.cpp); linked into the program with emcc's --js-library.

mergeInto(LibraryManager.library, {
  quillomat_page_failed: function(line) {
    var text = UTF8ToString(line);
    console.error(text);
    if (Module['quillomatFailed']) Module['quillomatFailed'](text);
  },

  quillomat_page_ended: function() {
    if (Module['quillomatEnded']) Module['quillomatEnded']();
  },
});
