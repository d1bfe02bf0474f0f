// The browser's key events to the PC key set, as the web page hands them on.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <utility>

#include "common/pc_keys.hpp"
#include "web/dom_keys.hpp"

namespace playkit {

// How a failing case shows its key.
void PrintTo(const Key& key, std::ostream* out)
{
    *out << (key.character != 0 ? "character " + std::to_string(key.character)
                                : "scan " + std::to_string(key.scan_code));
}

namespace web {
namespace {

using namespace dom_modifier;

// The expected key for a character. The argument is its code in the PC set, not its Unicode value,
// so é is chr(0x82) although it is U+00E9.
constexpr Key chr(std::uint8_t c)
{
    return Key::ordinary(c);
}
// The expected key for a press that has a scan code in place of a character. The number can stand
// for a whole combination: Home is 71 but Ctrl+Home is 119, and F1 is 59 but Shift-F1 is 84.
constexpr Key ext(std::uint8_t s)
{
    return Key::extended(s);
}

// Rows that share one input and differ in another show which input decides. KeyQ with key "a"
// gives character 97 from the layout, but with Alt it gives scan code 16 from the position.
// Numpad8 gives 72 or 56 depending on whether key is "ArrowUp" or "8".
TEST(DomKeys, BrowserKeyEventsMapToThePcKeySet)
{
    struct Case {
        const char* what;
        // The key's physical position, which stays the same across layouts. It may be empty, and
        // then the name in `key` has to be enough.
        const char* code;
        // What the layout makes of the press: the typed character itself, or a name such as "Home"
        // or "Dead".
        const char* key;
        // Bits joined with |, 0 for none. AltGr can arrive with Ctrl and Alt set too, and
        // ALT_GRAPH must then keep the character from being taken as a Ctrl or Alt combination.
        int modifiers;
        // nullopt means that the event gives no key.
        std::optional<Key> expected;
    };
    // The codes come in runs. Ctrl with a letter gives its place in the alphabet, so Z (90)
    // becomes 90 - 64 = 26, while Ctrl+- is a case of its own with 31. F1 to F10 take 59 to 68,
    // but F11 does not carry on at 69: it has 133, and the modified forms of F11 and F12 follow it
    // up to 140.
    const Case cases[] = {
        // typed characters come from `key`, so the layout counts
        {"letter", "KeyA", "a", 0, chr(97)},
        {"shifted letter", "KeyA", "A", SHIFT, chr(65)},
        {"letter of another layout", "KeyQ", "a", 0, chr(97)},
        {"digit row", "Digit7", "7", 0, chr(55)},
        {"shifted digit row", "Digit2", "@", SHIFT, chr(64)},
        {"character of the upper half", "Semicolon", "é", 0, chr(0x82)},
        {"character the PC set lacks", "KeyE", "€", ALT_GRAPH, std::nullopt},
        {"AltGr character (Ctrl and Alt held)", "KeyQ", "@", CTRL | ALT | ALT_GRAPH, chr(64)},
        {"space", "Space", " ", 0, chr(32)},
        {"Ctrl+Space", "Space", " ", CTRL, chr(32)},
        // keys with codes of their own
        {"Escape", "Escape", "Escape", 0, chr(27)},
        {"Alt+Escape", "Escape", "Escape", ALT, std::nullopt},
        {"Enter", "Enter", "Enter", 0, chr(13)},
        {"Ctrl+Enter", "Enter", "Enter", CTRL, chr(10)},
        {"keypad Enter", "NumpadEnter", "Enter", 0, chr(13)},
        {"Backspace", "Backspace", "Backspace", 0, chr(8)},
        {"Ctrl+Backspace", "Backspace", "Backspace", CTRL, chr(127)},
        {"Tab", "Tab", "Tab", 0, chr(9)},
        {"Shift-Tab", "Tab", "Tab", SHIFT, ext(15)},
        {"Home", "Home", "Home", 0, ext(71)},
        {"Up", "ArrowUp", "ArrowUp", 0, ext(72)},
        {"PgUp", "PageUp", "PageUp", 0, ext(73)},
        {"Left", "ArrowLeft", "ArrowLeft", 0, ext(75)},
        {"Right", "ArrowRight", "ArrowRight", 0, ext(77)},
        {"End", "End", "End", 0, ext(79)},
        {"Down", "ArrowDown", "ArrowDown", 0, ext(80)},
        {"PgDn", "PageDown", "PageDown", 0, ext(81)},
        {"Insert", "Insert", "Insert", 0, ext(82)},
        {"Delete", "Delete", "Delete", 0, ext(83)},
        {"Ctrl+Left", "ArrowLeft", "ArrowLeft", CTRL, ext(115)},
        {"Ctrl+Home", "Home", "Home", CTRL, ext(119)},
        {"Ctrl+PgUp", "PageUp", "PageUp", CTRL, ext(132)},
        {"Ctrl+Up has no code", "ArrowUp", "ArrowUp", CTRL, std::nullopt},
        {"a key found by name when the event has no code", "", "ArrowDown", 0, ext(80)},
        // function keys and their Shift, Ctrl and Alt forms
        {"F1", "F1", "F1", 0, ext(59)},
        {"F10", "F10", "F10", 0, ext(68)},
        {"Shift-F1", "F1", "F1", SHIFT, ext(84)},
        {"Ctrl-F10", "F10", "F10", CTRL, ext(103)},
        {"Alt-F2", "F2", "F2", ALT, ext(105)},
        {"F11", "F11", "F11", 0, ext(133)},
        {"Shift-F12", "F12", "F12", SHIFT, ext(136)},
        {"Ctrl-F11", "F11", "F11", CTRL, ext(137)},
        {"Alt-F12", "F12", "F12", ALT, ext(140)},
        // the keypad by code, Num Lock read from key
        {"keypad 8, Num Lock off", "Numpad8", "ArrowUp", 0, ext(72)},
        {"keypad 8, Num Lock on", "Numpad8", "8", 0, chr(56)},
        {"keypad 7, Num Lock off", "Numpad7", "Home", 0, ext(71)},
        {"keypad 9, Num Lock off", "Numpad9", "PageUp", 0, ext(73)},
        {"keypad 1, Num Lock off", "Numpad1", "End", 0, ext(79)},
        {"keypad 3, Num Lock off", "Numpad3", "PageDown", 0, ext(81)},
        {"keypad 5, Num Lock off", "Numpad5", "Clear", 0, ext(76)},
        {"keypad 0, Num Lock off", "Numpad0", "Insert", 0, ext(82)},
        {"keypad point, Num Lock off", "NumpadDecimal", "Delete", 0, ext(83)},
        {"keypad point, Num Lock on", "NumpadDecimal", ",", 0, chr(44)},
        {"keypad 4 with Shift turning Num Lock round", "Numpad4", "ArrowLeft", SHIFT, ext(75)},
        {"Ctrl+keypad 6, Num Lock off", "Numpad6", "ArrowRight", CTRL, ext(116)},
        {"Ctrl+keypad 2, Num Lock off", "Numpad2", "ArrowDown", CTRL, std::nullopt},
        {"Ctrl+keypad 6, Num Lock on", "Numpad6", "6", CTRL, std::nullopt},
        {"Alt+keypad 6, Num Lock off", "Numpad6", "ArrowRight", ALT, std::nullopt},
        {"keypad plus", "NumpadAdd", "+", 0, chr(43)},
        // Ctrl by the letter, Alt by the key's position
        {"Ctrl+A", "KeyA", "a", CTRL, chr(1)},
        {"Ctrl+Shift+Z", "KeyZ", "Z", SHIFT | CTRL, chr(26)},
        {"Ctrl+[", "BracketLeft", "[", CTRL, chr(27)},
        {"Ctrl+\\", "Backslash", "\\", CTRL, chr(28)},
        {"Ctrl+-", "Minus", "-", CTRL, chr(31)},
        {"Ctrl+digit gives nothing", "Digit5", "5", CTRL, std::nullopt},
        {"Alt+Q", "KeyQ", "q", ALT, ext(16)},
        {"Alt+M", "KeyM", "m", ALT, ext(50)},
        {"Alt+Q on another layout (key a)", "KeyQ", "a", ALT, ext(16)},
        {"Alt+1", "Digit1", "1", ALT, ext(120)},
        {"Alt+0", "Digit0", "0", ALT, ext(129)},
        {"Alt+=", "Equal", "=", ALT, ext(131)},
        {"Alt+comma gives nothing", "Comma", ",", ALT, std::nullopt},
        // keys that give nothing
        {"Shift alone", "ShiftLeft", "Shift", SHIFT, std::nullopt},
        {"Caps Lock", "CapsLock", "CapsLock", 0, std::nullopt},
        {"Print Screen", "PrintScreen", "PrintScreen", 0, std::nullopt},
        {"a dead key", "BracketLeft", "Dead", 0, std::nullopt},
        {"logo key with a letter", "KeyA", "a", META, std::nullopt},
        {"while composing", "KeyA", "a", COMPOSING, std::nullopt},
    };
    // EXPECT rather than ASSERT, so one wrong row does not hide the rows after it.
    for (const Case& c : cases)
        EXPECT_EQ(key_for_dom_event(c.code, c.key, c.modifiers), c.expected) << c.what;
}

// 0x1F and 0x7F lie just outside printable ASCII on either side and must give nothing, as must a
// character the set lacks, such as the euro sign (0x20AC).
TEST(DomKeys, ThePcCharacterSetHasPrintableAsciiAsItselfAndTheUpperHalfByTable)
{
    // Each pair is a Unicode code point and its expected byte. 0xC7 and 0xA0 check the two ends of
    // the upper half, 0x80 and 0xFF.
    const std::pair<char32_t, std::optional<std::uint8_t>> cases[] = {
        {0x20, 0x20}, {0x7E, 0x7E},   {0x7F, std::nullopt}, {0x1F, std::nullopt},   {0xC7, 0x80},
        {0xA0, 0xFF}, {0x2591, 0xB0}, {0x03B1, 0xE0},       {0x20AC, std::nullopt},
    };
    // The cast makes the code point print as a number, in hexadecimal to match the table.
    for (const auto& [code_point, expected] : cases)
        EXPECT_EQ(pc_character(code_point), expected) << std::hex << std::uint32_t(code_point);
}

}  // namespace
}  // namespace web
}  // namespace playkit
