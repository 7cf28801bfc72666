// The program's outcome, told to the page through the contract it handed the program (Module.contract, see
// page.js; run_outcome_report_web.cpp calls these). Linked into the program with emcc's --js-library.

mergeInto(LibraryManager.library, {
  quillomat_page_failed: function(line) {
    var text = UTF8ToString(line);
    console.error(text);
    Module['contract']['failed'](text);
  },

  // The page says so once the canvas shows the window's last picture, which the window told it of as it
  // closed (platform_window.library.js).
  quillomat_page_ended: function() { Module['contract']['ended'](); },
});
