// The program's outcome, told to the page through the object it handed the program (Module.page, see
// page.js; failure_report_web.cpp calls these). Linked into the program with emcc's --js-library.

mergeInto(LibraryManager.library, {
  quillomat_page_failed: function(line) {
    var text = UTF8ToString(line);
    console.error(text);
    Module['page']['failed'](text);
  },

  // Said once the page's canvas shows the program's last picture (platform_window.library.js).
  quillomat_page_ended__deps: ['$QuillomatCanvas'],
  quillomat_page_ended: function() {
    Promise.resolve(QuillomatCanvas.lastPictureShown).then(function() { Module['page']['ended'](); });
  },
});
