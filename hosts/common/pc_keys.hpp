// The PC key set as every host with a real keyboard hands it to the program:
// which key a press gives, by the key's place on the keyboard and the
// modifiers held, and the PC character set. Each host only says where its own
// key events put a key (hosts/sdl/sdl_keymap.cpp, hosts/web/dom_keys.cpp);
// the codes live here alone. Pure functions, no state.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "playkit/keys.hpp"

namespace playkit {

// A key by its place on a PC keyboard, whatever the layout prints on it.
// Runs that hosts count through (F1 to F10, the keypad, letters, digits) are
// in order.
enum class KeyPosition : std::uint8_t {
    other,  // any key the table does not know, a modifier alone included
    // clang-format off
    escape, enter, keypad_enter, backspace, tab, space,
    home, up, page_up, left, right, end, down, page_down, insert, delete_key,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    // the keypad: 1 to 9, 0, the point
    keypad_1, keypad_2, keypad_3, keypad_4, keypad_5, keypad_6, keypad_7, keypad_8, keypad_9, keypad_0,
    keypad_point,
    letter_a, letter_z = letter_a + 25,
    digit_1, digit_0 = digit_1 + 9,  // 1 to 9, then 0, as on the keyboard's top row
    minus, equals,
    // clang-format on
};

constexpr KeyPosition key_position_at(KeyPosition first, int offset)
{
    return KeyPosition(std::uint8_t(first) + offset);
}

struct Modifiers {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

// Whether the key at `position` types a character (a letter, a digit, any
// other key of the typing block); the others have codes of their own.
bool types_character(KeyPosition position);
bool is_keypad_digit_or_point(KeyPosition position);

// The key a press gives by the key's place alone, or nothing: the keys that
// type no character (by which of Alt, Ctrl and Shift is held, checked in that
// order, as the PC keyboard does), the keypad with Num Lock off (with
// `keypad_digits` it types its digit instead and gives nothing here), and Alt
// with a letter, a digit, minus or equals.
std::optional<Key> key_by_position(KeyPosition position, Modifiers modifiers, bool keypad_digits = false);

// Ctrl with the character a key types: Ctrl+letter gives 1 to 26 by the
// letter the layout gives, Ctrl with [ \ ] - gives 27, 28, 29, 31.
std::optional<Key> ctrl_character_key(char32_t typed);

// The PC character set code of one Unicode character; nothing for characters
// the set does not have (and for control characters).
std::optional<std::uint8_t> pc_character(char32_t code_point);

// Decodes one UTF-8 sequence at `at`, moving past it; nothing for a malformed
// one (then `at` moves past its first byte only).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at);

}  // namespace playkit
