// The places of SDL's scancodes on the PC keyboard, and the UTF-8 of text
// input in the PC character set. Program thread only (called from the SDL
// host's event loop); no state.
#include "sdl/sdl_keymap.hpp"

#include <algorithm>
#include <iterator>

namespace playkit::sdl {

namespace {

struct ScancodePosition {
    SDL_Scancode scancode;
    KeyPosition position;
};

// The keys found one by one; the runs (letters, digits, F1 to F10, the keypad)
// are counted through below.
constexpr ScancodePosition SINGLE_KEYS[] = {
    // clang-format off
    {SDL_SCANCODE_ESCAPE, KeyPosition::escape},     {SDL_SCANCODE_RETURN, KeyPosition::enter},
    {SDL_SCANCODE_KP_ENTER, KeyPosition::keypad_enter}, {SDL_SCANCODE_BACKSPACE, KeyPosition::backspace},
    {SDL_SCANCODE_TAB, KeyPosition::tab},           {SDL_SCANCODE_SPACE, KeyPosition::space},
    {SDL_SCANCODE_HOME, KeyPosition::home},         {SDL_SCANCODE_UP, KeyPosition::up},
    {SDL_SCANCODE_PAGEUP, KeyPosition::page_up},    {SDL_SCANCODE_LEFT, KeyPosition::left},
    {SDL_SCANCODE_RIGHT, KeyPosition::right},       {SDL_SCANCODE_END, KeyPosition::end},
    {SDL_SCANCODE_DOWN, KeyPosition::down},         {SDL_SCANCODE_PAGEDOWN, KeyPosition::page_down},
    {SDL_SCANCODE_INSERT, KeyPosition::insert},     {SDL_SCANCODE_DELETE, KeyPosition::delete_key},
    {SDL_SCANCODE_F11, KeyPosition::f11},           {SDL_SCANCODE_F12, KeyPosition::f12},
    {SDL_SCANCODE_MINUS, KeyPosition::minus},       {SDL_SCANCODE_EQUALS, KeyPosition::equals},
    // clang-format on
};

KeyPosition position_of(SDL_Scancode scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return key_position_at(KeyPosition::letter_a, scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_0)
        return key_position_at(KeyPosition::digit_1, scancode - SDL_SCANCODE_1);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10)
        return key_position_at(KeyPosition::f1, scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_PERIOD)
        return key_position_at(KeyPosition::keypad_1, scancode - SDL_SCANCODE_KP_1);
    const auto single = std::find_if(std::begin(SINGLE_KEYS), std::end(SINGLE_KEYS),
                                     [scancode](const ScancodePosition& key) { return key.scancode == scancode; });
    return single != std::end(SINGLE_KEYS) ? single->position : KeyPosition::other;
}

bool held(std::uint16_t modifiers, std::uint16_t which)
{
    return (modifiers & which) != 0;
}

}  // namespace

std::optional<Key> key_for_key_down(SDL_Scancode scancode, SDL_Keycode symbol, std::uint16_t modifiers)
{
    if (held(modifiers, KMOD_GUI))
        return std::nullopt;
    const KeyPosition position = position_of(scancode);
    const Modifiers pc_modifiers{held(modifiers, KMOD_SHIFT), held(modifiers, KMOD_CTRL), held(modifiers, KMOD_ALT)};
    // Num Lock on makes the keypad type digits (as text); Shift turns it round.
    const bool keypad_digits = held(modifiers, KMOD_NUM) != held(modifiers, KMOD_SHIFT);
    // Space by itself or with Shift arrives as text input.
    if (position == KeyPosition::space && !pc_modifiers.ctrl && !pc_modifiers.alt)
        return std::nullopt;
    if (!types_character(position) || pc_modifiers.alt)
        return key_by_position(position, pc_modifiers, keypad_digits);
    if (pc_modifiers.ctrl)
        return ctrl_character_key(char32_t(symbol));
    return std::nullopt;
}

bool text_gives_characters(std::uint16_t modifiers)
{
    return !held(modifiers, KMOD_ALT | KMOD_CTRL | KMOD_GUI);
}

PcText pc_text(std::string_view utf8)
{
    PcText text;
    std::size_t at = 0;
    while (at < utf8.size() && text.size < text.codes.size()) {
        const std::optional<char32_t> code_point = next_code_point(utf8, at);
        if (!code_point)
            continue;
        if (const std::optional<std::uint8_t> code = pc_character(*code_point))
            text.codes[text.size++] = *code;
    }
    return text;
}

}  // namespace playkit::sdl
