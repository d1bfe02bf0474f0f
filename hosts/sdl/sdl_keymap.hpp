// The key mapping: SDL's key events to the PC key set that poll_key hands
// out (the codes themselves are the shared table, common/pc_keys.hpp). Pure functions over event fields, with no SDL
// calls, so that the table can be tested without a display. The SDL host's event loop (the program's thread) is the
// only caller.
//
// Ordinary characters come from text input (UTF-8, turned into the PC
// character set) unless Alt, Ctrl or the logo key is held; everything else
// (Enter, Escape, Ctrl+letter, the extended keys) comes from key-down events.
#pragma once
#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "common/pc_keys.hpp"
#include "playkit/keys.hpp"

namespace playkit::sdl {

// The key a key-down event gives, or nothing: either the key has no PC form
// (a modifier alone, Pause, Ctrl+Break, the logo key, Print Screen) or its
// character arrives as text input instead.
std::optional<Key> key_for_key_down(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t modifiers);

// Whether text typed while `modifiers` are held gives characters.
bool text_gives_characters(std::uint16_t modifiers);

// The characters of one text-input event, in order; characters the PC set
// lacks and malformed UTF-8 are left out.
struct PcText {
    std::array<std::uint8_t, 32> codes{};
    std::size_t size = 0;
};
PcText pc_text(std::string_view utf8);

}  // namespace playkit::sdl
