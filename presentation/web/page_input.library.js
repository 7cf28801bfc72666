// The page's keys and pointer, handed to the program as its window's input (see page_input.h). Linked into
// the program with emcc's --js-library: these functions run in the program's module, beside the functions of
// page_input_web.cpp that they call with the PageInput they were given.
//
// Keys: the page owns the keyboard from the moment it is there and decides which keys are the program's
// (Module.contract.keyboard, see page.js); each key pressed comes as a record { escape, text }, and the
// program takes Escape as 27 and a character as the UTF-16 units of its text, here and nowhere else.
//
// Pointer: mouse and pen as the desktop's pointer: a press over the canvas captures it, so motion goes on
// arriving beyond the canvas until the release. A click and a double click are the browser's: a click on the
// canvas whose count (its `detail`, which follows the visitor's system setting for double clicks) is odd is a
// click, an even one the double click that ends it. A finger follows the browsers' own rule for touch
// screens: a contact that stays within a small slop is a tap, which is a click (and a second tap soon after
// and near it a double click); a contact that travels beyond the slop is a drag, which is pointer motion
// only: it presses nothing, clicks nothing and counts toward no double click.

mergeInto(LibraryManager.library, {
  $QuillomatInput: {
    canvas: null,
    keyboard: null,
    listeners: null,
  },

  quillomat_listen_to_page__deps: ['$QuillomatInput'],
  quillomat_listen_to_page: function(input) {
    var contract = Module['contract'];
    var canvas = contract && contract['canvas'];
    var keyboard = contract && contract['keyboard'];
    if (!canvas || !canvas.addEventListener || !keyboard) return 0;

    // A finger that travels further than this, in CSS pixels, drags instead of tapping.
    var touchSlop = 10;
    // A tap within this time and distance (canvas pixels) of the tap before counts one more toward a
    // double click.
    var tapIntervalMs = 500;
    var tapRadius = 32;

    keyboard.attach(function(record) {
      if (record.escape) {
        _quillomat_page_typed(input, 27);
      } else {
        for (var i = 0; i < record.text.length; ++i)
          _quillomat_page_typed(input, record.text.charCodeAt(i));
      }
    });

    // The canvas's own pixels under the pointer, however large the page shows the canvas.
    function position(event) {
      var box = canvas.getBoundingClientRect();
      var x = box.width > 0 ? (event.clientX - box.left) * canvas.width / box.width : 0;
      var y = box.height > 0 ? (event.clientY - box.top) * canvas.height / box.height : 0;
      return {x: Math.floor(x), y: Math.floor(y)};
    }
    function onCanvas(at) { return at.x >= 0 && at.y >= 0 && at.x < canvas.width && at.y < canvas.height; }

    var last = {x: null, y: null};
    // Whether a mouse or pen button pressed on the canvas is held: its motion is the program's wherever it is.
    var captured = false;
    // `buttons`: the mouse's or pen's buttons held (none for a finger).
    function motion(at, buttons) {
      if (at.x === last.x && at.y === last.y) return;
      last = {x: at.x, y: at.y};
      _quillomat_page_pointer(input, at.x, at.y, captured && buttons !== 0 ? 1 : 0);
    }

    // The pointer that went down last, so that the browser's click after a tap is not counted twice.
    var lastPointerType = '';

    // The finger on the canvas, from its touch on: where it touched (CSS pixels) and whether it drags; and
    // the tap before, for counting taps.
    var contact = null;
    var tap = {time: -Infinity, x: 0, y: 0, count: 0};

    function touchDown(event) {
      contact = {id: event.pointerId, x: event.clientX, y: event.clientY, dragging: false};
      motion(position(event), 0);
    }
    function touchMove(event) {
      if (contact === null || event.pointerId !== contact.id) return;
      if (!contact.dragging && Math.hypot(event.clientX - contact.x, event.clientY - contact.y) > touchSlop) {
        contact.dragging = true;
        // A drag is no tap: the tap before it starts no double click with the tap after it.
        tap = {time: -Infinity, x: 0, y: 0, count: 0};
      }
      if (contact.dragging) motion(position(event), 0);
    }
    function touchUp(event) {
      if (contact === null || event.pointerId !== contact.id) return;
      var tapped = !contact.dragging;
      contact = null;
      if (!tapped) return;
      var at = position(event);
      motion(at, 0);
      var now = performance.now();
      var again = now - tap.time <= tapIntervalMs && Math.abs(at.x - tap.x) < tapRadius &&
          Math.abs(at.y - tap.y) < tapRadius;
      tap = {time: now, x: at.x, y: at.y, count: again ? tap.count + 1 : 1};
      clicked(tap.count);
    }

    // The `count`th click in a row: an odd one a click, an even one the double click that ends it.
    function clicked(count) {
      if (count % 2 === 0) {
        _quillomat_page_double_clicked(input);
      } else {
        _quillomat_page_clicked(input);
      }
    }

    // A mouse's or pen's click on the canvas, by the browser's count.
    function click(event) {
      if (lastPointerType === 'touch' || !(event.detail >= 1) || !onCanvas(position(event))) return;
      clicked(event.detail);
    }

    var listeners = {
      'pointerdown': function(event) {
        if (!event.isPrimary || event.button < 0 || event.button > 2) return;
        lastPointerType = event.pointerType;
        event.preventDefault();
        canvas.focus();
        canvas.setPointerCapture(event.pointerId);
        if (event.pointerType === 'touch') {
          touchDown(event);
          return;
        }
        captured = true;
        motion(position(event), event.buttons & 7);
      },
      'pointermove': function(event) {
        if (!event.isPrimary) return;
        if (event.pointerType === 'touch') {
          touchMove(event);
          return;
        }
        if ((event.buttons & 7) === 0) captured = false;
        motion(position(event), event.buttons & 7);
      },
      'pointerup': function(event) {
        if (!event.isPrimary) return;
        if (event.pointerType === 'touch') {
          touchUp(event);
          return;
        }
        if ((event.buttons & 7) === 0) captured = false;
        motion(position(event), event.buttons & 7);
      },
      // The browser took the pointer away: no release, as when a grab is broken, and no tap.
      'pointercancel': function(event) {
        if (!event.isPrimary) return;
        captured = false;
        contact = null;
      },
      'click': click,
      'auxclick': click,
      'contextmenu': function(event) { event.preventDefault(); },
    };
    for (var type in listeners)
      canvas.addEventListener(type, listeners[type]);
    QuillomatInput.canvas = canvas;
    QuillomatInput.keyboard = keyboard;
    QuillomatInput.listeners = listeners;
    return 1;
  },

  quillomat_stop_listening_to_page__deps: ['$QuillomatInput'],
  quillomat_stop_listening_to_page: function() {
    if (QuillomatInput.keyboard) QuillomatInput.keyboard.detach();
    if (QuillomatInput.canvas && QuillomatInput.listeners) {
      for (var type in QuillomatInput.listeners)
        QuillomatInput.canvas.removeEventListener(type, QuillomatInput.listeners[type]);
    }
    QuillomatInput.canvas = null;
    QuillomatInput.keyboard = null;
    QuillomatInput.listeners = null;
  },
});
