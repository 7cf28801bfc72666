#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "presentation/monotonic_clock.h"
#include "presentation/presentation_failure.h"

struct xkb_context;
struct xkb_keymap;
struct xkb_state;
struct xkb_compose_table;
struct xkb_compose_state;

namespace quillomat {

// The locale whose compose table the user's typing follows: the first of LC_ALL, LC_CTYPE and LANG (their
// values, any of them null) that is set and not empty, as the C library chooses, else "C".
[[nodiscard]] std::string typing_locale(const char* lc_all, const char* lc_ctype, const char* lang);

// The keyboard as the compositor describes it: its keymap, the modifiers it reports, its repeat rate and
// delay. Turns key presses into the 16-bit character codes the program takes: what the key types under the
// keymap's layout and the modifiers, composed where a compose sequence is under way, with control characters
// dropped, as SDL drops them from typed text (Return, BackSpace, Tab, Ctrl+[ type nothing); the Escape key
// alone types 27.
class XkbKeyboard {
 public:
  // The context, and the compose table of the user's locale (typing_locale of the environment).
  XkbKeyboard();
  // The compose table of `locale` (a locale name such as "en_US.UTF-8"); where it has none, keys type their
  // own characters and dead keys type nothing.
  explicit XkbKeyboard(const std::string& locale);
  ~XkbKeyboard();
  XkbKeyboard(const XkbKeyboard&) = delete;
  XkbKeyboard& operator=(const XkbKeyboard&) = delete;

  // The compositor's keymap in the XKB text format (as wl_keyboard.keymap sends it, xkb_v1, a closing NUL
  // byte allowed). Throws PresentationFailure when it does not compile. Replaces the keymap before it: the
  // modifiers are cleared until the compositor reports them again, a held key stops repeating and a
  // compose sequence under way is dropped.
  void use_keymap(std::string_view keymap_text);
  // wl_keyboard.modifiers: the depressed, latched and locked modifiers and the layout, as the keymap numbers
  // them. Before a keymap they mean nothing and are ignored.
  void set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                     std::uint32_t group);
  // wl_keyboard.repeat_info: characters per second (0: no repeat) and the delay before the first repeat.
  // It also applies to a key held now. Until the compositor says, the X server's default: 25 a second after
  // 660 ms.
  void set_repeat(std::int32_t rate, std::int32_t delay_ms);

  // A key went down (Linux evdev code, as Wayland sends it) at `now`: the codes it types, and it starts
  // repeating if the keymap says the key repeats (it then takes over from a key repeating before it; a key
  // that does not repeat, such as a modifier, leaves that one repeating). Before a keymap, nothing.
  [[nodiscard]] std::u16string press(std::uint32_t key, MonotonicTime now);
  // A key went up: the held key stops repeating when it is that one.
  void release(std::uint32_t key);
  // The repeats of the held key due by `now`, as codes, each repeat typing what the press typed (compose
  // does not run again). Called whenever the program services its input. Repeats whose time has come are
  // all delivered, up to max_repeat_burst at once; those beyond are dropped and the repeats go on from now.
  [[nodiscard]] std::u16string repeats_due(MonotonicTime now);
  // The keyboard left the window: repeating stops, a compose sequence under way is dropped, and the
  // modifiers held or latched are cleared (the locks, Caps Lock and the layout, stay, as they stay on the
  // keyboard; the compositor reports all of them again when the keyboard comes back).
  void leave();

  // The most repeats one call of repeats_due delivers. A program that services its input late by a moment
  // gets every repeat due, as the compositor's rule has it; one that was stopped for longer (a debugger, a
  // stopped process) would otherwise find thousands due and play through them long after the user let go.
  // 64 is 1.6 to 2.6 seconds' worth at the rates compositors use (25 to 40 a second).
  static constexpr std::int64_t max_repeat_burst = 64;

 private:
  struct Deleter {
    void operator()(xkb_context* context) const;
    void operator()(xkb_keymap* keymap) const;
    void operator()(xkb_state* state) const;
    void operator()(xkb_compose_table* table) const;
    void operator()(xkb_compose_state* state) const;
  };
  // The key whose repeats are due: what it typed, when it went down and how many repeats it has had.
  struct HeldKey {
    std::uint32_t key = 0;
    std::u16string codes;
    MonotonicTime pressed{};
    std::int64_t repeats = 0;
  };

  [[nodiscard]] std::u16string typed(std::uint32_t keycode, std::uint32_t keysym);
  // The failure of `call`, with the first error libxkbcommon reported for it.
  [[nodiscard]] PresentationFailure failure(const char* call, const char* what);
  [[nodiscard]] std::u16string composed();
  void reset_compose();

  // libxkbcommon's first error since it was last cleared: the library writes nothing to stderr itself, so
  // that a failure ends with one line, and a locale without a compose table says nothing at all.
  std::string xkb_error_;
  std::unique_ptr<xkb_context, Deleter> context_;
  std::unique_ptr<xkb_compose_table, Deleter> compose_table_;  // none for a locale without one
  std::unique_ptr<xkb_compose_state, Deleter> compose_;
  std::unique_ptr<xkb_keymap, Deleter> keymap_;
  std::unique_ptr<xkb_state, Deleter> state_;
  std::int32_t rate_ = 25;
  std::int32_t delay_ms_ = 660;
  std::optional<HeldKey> held_;
};

}  // namespace quillomat
