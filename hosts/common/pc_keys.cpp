// The PC key codes by the key's place and the modifiers held, and the PC
// character set.
#include "common/pc_keys.hpp"

#include <algorithm>
#include <iterator>

namespace playkit {

namespace {

// One cell of the table: nothing, a character, or an extended key.
struct Code {
    // The kind decides how the number is read: chr(115) is the letter s, ext(115) the extended key
    // for Ctrl with the left arrow. Since `none` is the default, an empty Code{} gives no key,
    // whatever its value.
    enum class Kind : std::uint8_t { none, character, extended } kind = Kind::none;
    std::uint8_t value = 0;

    // Maps an empty cell to nullopt, so the lookups below can return a table cell's key directly
    // without testing for NONE first.
    std::optional<Key> key() const
    {
        switch (kind) {
        case Kind::character: return Key::ordinary(value);
        case Kind::extended: return Key::extended(value);
        case Kind::none: break;
        }
        return std::nullopt;
    }
};
constexpr Code NONE{};
constexpr Code chr(std::uint8_t c)
{
    return Code{Code::Kind::character, c};
}
constexpr Code ext(std::uint8_t s)
{
    return Code{Code::Kind::extended, s};
}

// A key whose PC code depends only on which of Alt, Ctrl and Shift is held.
struct SpecialKey {
    KeyPosition position;
    Code plain, shift, ctrl, alt;
};

using enum KeyPosition;

// The standard codes of the keys that do not type a character.
constexpr SpecialKey SPECIAL_KEYS[] = {
    // key         plain                 shift                 ctrl                  alt
    // clang-format off
    {escape,       chr(27),              chr(27),              chr(27),              NONE},
    {enter,        chr(13),              chr(13),              chr(10),              NONE},
    {keypad_enter, chr(13),              chr(13),              chr(10),              NONE},
    {backspace,    chr(8),               chr(8),               chr(127),             NONE},
    {tab,          chr(9),               ext(scan::SHIFT_TAB), NONE,                 NONE},
    {home,         ext(scan::HOME),      ext(scan::HOME),      ext(119),             NONE},
    {up,           ext(scan::UP),        ext(scan::UP),        NONE,                 NONE},
    {page_up,      ext(scan::PAGE_UP),   ext(scan::PAGE_UP),   ext(132),             NONE},
    {left,         ext(scan::LEFT),      ext(scan::LEFT),      ext(115),             NONE},
    {right,        ext(scan::RIGHT),     ext(scan::RIGHT),     ext(116),             NONE},
    {end,          ext(scan::END),       ext(scan::END),       ext(117),             NONE},
    {down,         ext(scan::DOWN),      ext(scan::DOWN),      NONE,                 NONE},
    {page_down,    ext(scan::PAGE_DOWN), ext(scan::PAGE_DOWN), ext(118),             NONE},
    {insert,       ext(scan::INSERT),    ext(scan::INSERT),    NONE,                 NONE},
    {delete_key,   ext(scan::DELETE),    ext(scan::DELETE),    NONE,                 NONE},
    {f11,          ext(scan::F11),       ext(scan::SHIFT_F11), ext(scan::CTRL_F11),  ext(scan::ALT_F11)},
    {f12,          ext(scan::F12),       ext(scan::SHIFT_F12), ext(scan::CTRL_F12),  ext(scan::ALT_F12)},
    {space,        chr(32),              chr(32),              chr(32),              chr(32)},
    // clang-format on
};

// The keypad with Num Lock off (or Shift turning it round): 1-9, 0, point.
// clang-format off
constexpr Code KEYPAD_PLAIN[] = {
    ext(scan::END),    ext(scan::DOWN),   ext(scan::PAGE_DOWN),
    ext(scan::LEFT),   ext(scan::CENTRE), ext(scan::RIGHT),
    ext(scan::HOME),   ext(scan::UP),     ext(scan::PAGE_UP),
    ext(scan::INSERT), ext(scan::DELETE),
};
// Same eleven cells in the same order as KEYPAD_PLAIN, because one index serves both. Ctrl with
// keypad 7 is index 6, ext(119), the code SPECIAL_KEYS gives for Ctrl with home.
constexpr Code KEYPAD_CTRL[] = {
    ext(117), NONE, ext(118),
    ext(115), NONE, ext(116),
    ext(119), NONE, ext(132),
    NONE,     NONE,
};
// clang-format on

// Alt+letter gives the scan code of the letter's key, A to Z.
constexpr std::uint8_t ALT_LETTER[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                         49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Counts on the run being consecutive in KeyPosition. It does not check that the position lies in
// the run: callers test that with in_run first, since a negative offset would become a huge table
// index.
int offset_from(KeyPosition position, KeyPosition first)
{
    return int(position) - int(first);
}

// Both ends belong to the run. Reordering KeyPosition changes what every such test covers.
bool in_run(KeyPosition position, KeyPosition first, KeyPosition last)
{
    return position >= first && position <= last;
}

// Only one modifier counts, and an empty cell does not fall back to the next: Ctrl+Shift+Tab takes
// the ctrl column, which is NONE, although Shift+Tab alone has a code.
Code pick(const SpecialKey& key, Modifiers modifiers)
{
    if (modifiers.alt)
        return key.alt;
    if (modifiers.ctrl)
        return key.ctrl;
    if (modifiers.shift)
        return key.shift;
    return key.plain;
}

// Each of the four sets is reached by adding to its F1 code, so Shift+F3 is scan::SHIFT_F1 + 2.
// F11 and F12 do not come through here; they have rows in SPECIAL_KEYS.
Code function_key(int number, Modifiers modifiers)  // F1 to F10 as 0 to 9
{
    if (modifiers.alt)
        return ext(std::uint8_t(scan::ALT_F1 + number));
    if (modifiers.ctrl)
        return ext(std::uint8_t(scan::CTRL_F1 + number));
    if (modifiers.shift)
        return ext(std::uint8_t(scan::SHIFT_F1 + number));
    return ext(std::uint8_t(scan::F1 + number));
}

// Alt with a key of the typing block, by the key's position.
Code alt_character_key(KeyPosition position)
{
    // The letters between A and Z have no enumerators, only values inside the run: C is letter_a +
    // 2 and gives ALT_LETTER[2], 46.
    if (in_run(position, letter_a, letter_z))
        return ext(ALT_LETTER[offset_from(position, letter_a)]);
    if (in_run(position, digit_1, digit_0))  // Alt+1..9, 0: 120..129
        return ext(std::uint8_t(120 + offset_from(position, digit_1)));
    if (position == minus)
        return ext(130);
    if (position == equals)
        return ext(131);
    return NONE;
}

}  // namespace

// The keypad's Enter is outside this run and is found in SPECIAL_KEYS instead.
bool is_keypad_digit_or_point(KeyPosition position)
{
    return in_run(position, keypad_1, keypad_point);
}

// The range takes in letters, digits, minus and equals, so these must stay together in the
// enumeration. Space gives false although it yields a character, because key_by_position supplies
// its 32 from the table.
bool types_character(KeyPosition position)
{
    return position == other || in_run(position, letter_a, equals);
}

std::optional<Key> key_by_position(KeyPosition position, Modifiers modifiers, bool keypad_digits)
{
    if (is_keypad_digit_or_point(position)) {
        if (keypad_digits || modifiers.alt)
            return std::nullopt;
        // Runs from 0 for keypad_1 to 10 for keypad_point, with keypad_0 at 9, so it always fits
        // the eleven cells.
        const std::size_t index = std::size_t(offset_from(position, keypad_1));
        // Shift is not consulted here. Whether it turns Num Lock round has to be settled by the
        // caller in `keypad_digits`.
        return (modifiers.ctrl ? KEYPAD_CTRL[index] : KEYPAD_PLAIN[index]).key();
    }
    if (in_run(position, f1, f10))
        return function_key(offset_from(position, f1), modifiers).key();
    const auto special = std::find_if(std::begin(SPECIAL_KEYS), std::end(SPECIAL_KEYS),
                                      [position](const SpecialKey& key) { return key.position == position; });
    // A row that is found ends the search even when its cell is NONE: Alt+Home gives nothing.
    if (special != std::end(SPECIAL_KEYS))
        return pick(*special, modifiers).key();
    if (modifiers.alt)
        return alt_character_key(position).key();
    // What is left without Alt depends on the layout, which a position cannot tell.
    return std::nullopt;
}

// Works from the typed character, so both cases must be handled: 'c' and 'C' each give 3.
std::optional<Key> ctrl_character_key(char32_t typed)
{
    if (typed >= 'a' && typed <= 'z')
        return Key::ordinary(std::uint8_t(typed - 'a' + 1));
    if (typed >= 'A' && typed <= 'Z')
        return Key::ordinary(std::uint8_t(typed - 'A' + 1));
    // The bracket and backslash codes are the character less 64 ('[' is 91, giving 27); minus does
    // not fit that sum and is listed by hand.
    switch (typed) {
    case '[': return Key::ordinary(27);
    case '\\': return Key::ordinary(28);
    case ']': return Key::ordinary(29);
    case '-': return Key::ordinary(31);
    default: return std::nullopt;
    }
}

namespace {

// The upper half of the PC character set (code page 437), 128 to 255, as Unicode.
constexpr char16_t PC_UPPER_HALF[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

// For example, U+00E9 stands at index 2 of the upper half and becomes 0x82. Control characters and
// 0x7F fail the first test and match nothing in the table, whose lowest entry is 0x00A0.
std::optional<std::uint8_t> pc_character(char32_t code_point)
{
    if (code_point >= 0x20 && code_point < 0x7F)
        return std::uint8_t(code_point);
    for (std::size_t i = 0; i < std::size(PC_UPPER_HALF); ++i)
        if (PC_UPPER_HALF[i] == code_point)
            return std::uint8_t(0x80 + i);
    return std::nullopt;
}

// `at` must be below text.size() on entry, as the first byte is read unchecked. The bytes E2 82 AC
// give 2 from the lead, then 0x82, then 0x20AC, and `at` ends three further on.
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& at)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and pass
    // for ASCII.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    // Stepping past the lead before any test means each call makes progress, so a loop over bad
    // text still ends.
    const unsigned char lead = byte(at++);
    if (lead < 0x80)
        return lead;
    // Counts the bytes that follow the lead, not the whole sequence.
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3;
        value = lead & 0x07;
    } else {
        // The lead is a stray continuation byte (0x80 to 0xBF) or 0xF8 and above.
        return std::nullopt;
    }
    // Keeps the loop below from reading past the end when the text stops in mid-sequence.
    if (at + std::size_t(length) > text.size())
        return std::nullopt;
    for (int i = 0; i < length; ++i) {
        if ((byte(at + std::size_t(i)) & 0xC0) != 0x80)
            return std::nullopt;
        value = (value << 6) | (byte(at + std::size_t(i)) & 0x3F);
    }
    // Moved only once every following byte has passed, so after a failure the next call starts at
    // the byte after the lead and can pick up a character there.
    at += std::size_t(length);
    return value;
}

}  // namespace playkit
