#include "presentation/linux/xkb_keyboard.h"

#include <xkbcommon/xkbcommon-compose.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "presentation/desktop/text_input.h"

namespace quillomat {
namespace {

constexpr char16_t escape_code = 27;
// Wayland numbers keys as the Linux kernel does; XKB's keycodes are those plus 8, as X's always were.
constexpr std::uint32_t evdev_to_xkb = 8;

// The characters of typed text, with the control characters (C0 and DEL) left out, as SDL leaves text that
// begins with one out of its text events.
std::u16string printable(std::string_view utf8) {
  std::u16string codes = utf16_code_units(utf8);
  std::erase_if(codes, [](char16_t code) { return code < 0x20 || code == 0x7F; });
  return codes;
}

// The UTF-8 an xkb call writes, asked once for its length and once for the text.
template <typename Write>
std::string utf8_of(Write write) {
  const int length = write(nullptr, 0);
  if (length <= 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  write(text.data(), text.size());
  text.resize(static_cast<std::size_t>(length));
  return text;
}

// Keeps libxkbcommon's first error (its messages end with a line break, which is left off).
void keep_first_error(xkb_context* context, xkb_log_level, const char* format, va_list arguments) {
  auto* error = static_cast<std::string*>(xkb_context_get_user_data(context));
  if (error == nullptr || !error->empty()) return;
  char line[512];
  if (std::vsnprintf(line, sizeof line, format, arguments) < 0) return;
  try {
    *error = line;
    while (!error->empty() && (error->back() == '\n' || error->back() == ' '))
      error->pop_back();
  } catch (...) {
    // Out of memory for a message: the failure is still reported, without it.
  }
}

}  // namespace

std::string typing_locale(const char* lc_all, const char* lc_ctype, const char* lang) {
  for (const char* value : {lc_all, lc_ctype, lang})
    if (value != nullptr && *value != '\0') return value;
  return "C";
}

void XkbKeyboard::Deleter::operator()(xkb_context* context) const {
  xkb_context_unref(context);
}
void XkbKeyboard::Deleter::operator()(xkb_keymap* keymap) const {
  xkb_keymap_unref(keymap);
}
void XkbKeyboard::Deleter::operator()(xkb_state* state) const {
  xkb_state_unref(state);
}
void XkbKeyboard::Deleter::operator()(xkb_compose_table* table) const {
  xkb_compose_table_unref(table);
}
void XkbKeyboard::Deleter::operator()(xkb_compose_state* state) const {
  xkb_compose_state_unref(state);
}

XkbKeyboard::XkbKeyboard()
    : XkbKeyboard(typing_locale(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"))) {}

XkbKeyboard::XkbKeyboard(const std::string& locale) : context_(xkb_context_new(XKB_CONTEXT_NO_FLAGS)) {
  if (!context_) throw PresentationFailure("xkb_context_new failed: no keyboard context");
  xkb_context_set_user_data(context_.get(), &xkb_error_);
  xkb_context_set_log_fn(context_.get(), keep_first_error);
  xkb_context_set_log_level(context_.get(), XKB_LOG_LEVEL_ERROR);
  compose_table_.reset(
      xkb_compose_table_new_from_locale(context_.get(), locale.c_str(), XKB_COMPOSE_COMPILE_NO_FLAGS));
  if (compose_table_) {
    compose_.reset(xkb_compose_state_new(compose_table_.get(), XKB_COMPOSE_STATE_NO_FLAGS));
    if (!compose_) throw failure("xkb_compose_state_new", "no compose state for the keyboard");
  }
  // A locale without a compose table is no failure: keys then type their own characters.
  xkb_error_.clear();
}

XkbKeyboard::~XkbKeyboard() = default;

void XkbKeyboard::use_keymap(std::string_view keymap_text) {
  // Wayland's keymap ends with a NUL byte, which the XKB parser takes for a stray token.
  while (!keymap_text.empty() && keymap_text.back() == '\0')
    keymap_text.remove_suffix(1);
  xkb_error_.clear();
  std::unique_ptr<xkb_keymap, Deleter> keymap(
      xkb_keymap_new_from_buffer(context_.get(), keymap_text.data(), keymap_text.size(),
                                 XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) throw failure("xkb_keymap_new_from_buffer", "the compositor's keymap does not compile");
  std::unique_ptr<xkb_state, Deleter> state(xkb_state_new(keymap.get()));
  if (!state) throw failure("xkb_state_new", "no keyboard state for the compositor's keymap");
  keymap_ = std::move(keymap);
  state_ = std::move(state);
  held_.reset();
  reset_compose();
}

void XkbKeyboard::set_modifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                                std::uint32_t group) {
  // The compositor's group is the layout in effect; it is given as the locked one, as Wayland clients do.
  if (state_) xkb_state_update_mask(state_.get(), depressed, latched, locked, 0, 0, group);
}

void XkbKeyboard::set_repeat(std::int32_t rate, std::int32_t delay_ms) {
  rate_ = std::max(rate, 0);
  delay_ms_ = std::max(delay_ms, 0);
}

std::u16string XkbKeyboard::press(std::uint32_t key, MonotonicTime now) {
  if (!state_) return {};
  const xkb_keycode_t keycode = key + evdev_to_xkb;
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(state_.get(), keycode);
  std::u16string codes;
  if (keysym == XKB_KEY_Escape) {
    // Escape types no text, yet it is the one control character the picture area acts on; it also ends a
    // compose sequence under way.
    reset_compose();
    codes = std::u16string(1, escape_code);
  } else {
    codes = typed(keycode, keysym);
  }
  if (xkb_keymap_key_repeats(keymap_.get(), keycode) != 0) held_ = HeldKey{key, codes, now, 0};
  return codes;
}

void XkbKeyboard::release(std::uint32_t key) {
  if (held_ && held_->key == key) held_.reset();
}

std::u16string XkbKeyboard::repeats_due(MonotonicTime now) {
  if (!held_ || rate_ == 0) return {};
  const MonotonicTime first = held_->pressed + std::chrono::milliseconds(delay_ms_);
  if (now < first) return {};
  // Repeat k (from 0) is due at first + k / rate seconds, so by `now` floor((now - first) * rate / 1 s) + 1
  // are due; the product is taken in whole seconds and the rest apart, so it does not overflow.
  const auto elapsed = now - first;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed);
  const auto rest = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed - seconds);
  const std::int64_t due = seconds.count() * rate_ +
                           rest.count() * rate_ / std::chrono::nanoseconds(std::chrono::seconds(1)).count() +
                           1;
  const std::int64_t count = std::min(due - held_->repeats, max_repeat_burst);
  held_->repeats = std::max(due, held_->repeats);
  std::u16string codes;
  for (std::int64_t repeat = 0; repeat < count; ++repeat)
    codes += held_->codes;
  return codes;
}

void XkbKeyboard::leave() {
  held_.reset();
  reset_compose();
  if (!state_) return;
  const xkb_mod_mask_t locked = xkb_state_serialize_mods(state_.get(), XKB_STATE_MODS_LOCKED);
  const xkb_layout_index_t layout = xkb_state_serialize_layout(state_.get(), XKB_STATE_LAYOUT_LOCKED);
  xkb_state_update_mask(state_.get(), 0, 0, locked, 0, 0, layout);
}

std::u16string XkbKeyboard::typed(std::uint32_t keycode, std::uint32_t keysym) {
  if (compose_ && xkb_compose_state_feed(compose_.get(), keysym) == XKB_COMPOSE_FEED_ACCEPTED) {
    switch (xkb_compose_state_get_status(compose_.get())) {
      case XKB_COMPOSE_COMPOSING:
        return {};
      case XKB_COMPOSE_COMPOSED: {
        std::u16string codes = composed();
        reset_compose();
        return codes;
      }
      case XKB_COMPOSE_CANCELLED:
        reset_compose();
        return {};
      case XKB_COMPOSE_NOTHING:
        break;
    }
  }
  return printable(utf8_of([&](char* buffer, std::size_t size) {
    return xkb_state_key_get_utf8(state_.get(), keycode, buffer, size);
  }));
}

std::u16string XkbKeyboard::composed() {
  // A sequence whose result is a keysym alone gives that keysym's character here.
  return printable(utf8_of([&](char* buffer, std::size_t size) {
    return xkb_compose_state_get_utf8(compose_.get(), buffer, size);
  }));
}

PresentationFailure XkbKeyboard::failure(const char* call, const char* what) {
  std::string message = std::string(call) + " failed: " + what;
  if (!xkb_error_.empty()) message += " (" + xkb_error_ + ")";
  xkb_error_.clear();
  return PresentationFailure(message);
}

void XkbKeyboard::reset_compose() {
  if (compose_) xkb_compose_state_reset(compose_.get());
}

}  // namespace quillomat
