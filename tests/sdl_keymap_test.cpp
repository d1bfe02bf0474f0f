// The SDL host's key table: key-down events and text input to PC keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sdl/sdl_keymap.hpp"

namespace playkit::sdl {
namespace {

// Runs tables of key presses through key_for_key_down and compares the optional Key that comes
// back, then checks the text side with text_gives_characters and pc_text. The two sides complement
// each other: a plain character key gives nothing on key-down because its character arrives as
// text, while Ctrl and Alt combinations are answered on key-down and their text is refused. A
// change to one side therefore usually needs a matching change to the other, or a key is typed
// twice or lost. The cases share no state, so their order is free.
constexpr std::uint16_t NONE = KMOD_NONE;
constexpr std::uint16_t SHIFT = KMOD_LSHIFT;
// The right-hand Ctrl, where Shift, Alt and logo use the left-hand bit. SDL gives the two sides
// separate bits, so a lookup that tested KMOD_LCTRL alone would fail the Ctrl rows.
constexpr std::uint16_t CTRL = KMOD_RCTRL;
constexpr std::uint16_t ALT = KMOD_LALT;
constexpr std::uint16_t LOGO = KMOD_LGUI;
// A lock state, not a held key, yet SDL reports it in the same mask. Comparing the whole mask with
// SHIFT would break Shift-Tab while Num Lock is on.
constexpr std::uint16_t NUM = KMOD_NUM;

struct KeyDownCase {
    const char* what;
    SDL_Scancode scancode;
    SDL_Keycode symbol;
    std::uint16_t modifiers;
    // Empty means that key-down gives no key, either because the character comes as text or
    // because the press has no PC code.
    std::optional<Key> expected;
};

void expect_cases(const std::vector<KeyDownCase>& cases)
{
    for (const KeyDownCase& c : cases) {
        const std::optional<Key> got = key_for_key_down(c.scancode, c.symbol, c.modifiers);
        // Presence is compared first, so a key that is wrongly there or wrongly missing is
        // reported here, and the guard below keeps an empty optional from being dereferenced.
        // EXPECT rather than ASSERT lets the remaining rows run.
        EXPECT_EQ(got.has_value(), c.expected.has_value()) << c.what;
        if (got && c.expected) {
            EXPECT_TRUE(*got == *c.expected)
                << c.what << ": got character " << int(got->character) << " scan " << int(got->scan_code);
        }
    }
}

// Key::ordinary holds a character code and Key::extended a scan code. Ctrl moves Left from 75 to
// 115, whereas Shift leaves Down at 80 and Num Lock leaves the grey Up at 72. Tab is 9 alone and
// extended 15 with Shift, but empty with Alt or logo.
TEST(SdlKeymap, KeysThatAreNotCharacters)
{
    expect_cases({
        {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, NONE, Key::ordinary(13)},
        {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, NUM, Key::ordinary(13)},
        {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, NONE, Key::ordinary(8)},
        {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, NONE, Key::ordinary(9)},
        {"Shift-Tab", SDL_SCANCODE_TAB, SDLK_TAB, SHIFT, Key::extended(15)},
        {"Shift-Tab with Num Lock", SDL_SCANCODE_TAB, SDLK_TAB, SHIFT | NUM, Key::extended(15)},
        {"Escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, NONE, Key::ordinary(27)},
        {"grey Home", SDL_SCANCODE_HOME, SDLK_HOME, NONE, Key::extended(71)},
        {"grey Up, Num Lock on too", SDL_SCANCODE_UP, SDLK_UP, NUM, Key::extended(72)},
        {"grey PgUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, NONE, Key::extended(73)},
        {"grey Left", SDL_SCANCODE_LEFT, SDLK_LEFT, NONE, Key::extended(75)},
        {"grey Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, NONE, Key::extended(77)},
        {"grey End", SDL_SCANCODE_END, SDLK_END, NONE, Key::extended(79)},
        {"grey Down", SDL_SCANCODE_DOWN, SDLK_DOWN, SHIFT, Key::extended(80)},
        {"grey PgDn", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, NONE, Key::extended(81)},
        {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, NONE, Key::extended(82)},
        {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, NONE, Key::extended(83)},
        {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, CTRL, Key::extended(115)},
        {"Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, CTRL, std::nullopt},
        {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, NONE, std::nullopt},
        {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, SHIFT, std::nullopt},
        {"the logo key alone", SDL_SCANCODE_LGUI, SDLK_LGUI, LOGO, std::nullopt},
        {"logo+Tab", SDL_SCANCODE_TAB, SDLK_TAB, LOGO, std::nullopt},
        {"Alt+Tab", SDL_SCANCODE_TAB, SDLK_TAB, ALT, std::nullopt},
    });
}

// The keypad gives digits when exactly one of Num Lock and Shift is on. With both, 8 is Up again
// (72); with Shift alone it is a digit, so the result is empty and the text event brings the
// character.
TEST(SdlKeymap, KeypadFollowsNumLockAndShift)
{
    expect_cases({
        // Num Lock off: the scan codes of the eight directions, the centre, Ins and Del.
        {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, NONE, Key::extended(71)},
        {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, NONE, Key::extended(72)},
        {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, NONE, Key::extended(73)},
        {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, NONE, Key::extended(75)},
        {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, NONE, Key::extended(76)},
        {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, NONE, Key::extended(77)},
        {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, NONE, Key::extended(79)},
        {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, NONE, Key::extended(80)},
        {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, NONE, Key::extended(81)},
        {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, NONE, Key::extended(82)},
        {"keypad point", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, NONE, Key::extended(83)},
        {"Ctrl+keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, CTRL, Key::extended(117)},
        // Num Lock on: digits, which come as text input, so nothing here.
        {"keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, NUM, std::nullopt},
        {"keypad point, Num Lock on", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, NUM, std::nullopt},
        // Shift turns Num Lock round, either way.
        {"Shift+keypad 8, Num Lock on", SDL_SCANCODE_KP_8, SDLK_KP_8, NUM | SHIFT, Key::extended(72)},
        {"Shift+keypad 8, Num Lock off", SDL_SCANCODE_KP_8, SDLK_KP_8, SHIFT, std::nullopt},
    });
}

// F1 to F10 run without gaps from a base for each shift state: 59 plain, 84 Shift, 94 Ctrl, 104
// Alt. Ctrl+F5 is thus 94 + 4 = 98. F11 and F12 lie outside those runs, in pairs from 133: plain
// 133 and 134, then Shift, Ctrl and Alt, ending at 140. With several modifiers held, Alt is looked
// at first, then Ctrl, then Shift, so F2 with all three gives 104 + 1 = 105.
TEST(SdlKeymap, FunctionKeysInEveryShiftState)
{
    expect_cases({
        {"F1", SDL_SCANCODE_F1, SDLK_F1, NONE, Key::extended(59)},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, NONE, Key::extended(68)},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, NONE, Key::extended(133)},
        {"F12", SDL_SCANCODE_F12, SDLK_F12, NONE, Key::extended(134)},
        {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, SHIFT, Key::extended(84)},
        {"Shift+F12", SDL_SCANCODE_F12, SDLK_F12, SHIFT, Key::extended(136)},
        {"Ctrl+F5", SDL_SCANCODE_F5, SDLK_F5, CTRL, Key::extended(98)},
        {"Ctrl+F11", SDL_SCANCODE_F11, SDLK_F11, CTRL, Key::extended(137)},
        {"Alt+F10", SDL_SCANCODE_F10, SDLK_F10, ALT, Key::extended(113)},
        {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, ALT, Key::extended(140)},
        {"Alt wins over Ctrl and Shift", SDL_SCANCODE_F2, SDLK_F2, ALT | CTRL | SHIFT, Key::extended(105)},
        {"Ctrl wins over Shift", SDL_SCANCODE_F2, SDLK_F2, CTRL | SHIFT, Key::extended(95)},
    });
}

// Ctrl+letter is the letter's place in the alphabet, taken from the symbol: q is 17 even when the
// scancode is that of A. Shift held as well does not change it. Ctrl+Space must come from key-down
// as 32, since text is refused while Ctrl is held.
TEST(SdlKeymap, CtrlAndAltWithCharacterKeys)
{
    expect_cases({
        {"a alone comes as text", SDL_SCANCODE_A, SDLK_a, NONE, std::nullopt},
        {"Shift+a comes as text", SDL_SCANCODE_A, SDLK_a, SHIFT, std::nullopt},
        {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, CTRL, Key::ordinary(1)},
        {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, CTRL | SHIFT, Key::ordinary(26)},
        // Ctrl+letter follows the layout: the key in the A place types "q" on AZERTY.
        {"Ctrl+q on AZERTY", SDL_SCANCODE_A, SDLK_q, CTRL, Key::ordinary(17)},
        {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, CTRL, Key::ordinary(27)},
        {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, CTRL, Key::ordinary(10)},
        // Alt+letter and Alt+digit: the scan codes of the keys' places.
        {"Alt+Q", SDL_SCANCODE_Q, SDLK_q, ALT, Key::extended(16)},
        {"Alt+P", SDL_SCANCODE_P, SDLK_p, ALT, Key::extended(25)},
        {"Alt+A", SDL_SCANCODE_A, SDLK_a, ALT, Key::extended(30)},
        {"Alt+L", SDL_SCANCODE_L, SDLK_l, ALT, Key::extended(38)},
        {"Alt+Z", SDL_SCANCODE_Z, SDLK_z, ALT, Key::extended(44)},
        {"Alt+M", SDL_SCANCODE_M, SDLK_m, ALT, Key::extended(50)},
        {"Alt+1", SDL_SCANCODE_1, SDLK_1, ALT, Key::extended(120)},
        {"Alt+0", SDL_SCANCODE_0, SDLK_0, ALT, Key::extended(129)},
        {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, ALT, Key::extended(131)},
        {"Ctrl+Space", SDL_SCANCODE_SPACE, SDLK_SPACE, CTRL, Key::ordinary(32)},
        {"logo+a", SDL_SCANCODE_A, SDLK_a, LOGO, std::nullopt},
        {"Ctrl+1 has no code", SDL_SCANCODE_1, SDLK_1, CTRL, std::nullopt},
    });
}

// One Ctrl, Alt or logo bit is enough to refuse text, and Shift beside it does not bring it back.
// Shift, Num Lock and Caps Lock are let through, as they only choose which character the text
// holds.
TEST(SdlKeymap, TextGivesCharactersOnlyWithoutCtrlAltOrLogo)
{
    EXPECT_TRUE(text_gives_characters(NONE));
    EXPECT_TRUE(text_gives_characters(SHIFT | NUM | KMOD_CAPS));
    EXPECT_FALSE(text_gives_characters(CTRL));
    EXPECT_FALSE(text_gives_characters(KMOD_RALT));
    EXPECT_FALSE(text_gives_characters(LOGO | SHIFT));
}

std::vector<int> codes_of(const char* utf8)
{
    const PcText text = pc_text(utf8);
    // Takes just the first text.size entries, the part of the codes that pc_text filled. They
    // become ints so that a failure prints numbers rather than raw characters.
    return std::vector<int>(text.codes.begin(), text.codes.begin() + std::ptrdiff_t(text.size));
}

// The expected numbers are those of code page 437, where é (U+00E9) is 130 and not its Latin-1
// value 233.
TEST(SdlKeymap, TextToThePcCharacterSet)
{
    struct Case {
        const char* what;
        const char* utf8;
        std::vector<int> expected;
    };
    // Some literals are split because a hex escape takes in all the hex digits after it: "\xAC"
    // joined to "b" would be read as one escape. In the malformed row the lone lead byte must not
    // swallow the "d" behind it, and the stray 0x80 vanishes, leaving 100 and 101. Tab and Enter
    // give nothing here because key-down already delivers them as 9 and 13.
    const Case cases[] = {
        {"plain characters", "aZ9 ~", {97, 90, 57, 32, 126}},
        {"accented letters of the upper half", "\xC3\xA9\xC3\xBC\xC3\x87", {130, 129, 128}},
        {"pound and the German sharp s", "\xC2\xA3\xC3\x9F", {156, 225}},
        {"the last code, no-break space", "\xC2\xA0", {255}},
        {"a character the set lacks is left out",
         "a\xE2\x82\xAC"
         "b",
         {97, 98}},
        {"a four-byte character is left out",
         "\xF0\x9F\x98\x80"
         "c",
         {99}},
        {"malformed UTF-8 is skipped",
         "\xC3"
         "d\x80"
         "e",
         {100, 101}},
        {"control characters are not typed", "\t\r", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes_of(c.utf8), c.expected) << c.what;
}

}  // namespace
}  // namespace playkit::sdl
