// The page's keys and pointer, handed to the program as the desktop's window system hands them over (see
// page_input.h). Linked into the program with emcc's --js-library: these functions run in the program's
// module, beside the functions of page_input_web.cpp that they call.
//
// Keys: the page owns the keyboard from the moment it is there and decides which keys are the program's
// (Module.page.keyboard, see page.js); the program takes each of them as a record { down, escape, shift,
// control, alt, text }.
//
// Pointer: mouse and pen as the desktop's pointer: a press over the canvas captures it, so motion goes on
// arriving beyond the canvas until the release; presses count their clicks as SDL does. A finger follows the
// browsers' own rule for touch screens: a contact that stays within a small slop is a tap, which is a click
// (and a second tap soon after and near it a double click); a contact that travels beyond the slop is a drag,
// which is pointer motion only: it presses nothing, clicks nothing and counts toward no double click.

mergeInto(LibraryManager.library, {
  $QuillomatInput: {
    canvas: null,
    keyboard: null,
    listeners: null,
  },

  quillomat_listen_to_page__deps: ['$QuillomatInput'],
  quillomat_listen_to_page: function(doubleClickMs, doubleClickRadius) {
    var page = Module['page'];
    var canvas = page && page['canvas'];
    var keyboard = page && page['keyboard'];
    if (!canvas || !canvas.addEventListener || !keyboard) return 0;

    // A finger that travels further than this, in CSS pixels, drags instead of tapping.
    var touchSlop = 10;

    keyboard.attach(function(record) {
      _quillomat_page_key(
          record.down ? 1 : 0, record.escape ? 1 : 0, record.shift ? 1 : 0, record.control ? 1 : 0,
          record.alt ? 1 : 0);
      if (record.down && record.text) _quillomat_page_text(record.text);
    });

    // SDL's masks and numbers of the buttons, from the page's.
    function sdlMask(buttons) {
      return (buttons & 1 ? 1 : 0) | (buttons & 4 ? 2 : 0) | (buttons & 2 ? 4 : 0);
    }
    function sdlButton(button) { return button === 0 ? 1 : button === 1 ? 2 : button === 2 ? 3 : 0; }

    // The canvas's own pixels under the pointer, however large the page shows the canvas.
    function position(event) {
      var box = canvas.getBoundingClientRect();
      var x = box.width > 0 ? (event.clientX - box.left) * canvas.width / box.width : 0;
      var y = box.height > 0 ? (event.clientY - box.top) * canvas.height / box.height : 0;
      return {x: Math.floor(x), y: Math.floor(y)};
    }

    var last = {x: null, y: null};
    var held = 0;
    function motion(at) {
      if (at.x === last.x && at.y === last.y) return;
      last = {x: at.x, y: at.y};
      _quillomat_page_motion(at.x, at.y, held);
    }

    // The press before, for counting clicks: within the time and distance of it, with the same button, a
    // press counts one click more.
    var press = {button: 0, time: -Infinity, x: 0, y: 0, clicks: 0};
    function pressButton(button, at) {
      var now = performance.now();
      var again = button === press.button && now - press.time <= doubleClickMs &&
          Math.abs(at.x - press.x) < doubleClickRadius && Math.abs(at.y - press.y) < doubleClickRadius;
      press =
          {button: button, time: now, x: at.x, y: at.y, clicks: again ? Math.min(press.clicks + 1, 255) : 1};
      held |= 1 << (button - 1);
      _quillomat_page_button(1, button, at.x, at.y, press.clicks);
    }
    function releaseButton(button, at) {
      held &= ~(1 << (button - 1));
      _quillomat_page_button(0, button, at.x, at.y, button === press.button ? press.clicks : 1);
    }

    // The finger on the canvas, from its touch on: where it touched (CSS pixels) and whether it drags.
    var contact = null;

    function touchDown(event) {
      contact = {id: event.pointerId, x: event.clientX, y: event.clientY, dragging: false};
      motion(position(event));
    }
    function touchMove(event) {
      if (contact === null || event.pointerId !== contact.id) return;
      if (!contact.dragging && Math.hypot(event.clientX - contact.x, event.clientY - contact.y) > touchSlop) {
        contact.dragging = true;
        // A drag is no press: the tap before it starts no double click with the tap after it.
        press = {button: 0, time: -Infinity, x: 0, y: 0, clicks: 0};
      }
      if (contact.dragging) motion(position(event));
    }
    function touchUp(event) {
      if (contact === null || event.pointerId !== contact.id) return;
      var tapped = !contact.dragging;
      contact = null;
      if (!tapped) return;
      var at = position(event);
      motion(at);
      pressButton(1, at);
      releaseButton(1, at);
    }

    var listeners = {
      'pointerdown': function(event) {
        if (!event.isPrimary) return;
        var button = sdlButton(event.button);
        if (button === 0) return;
        event.preventDefault();
        canvas.focus();
        canvas.setPointerCapture(event.pointerId);
        if (event.pointerType === 'touch') {
          touchDown(event);
          return;
        }
        var at = position(event);
        motion(at);
        pressButton(button, at);
      },
      'pointermove': function(event) {
        if (!event.isPrimary) return;
        if (event.pointerType === 'touch') {
          touchMove(event);
          return;
        }
        held = sdlMask(event.buttons);
        motion(position(event));
      },
      'pointerup': function(event) {
        if (!event.isPrimary) return;
        if (event.pointerType === 'touch') {
          touchUp(event);
          return;
        }
        var button = sdlButton(event.button);
        if (button === 0 || (held & (1 << (button - 1))) === 0) return;
        var at = position(event);
        motion(at);
        releaseButton(button, at);
      },
      // The browser took the pointer away: no release, as when a grab is broken, and no tap.
      'pointercancel': function(event) {
        if (!event.isPrimary) return;
        held = 0;
        contact = null;
      },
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
