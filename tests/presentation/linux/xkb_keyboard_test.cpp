// Keys as the characters they type, through keymaps as a compositor sends them: compiled from layout names
// by libxkbcommon, then written out in the XKB text format. A small compositor here keeps its own keyboard
// state, as a real one does, and reports the modifiers after each key.
#include "presentation/linux/xkb_keyboard.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <xkbcommon/xkbcommon.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "presentation/presentation_failure.h"

namespace quillomat {
namespace {

using std::chrono::milliseconds;

// Each deleter drops one reference rather than destroying the object outright: libxkbcommon counts
// references, a keymap keeps its context alive and a state its keymap. A unique_ptr never calls
// its deleter on null, so a Compositor whose constructor throws halfway releases just what it had
// got.
struct ContextDeleter {
  void operator()(xkb_context* context) const { xkb_context_unref(context); }
};
struct KeymapDeleter {
  void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
struct StateDeleter {
  void operator()(xkb_state* state) const { xkb_state_unref(state); }
};
// libxkbcommon hands out the keymap's text from malloc, so it has to go back through free; the
// default deleter would use delete on it.
struct TextDeleter {
  void operator()(char* text) const { std::free(text); }
};

// A keymap written out as its source, for a key no layout of every release has.
struct KeymapSource {
  // A type of its own, so that a keymap's source and a layout's name, both plain C strings, choose
  // different Compositor constructors. The text is not owned and is read only during construction.
  const char* text;
};

// A keymap compiled from its names (or its source), with the keyboard state a compositor keeps for it.
class Compositor {
 public:
  explicit Compositor(const char* layout, const char* variant = "") {
    // Without this flag libxkbcommon would fill names left null from the XKB_DEFAULT_ variables,
    // and the keymap would depend on the machine the test runs on.
    context_.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context_) throw std::runtime_error("xkb_context_new failed");
    // In order: rules, model, layout, variant, options. A layout such as "us,de" makes one keymap
    // of two groups, us as 0 and de as 1, which lock_layout switches between.
    const xkb_rule_names names{"evdev", "pc105", layout, variant, nullptr};
    keymap_.reset(xkb_keymap_new_from_names(context_.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap_) throw std::runtime_error(std::string("no keymap for layout ") + layout);
    take_keymap();
  }
  explicit Compositor(KeymapSource source) {
    context_.reset(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context_) throw std::runtime_error("xkb_context_new failed");
    // The source may name includes, which are looked up in the context's include paths, so the
    // system's XKB data is needed here as it is for layout names.
    keymap_.reset(xkb_keymap_new_from_string(context_.get(), source.text, XKB_KEYMAP_FORMAT_TEXT_V1,
                                             XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap_) throw std::runtime_error("the test's keymap does not compile");
    take_keymap();
  }

 private:
  // Both constructors end here, once keymap_ is set. The state starts with no key down, no lock
  // and the first layout group. The keymap is written out as text because the keyboard under test
  // compiles its own copy from it, sharing no libxkbcommon object with this compositor.
  void take_keymap() {
    state_.reset(xkb_state_new(keymap_.get()));
    if (!state_) throw std::runtime_error("xkb_state_new failed");
    const std::unique_ptr<char, TextDeleter> text(
        xkb_keymap_get_as_string(keymap_.get(), XKB_KEYMAP_FORMAT_TEXT_V1));
    if (!text) throw std::runtime_error("xkb_keymap_get_as_string failed");
    // Copied, since the library's buffer is freed at the end of this method while keymap() goes on
    // handing out views.
    keymap_text_ = text.get();
  }

 public:
  // The keymap as wl_keyboard.keymap hands it over: the text and its closing NUL byte.
  [[nodiscard]] std::string_view keymap() const { return {keymap_text_.c_str(), keymap_text_.size() + 1}; }

  // The keyboard gets the key first and the modifiers after it, so a key is typed under the
  // modifiers in force before it went down. With Shift then A, the press of Shift types nothing,
  // the report after it turns Shift on, and A comes out as "A".
  std::u16string press(XkbKeyboard& keyboard, std::uint32_t key, MonotonicTime now) {
    std::u16string codes = keyboard.press(key, now);
    // XKB keycodes are the kernel's evdev codes plus 8: KEY_A is 30 in the kernel's header and 38
    // in the keymap. The keyboard is given the plain evdev code, as Wayland sends it; only this
    // state needs the sum.
    xkb_state_update_key(state_.get(), key + 8, XKB_KEY_DOWN);
    send_modifiers(keyboard);
    return codes;
  }
  // The same order as a press: the key first, then what the modifiers have become. Letting go of
  // Shift therefore reaches the keyboard as a release and as a report with Shift no longer held.
  void release(XkbKeyboard& keyboard, std::uint32_t key) {
    keyboard.release(key);
    xkb_state_update_key(state_.get(), key + 8, XKB_KEY_UP);
    send_modifiers(keyboard);
  }
  // Holds the keys down in order and lets them go in reverse: what they typed.
  std::u16string chord(XkbKeyboard& keyboard, const std::vector<std::uint32_t>& keys, MonotonicTime now) {
    std::u16string codes;
    for (const auto key : keys)
      codes += press(keyboard, key, now);
    // In reverse, the modifiers, which come first in a chord, are still held when the key they act
    // on is let go.
    for (auto key = keys.rbegin(); key != keys.rend(); ++key)
      release(keyboard, *key);
    return codes;
  }
  void lock_layout(XkbKeyboard& keyboard, xkb_layout_index_t layout) {
    // The mask replaces the whole state: the zeros also clear every modifier, held, latched or
    // locked. A test that wants Caps Lock together with a layout has to lock the layout first.
    xkb_state_update_mask(state_.get(), 0, 0, 0, 0, 0, layout);
    send_modifiers(keyboard);
  }

 private:
  // The four values of wl_keyboard.modifiers. Held, latched and locked modifiers go separately,
  // which lets the keyboard drop a held Shift on leave and still keep Caps Lock; the layout goes
  // as the one effective group.
  void send_modifiers(XkbKeyboard& keyboard) {
    keyboard.set_modifiers(xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_DEPRESSED),
                           xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LATCHED),
                           xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED),
                           xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_EFFECTIVE));
  }

  std::unique_ptr<xkb_context, ContextDeleter> context_;
  std::unique_ptr<xkb_keymap, KeymapDeleter> keymap_;
  std::unique_ptr<xkb_state, StateDeleter> state_;
  // What keymap() points into: its views are good only while this compositor lives.
  std::string keymap_text_;
};

// A UTF-8 locale with a compose table in /usr/share/X11/locale (libx11-data).
constexpr const char* compose_locale = "en_US.UTF-8";

// Codes as decimal numbers, so that a failure shows control characters and halves of surrogate
// pairs readably: "+" becomes "43 " and Escape "27 ". No codes give an empty string.
std::string printed(const std::u16string& codes) {
  std::string text;
  for (const char16_t code : codes)
    text += std::to_string(static_cast<int>(code)) + " ";
  return text;
}

// Each inner list is one chord, held down together and fully let go before the next; typed is what
// all the chords give, joined.
struct TypingCase {
  const char* what;
  const char* layout;
  std::vector<std::vector<std::uint32_t>> chords;
  std::u16string typed;
};

TEST(XkbKeyboard, KeysTypeWhatTheLayoutAndModifiersSay) {
  // The KEY_ names stand for places on the board, named after the us layout, and not for
  // characters: KEY_RIGHTBRACE types '+' on de and KEY_SEMICOLON types an o with two dots.
  const TypingCase cases[] = {
      {"a letter", "us", {{KEY_A}}, u"a"},
      {"a capital with Shift", "us", {{KEY_LEFTSHIFT, KEY_A}}, u"A"},
      {"'+' on us is Shift+=", "us", {{KEY_LEFTSHIFT, KEY_EQUAL}}, u"+"},
      {"'=' on us without Shift", "us", {{KEY_EQUAL}}, u"="},
      {"'+' on de has its own key", "de", {{KEY_RIGHTBRACE}}, u"+"},
      {"'*' on de is Shift on that key", "de", {{KEY_RIGHTSHIFT, KEY_RIGHTBRACE}}, u"*"},
      {"'/' on de is Shift+7", "de", {{KEY_LEFTSHIFT, KEY_7}}, u"/"},
      {"'-' on de", "de", {{KEY_SLASH}}, u"-"},
      {"the keypad's + - * /", "us", {{KEY_KPPLUS}, {KEY_KPMINUS}, {KEY_KPASTERISK}, {KEY_KPSLASH}}, u"+-*/"},
      {"the keypad's on de", "de", {{KEY_KPPLUS}, {KEY_KPMINUS}, {KEY_KPASTERISK}, {KEY_KPSLASH}}, u"+-*/"},
      {"',' and '.'", "us", {{KEY_COMMA}, {KEY_DOT}}, u",."},
      {"space", "us", {{KEY_SPACE}}, u" "},
      {"Return, BackSpace and Tab type nothing", "us", {{KEY_ENTER}, {KEY_BACKSPACE}, {KEY_TAB}}, u""},
      {"the keypad's Enter types nothing", "us", {{KEY_KPENTER}}, u""},
      {"Ctrl+[ gives ESC as text, and types nothing", "us", {{KEY_LEFTCTRL, KEY_LEFTBRACE}}, u""},
      {"Ctrl+a types nothing", "us", {{KEY_LEFTCTRL, KEY_A}}, u""},
      {"Escape types 27", "us", {{KEY_ESC}}, u"\x1B"},
      {"Escape with Shift still types 27", "us", {{KEY_LEFTSHIFT, KEY_ESC}}, u"\x1B"},
      {"a modifier alone types nothing", "de", {{KEY_LEFTSHIFT}, {KEY_RIGHTALT}, {KEY_LEFTCTRL}}, u""},
      {"AltGr+q on de is '@'", "de", {{KEY_RIGHTALT, KEY_Q}}, u"@"},
      {"AltGr+e on de is the euro sign", "de", {{KEY_RIGHTALT, KEY_E}}, u"\u20AC"},
      {"AltGr+7 on de is '{'", "de", {{KEY_RIGHTALT, KEY_7}}, u"{"},
      {"a letter on de", "de", {{KEY_SEMICOLON}}, u"\u00F6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new compositor and keyboard for each case, so that no modifier, lock or half-finished
    // compose sequence passes from one to the next.
    Compositor compositor(c.layout);
    XkbKeyboard keyboard(compose_locale);
    keyboard.use_keymap(compositor.keymap());
    std::u16string typed;
    for (const auto& chord : c.chords)
      typed += compositor.chord(keyboard, chord, milliseconds(0));
    EXPECT_EQ(printed(typed), printed(c.typed));
  }
}

// us with its q key typing Old Hungarian's U+10CCE: a character beyond the basic plane, as two codes.
constexpr KeymapSource beyond_the_basic_plane{R"keymap(xkb_keymap {
  xkb_keycodes { include "evdev+aliases(qwerty)" };
  xkb_types { include "complete" };
  xkb_compat { include "complete" };
  xkb_symbols { include "pc+us+inet(evdev)" key <AD01> { [ U10CCE ] }; };
};)keymap"};

// U+10CCE less 0x10000 is 0xCCE. Its upper bits, 3, give 0xD803 and its lower ten, 0xCE, give
// 0xDCCE, so the one press must return two codes, printed as "55299 56526 ". KEY_Q is evdev 16,
// keycode 24, the key the symbols call AD01.
TEST(XkbKeyboard, TypesACharacterBeyondTheBasicPlaneAsASurrogatePair) {
  Compositor compositor(beyond_the_basic_plane);
  XkbKeyboard keyboard(compose_locale);
  keyboard.use_keymap(compositor.keymap());
  EXPECT_EQ(printed(compositor.chord(keyboard, {KEY_Q}, MonotonicTime{})), printed(u"\U00010CCE"));
}

TEST(XkbKeyboard, DeadKeysComposeWhereTheLocaleHasAComposeTable) {
  struct Case {
    const char* what;
    const char* locale;
    std::vector<std::uint32_t> keys;    // one after the other, on de
    std::vector<std::u16string> typed;  // by each key
  };
  // On de KEY_EQUAL is the dead acute. It types nothing itself and waits for the next key, so each
  // case lists an empty string for it. Where the sequence fails, the key that broke it is
  // swallowed too: of the two q presses after the accent, only the second types.
  const Case cases[] = {
      {"dead acute and e: é on the e", compose_locale, {KEY_EQUAL, KEY_E}, {u"", u"\u00E9"}},
      {"dead acute and a capital", compose_locale, {KEY_EQUAL, KEY_LEFTSHIFT, KEY_E}, {u"", u"", u"\u00C9"}},
      {"dead acute twice: the accent itself", compose_locale, {KEY_EQUAL, KEY_EQUAL}, {u"", u"\u00B4"}},
      {"dead acute and a space: what the table says, an apostrophe",
       compose_locale,
       {KEY_EQUAL, KEY_SPACE},
       {u"", u"'"}},
      {"a sequence that leads nowhere is cancelled and types nothing",
       compose_locale,
       {KEY_EQUAL, KEY_Q, KEY_Q},
       {u"", u"", u"q"}},
      {"Escape cancels a sequence and types 27",
       compose_locale,
       {KEY_EQUAL, KEY_ESC, KEY_E},
       {u"", u"\x1B", u"e"}},
      {"no compose table: the dead key types nothing and the letter itself",
       "xx_XX.UTF-8",
       {KEY_EQUAL, KEY_E},
       {u"", u"e"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Compositor compositor("de");
    XkbKeyboard keyboard(c.locale);
    keyboard.use_keymap(compositor.keymap());
    std::vector<std::u16string> typed;
    // The keys are only pressed, never let go: Shift has to stay down for the E after it. Each
    // press's text is kept apart, so that a character arriving on the wrong key fails even if the
    // joined text would be right.
    for (const auto key : c.keys)
      typed.push_back(compositor.press(keyboard, key, milliseconds(0)));
    // Fatal, because the loop below indexes both lists by the same position.
    ASSERT_EQ(typed.size(), c.typed.size());
    for (std::size_t at = 0; at < typed.size(); ++at)
      EXPECT_EQ(printed(typed[at]), printed(c.typed[at])) << "key " << at;
  }
}

TEST(XkbKeyboard, TheCompositorsLayoutGroupChoosesTheLayout) {
  // Group 0 is us and group 1 is de. The key at KEY_Y tells them apart, typing 'y' on the first
  // and 'z' on the second.
  Compositor compositor("us,de");
  XkbKeyboard keyboard(compose_locale);
  keyboard.use_keymap(compositor.keymap());
  EXPECT_EQ(compositor.chord(keyboard, {KEY_Y}, milliseconds(0)), u"y");
  // The change reaches the keyboard only through the modifiers report this sends; the keymap stays
  // the same.
  compositor.lock_layout(keyboard, 1);
  EXPECT_EQ(compositor.chord(keyboard, {KEY_Y}, milliseconds(0)), u"z");
  EXPECT_EQ(compositor.chord(keyboard, {KEY_RIGHTBRACE}, milliseconds(0)), u"+");
}

TEST(XkbKeyboard, APressBeforeAKeymapTypesNothingAndDoesNotRepeat) {
  XkbKeyboard keyboard(compose_locale);
  // Modifiers may arrive before any keymap too, and must do no harm then.
  keyboard.set_modifiers(1, 0, 0, 0);
  EXPECT_EQ(keyboard.press(KEY_A, milliseconds(0)), u"");
  // Five seconds is far beyond the 600 ms delay the other tests use, so a repeat started by the
  // press would show here.
  EXPECT_EQ(keyboard.repeats_due(milliseconds(5000)), u"");
}

TEST(XkbKeyboard, AKeymapThatDoesNotCompileIsAPresentationFailureOfOneLine) {
  XkbKeyboard keyboard(compose_locale);
  // Text that does not parse, and no text at all: both have to end in the same exception.
  for (const char* text : {"xkb_keymap { this is no keymap };", ""}) {
    SCOPED_TRACE(text);
    try {
      keyboard.use_keymap(text);
      ADD_FAILURE() << "the keymap compiled";
    } catch (const PresentationFailure& failure) {
      const std::string message = failure.what();
      const std::string start = "xkb_keymap_new_from_buffer failed: the compositor's keymap does not compile";
      // Only the start is compared, leaving room for details after it, which may differ between
      // libxkbcommon's releases.
      EXPECT_EQ(message.substr(0, start.size()), start);
      EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
  }
  // The keyboard it had still types.
  Compositor compositor("us");
  keyboard.use_keymap(compositor.keymap());
  // A keymap that fails must leave the earlier one in use: the press below still types through us.
  EXPECT_THROW(keyboard.use_keymap("garbage"), PresentationFailure);
  EXPECT_EQ(keyboard.press(KEY_A, milliseconds(0)), u"a");
}

TEST(XkbKeyboard, LeaveClearsAHeldShiftAndKeepsTheLocks) {
  Compositor compositor("us,de");
  XkbKeyboard keyboard(compose_locale);
  keyboard.use_keymap(compositor.keymap());
  EXPECT_EQ(compositor.press(keyboard, KEY_LEFTSHIFT, milliseconds(0)), u"");
  // Pressed on the keyboard directly, past the compositor, so no modifiers report follows. The '='
  // after leave() is then due to leave() itself clearing Shift, and not to a new report.
  EXPECT_EQ(keyboard.press(KEY_EQUAL, milliseconds(0)), u"+");
  keyboard.leave();
  EXPECT_EQ(keyboard.press(KEY_EQUAL, milliseconds(0)), u"=");

  // Caps Lock and the layout stay as the keyboard has them.
  Compositor locked("us,de");
  keyboard.use_keymap(locked.keymap());
  // The layout before Caps Lock, as lock_layout clears all modifiers, locks included.
  locked.lock_layout(keyboard, 1);
  (void)locked.chord(keyboard, {KEY_CAPSLOCK}, milliseconds(0));
  keyboard.leave();
  // Both locks show in one character: the de layout makes the key 'z', and Caps Lock makes it 'Z'.
  EXPECT_EQ(keyboard.press(KEY_Y, milliseconds(0)), u"Z");
}

// Key repeat, driven by explicit times: a key held from time 0 under a rate and a delay, serviced at the
// given times, with what each service delivers.
struct RepeatCase {
  const char* what;
  std::int32_t rate;
  std::int32_t delay_ms;
  std::vector<std::pair<MonotonicTime, int>> services;  // when, and how many repeats of 'a' are due then
};

TEST(XkbKeyboard, AHeldKeyRepeatsAfterTheDelayAtTheRate) {
  using std::chrono::nanoseconds;
  // At 25 a second the period is 40 ms, so repeats fall at 600, 640, 680, 720 and 760 ms. A
  // service takes those due since the one before: 700 gets the one of 680, 760 gets two, and a
  // second service at 760 none. At 960 the first service gets 1 + 360 / 40 = 10. At 3 a second the
  // third period must end by 1000 ms exactly, so a period rounded up would miss it. In the burst
  // case 1000 are due; those over the cap are dropped, not delivered later.
  const RepeatCase cases[] = {
      {"none before the delay", 25, 600, {{milliseconds(599), 0}, {milliseconds(600) - nanoseconds(1), 0}}},
      {
          "the first at the delay, then one every 1/rate s",
          25,
          600,
          {{milliseconds(600), 1},
           {milliseconds(639), 0},
           {milliseconds(640), 1},
           {milliseconds(700), 1},
           {milliseconds(760), 2},
           {milliseconds(760), 0}},
      },
      {"a late service gets every repeat due", 25, 600, {{milliseconds(600 + 40 * 9), 10}}},
      {"a rate that does not divide a second: 3 a second",
       3,
       0,
       {{milliseconds(0), 1}, {milliseconds(1000), 3}}},
      {"no delay: the first repeat at once",
       40,
       0,
       {{milliseconds(0), 1}, {milliseconds(24), 0}, {milliseconds(25), 1}}},
      {"rate 0: none at all", 0, 600, {{milliseconds(600), 0}, {milliseconds(60'000), 0}}},
      {"a burst is capped, and the repeats go on from then",
       25,
       600,
       {{milliseconds(600 + 40 * 999), static_cast<int>(XkbKeyboard::max_repeat_burst)},
        {milliseconds(600 + 40 * 999 + 39), 0},
        {milliseconds(600 + 40 * 1000), 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Compositor compositor("us");
    XkbKeyboard keyboard(compose_locale);
    keyboard.use_keymap(compositor.keymap());
    keyboard.set_repeat(c.rate, c.delay_ms);
    // The press returns its own character at once; that one is not among the repeats counted
    // below.
    ASSERT_EQ(compositor.press(keyboard, KEY_A, milliseconds(0)), u"a");
    // The services run in order on one keyboard, each count depending on what the earlier ones
    // took.
    for (const auto& [when, count] : c.services) {
      SCOPED_TRACE("serviced at " + std::to_string(when.count()) + " ns");
      EXPECT_EQ(keyboard.repeats_due(when), std::u16string(static_cast<std::size_t>(count), u'a'));
    }
  }
}

// A key held from time 0 (after the modifiers given), then what `then` does, then a service when three
// repeats would be due.
struct RepeatStopCase {
  const char* what;
  std::uint32_t key;
  std::vector<std::uint32_t> modifiers_first;  // held before the key
  // A plain function pointer: the lambdas in the table capture nothing and get the case's
  // compositor and keyboard as arguments.
  void (*then)(Compositor&, XkbKeyboard&);
  std::u16string due;
};

TEST(XkbKeyboard, RepeatStopsOnReleaseAndLeaveAndSkipsModifiers) {
  // 680 ms: the repeats of 600, 640 and 680 are due, hence three characters wherever the key still
  // repeats.
  const milliseconds late(600 + 40 * 2);  // at 25 a second after 600 ms
  // The repeated text is fixed at the press. Shift pressed at 10 ms leaves "aaa", while Shift held
  // before the key gives "AAA". Letting go of a key that is not the repeating one changes nothing.
  const RepeatStopCase cases[] = {
      {"held on", KEY_A, {}, [](Compositor&, XkbKeyboard&) {}, u"aaa"},
      {"released", KEY_A, {}, [](Compositor& c, XkbKeyboard& k) { c.release(k, KEY_A); }, u""},
      {"another key released", KEY_A, {}, [](Compositor& c, XkbKeyboard& k) { c.release(k, KEY_B); }, u"aaa"},
      {"the keyboard left", KEY_A, {}, [](Compositor&, XkbKeyboard& k) { k.leave(); }, u""},
      {"rate set to 0 while held", KEY_A, {}, [](Compositor&, XkbKeyboard& k) { k.set_repeat(0, 600); }, u""},
      {"a modifier key does not repeat", KEY_LEFTSHIFT, {}, [](Compositor&, XkbKeyboard&) {}, u""},
      {"AltGr does not repeat", KEY_RIGHTALT, {}, [](Compositor&, XkbKeyboard&) {}, u""},
      {"a modifier pressed later leaves the key repeating what it typed",
       KEY_A,
       {},
       [](Compositor& c, XkbKeyboard& k) { (void)c.press(k, KEY_LEFTSHIFT, milliseconds(10)); },
       u"aaa"},
      {"with Shift held first, the repeats are capitals",
       KEY_A,
       {KEY_LEFTSHIFT},
       [](Compositor&, XkbKeyboard&) {},
       u"AAA"},
      {"a key that types nothing repeats nothing", KEY_ENTER, {}, [](Compositor&, XkbKeyboard&) {}, u""},
      {"Escape repeats 27, as SDL repeats its key event",
       KEY_ESC,
       {},
       [](Compositor&, XkbKeyboard&) {},
       u"\x1B\x1B\x1B"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Compositor compositor("us");
    XkbKeyboard keyboard(compose_locale);
    keyboard.use_keymap(compositor.keymap());
    keyboard.set_repeat(25, 600);
    // Through the compositor, so that its modifiers report has reached the keyboard before the key
    // goes down.
    for (const auto modifier : c.modifiers_first)
      (void)compositor.press(keyboard, modifier, milliseconds(0));
    (void)compositor.press(keyboard, c.key, milliseconds(0));
    // No service has run yet, so an empty result means that the repeats were stopped and not that
    // they were taken earlier.
    c.then(compositor, keyboard);
    EXPECT_EQ(printed(keyboard.repeats_due(late)), printed(c.due));
  }
}

TEST(XkbKeyboard, ALaterKeyTakesOverTheRepeat) {
  Compositor compositor("us");
  XkbKeyboard keyboard(compose_locale);
  keyboard.use_keymap(compositor.keymap());
  keyboard.set_repeat(25, 600);
  (void)compositor.press(keyboard, KEY_A, milliseconds(0));
  // The delay starts anew with this key: its first repeat is due at 300 + 600 = 900 ms. Had 'a'
  // kept repeating, the service at 899 would have returned those from 600 ms on.
  EXPECT_EQ(compositor.press(keyboard, KEY_B, milliseconds(300)), u"b");
  EXPECT_EQ(keyboard.repeats_due(milliseconds(899)), u"");
  EXPECT_EQ(keyboard.repeats_due(milliseconds(900)), u"b");
  // Letting go of the first key leaves the second repeating.
  compositor.release(keyboard, KEY_A);
  // One 40 ms period after the repeat at 900.
  EXPECT_EQ(keyboard.repeats_due(milliseconds(940)), u"b");
}

TEST(XkbKeyboard, ARepeatTypesWhatThePressComposed) {
  Compositor compositor("de");
  XkbKeyboard keyboard(compose_locale);
  keyboard.use_keymap(compositor.keymap());
  keyboard.set_repeat(25, 600);
  EXPECT_EQ(compositor.press(keyboard, KEY_EQUAL, milliseconds(0)), u"");
  // Letting go of the dead key must not end the sequence it began: the E pressed next still
  // composes with it.
  compositor.release(keyboard, KEY_EQUAL);
  EXPECT_EQ(compositor.press(keyboard, KEY_E, milliseconds(100)), u"\u00E9");
  // The E went down at 100 ms, so its repeats fall at 700 and 740. They carry the composed
  // character; looking the key up again would give a plain 'e', the sequence being over.
  EXPECT_EQ(keyboard.repeats_due(milliseconds(100 + 600 + 40)), u"\u00E9\u00E9");
}

// The three values come in as arguments, with null for a variable that is not set, so the test
// leaves the process's environment alone.
TEST(TypingLocale, TheFirstOfLcAllLcCtypeAndLangThatIsSet) {
  struct Case {
    const char* what;
    const char* lc_all;
    const char* lc_ctype;
    const char* lang;
    const char* locale;
  };
  // The order is LC_ALL, LC_CTYPE, LANG. An empty string is passed over just like null, and "C" is
  // left when none of them has a value.
  const Case cases[] = {
      {"LC_ALL first", "de_DE.UTF-8", "fr_FR.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8"},
      {"then LC_CTYPE", nullptr, "fr_FR.UTF-8", "en_GB.UTF-8", "fr_FR.UTF-8"},
      {"an empty one counts as unset", "", "", "en_GB.UTF-8", "en_GB.UTF-8"},
      {"then LANG", nullptr, nullptr, "C.UTF-8", "C.UTF-8"},
      {"none: C", nullptr, "", nullptr, "C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(typing_locale(c.lc_all, c.lc_ctype, c.lang), c.locale);
  }
}

}  // namespace
}  // namespace quillomat
