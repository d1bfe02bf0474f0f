// The places of the browser's key events on the PC keyboard: a KeyboardEvent's
// `code`, `key` and modifiers to the PC key the toy's keyboard buffer
// receives, with the codes from the shared table (common/pc_keys.hpp), the
// same key set as the desktop host. Pure; built natively too, for its tests.
//
// Keys that type a character take it from `key`, so the child's own layout
// counts; Alt+letter and Alt+digit go by the key's position (`code`), as the
// PC's scan codes do; the keypad goes by `code`, with Num Lock (and Shift
// turning it round) read from `key`.
#pragma once
#include <optional>
#include <string_view>

#include "playkit/keys.hpp"

namespace playkit::web {

// The modifier state of a key event, as bits (the page packs them so).
namespace dom_modifier {
inline constexpr int SHIFT = 1;
inline constexpr int CTRL = 2;
inline constexpr int ALT = 4;
inline constexpr int META = 8;
inline constexpr int ALT_GRAPH = 16;
inline constexpr int COMPOSING = 32;
}  // namespace dom_modifier

// The key an event gives, or nothing for a key that gives nothing by itself
// (a modifier, Caps Lock, Print Screen, a dead key, a key with the logo key
// held, a key pressed while composing). `code` may be empty (then `key`
// names the key); `key` is UTF-8.
std::optional<Key> key_for_dom_event(std::string_view code, std::string_view key, int modifiers);

}  // namespace playkit::web
