// The browser's key names to places on the PC keyboard, and the rules for
// which of the event's fields counts.
#include "web/dom_keys.hpp"

#include <algorithm>
#include <iterator>

#include "common/pc_keys.hpp"

namespace playkit::web {

namespace {

struct NamedPosition {
    std::string_view name;
    KeyPosition position;
};

// The keys found by name; letters, digits and F1 to F10 are read from the
// name below.
constexpr NamedPosition NAMED_KEYS[] = {
    // clang-format off
    {"Escape", KeyPosition::escape},        {"Enter", KeyPosition::enter},
    {"NumpadEnter", KeyPosition::keypad_enter}, {"Backspace", KeyPosition::backspace},
    {"Tab", KeyPosition::tab},              {"Space", KeyPosition::space},
    {"Home", KeyPosition::home},            {"ArrowUp", KeyPosition::up},
    {"PageUp", KeyPosition::page_up},       {"ArrowLeft", KeyPosition::left},
    {"ArrowRight", KeyPosition::right},     {"End", KeyPosition::end},
    {"ArrowDown", KeyPosition::down},       {"PageDown", KeyPosition::page_down},
    {"Insert", KeyPosition::insert},        {"Delete", KeyPosition::delete_key},
    {"F11", KeyPosition::f11},              {"F12", KeyPosition::f12},
    {"Numpad1", KeyPosition::keypad_1},     {"Numpad2", KeyPosition::keypad_2},
    {"Numpad3", KeyPosition::keypad_3},     {"Numpad4", KeyPosition::keypad_4},
    {"Numpad5", KeyPosition::keypad_5},     {"Numpad6", KeyPosition::keypad_6},
    {"Numpad7", KeyPosition::keypad_7},     {"Numpad8", KeyPosition::keypad_8},
    {"Numpad9", KeyPosition::keypad_9},     {"Numpad0", KeyPosition::keypad_0},
    {"NumpadDecimal", KeyPosition::keypad_point},
    {"Minus", KeyPosition::minus},          {"Equal", KeyPosition::equals},
    // clang-format on
};

// Tries the patterned names first, then searches the table, and gives KeyPosition::other for a
// name that neither knows. Matching is exact and case-sensitive.
KeyPosition position_of(std::string_view name)
{
    // The size test comes first, so name[3] exists when it is read. "KeyC" gives 'C' - 'A' = 2,
    // two places on from letter_a.
    if (name.size() == 4 && name.starts_with("Key") && name[3] >= 'A' && name[3] <= 'Z')
        return key_position_at(KeyPosition::letter_a, name[3] - 'A');
    // Zero is taken apart because the offset counts from digit_1: "Digit3" gives '3' - '1' = 2,
    // while '0' - '1' would be -1.
    if (name.size() == 6 && name.starts_with("Digit") && name[5] >= '0' && name[5] <= '9')
        return name[5] == '0' ? KeyPosition::digit_0 : key_position_at(KeyPosition::digit_1, name[5] - '1');
    // "F11" and "F12" enter here too but match neither test inside, so they go on to the table.
    if (name.size() >= 2 && name[0] == 'F' && name != "F0") {
        const std::string_view number = name.substr(1);
        if (number.size() == 1 && number[0] >= '1' && number[0] <= '9')
            return key_position_at(KeyPosition::f1, number[0] - '1');
        if (number == "10")
            return KeyPosition::f10;
    }
    const auto named = std::find_if(std::begin(NAMED_KEYS), std::end(NAMED_KEYS),
                                    [name](const NamedPosition& key) { return key.name == name; });
    return named != std::end(NAMED_KEYS) ? named->position : KeyPosition::other;
}

// The one character a key types, or nothing (a named key such as "Shift",
// "Dead" or "ArrowUp", or malformed text).
std::optional<char32_t> typed_character(std::string_view key)
{
    std::size_t at = 0;
    if (key.empty())
        return std::nullopt;
    const std::optional<char32_t> first = next_code_point(key, at);
    // The text counts as typed only if its first code point is also its last: "a" ends at 1 of 1,
    // while "Shift" stops at 1 of 5 and gives nothing.
    return at == key.size() ? first : std::nullopt;
}

std::optional<Key> pc_character_key(char32_t typed)
{
    const std::optional<std::uint8_t> code = pc_character(typed);
    return code ? std::optional<Key>(Key::ordinary(*code)) : std::nullopt;
}

}  // namespace

std::optional<Key> key_for_dom_event(std::string_view code, std::string_view key, int modifiers)
{
    const auto held = [modifiers](int which) { return (modifiers & which) != 0; };
    // Comes before any lookup, so these two modifiers win over every rule below.
    if (held(dom_modifier::META) || held(dom_modifier::COMPOSING))
        return std::nullopt;
    const Modifiers pc_modifiers{held(dom_modifier::SHIFT), held(dom_modifier::CTRL), held(dom_modifier::ALT)};
    const KeyPosition position = position_of(code.empty() ? key : code);
    const std::optional<char32_t> typed = typed_character(key);
    // The keypad is settled before the general rules because one position has two meanings:
    // "Numpad7" with key "7" types a digit, with key "Home" it goes by position.
    if (is_keypad_digit_or_point(position)) {
        if (!typed)  // Num Lock off: the key's own code
            return key_by_position(position, pc_modifiers);
        // A keypad digit typed with Ctrl or Alt held gives no key at all, rather than the plain
        // digit.
        if (pc_modifiers.ctrl || pc_modifiers.alt)
            return std::nullopt;
        return pc_character_key(*typed);
    }
    if (!types_character(position))
        return key_by_position(position, pc_modifiers);
    // AltGr can be reported as Ctrl and Alt together. The ALT_GRAPH bit keeps such a key a typed
    // character: modifiers 2 + 4 + 16 = 22 with key "@" pass here instead of reaching the Alt
    // rule.
    if (typed && ((!pc_modifiers.ctrl && !pc_modifiers.alt) || held(dom_modifier::ALT_GRAPH)))
        return pc_character_key(*typed);
    // Tested before Ctrl, so Ctrl+Alt without AltGr goes by position, with both modifiers passed
    // on.
    if (pc_modifiers.alt)
        return key_by_position(position, pc_modifiers);
    if (pc_modifiers.ctrl && typed)
        return ctrl_character_key(*typed);
    return std::nullopt;
}

}  // namespace playkit::web
