// Keys as the programs see them: ordinary characters by their code, extended
// keys as NUL followed by the standard PC scan code.
#pragma once
#include <cstdint>
#include <string>

namespace playkit {

// One key as it sits in the keyboard buffer.
struct Key {
    std::uint8_t character = 0;  // 0 for an extended key
    std::uint8_t scan_code = 0;  // meaningful only for an extended key

    static constexpr Key ordinary(std::uint8_t c) { return Key{c, 0}; }
    static constexpr Key extended(std::uint8_t scan) { return Key{0, scan}; }
    friend constexpr bool operator==(Key, Key) = default;
};

// Standard scan codes of the extended keys.
namespace scan {
inline constexpr std::uint8_t SHIFT_TAB = 15;
inline constexpr std::uint8_t F1 = 59;  // F1..F10 are 59..68
inline constexpr std::uint8_t HOME = 71;
inline constexpr std::uint8_t UP = 72;
inline constexpr std::uint8_t PAGE_UP = 73;
inline constexpr std::uint8_t LEFT = 75;
inline constexpr std::uint8_t CENTRE = 76;
inline constexpr std::uint8_t RIGHT = 77;
inline constexpr std::uint8_t END = 79;
inline constexpr std::uint8_t DOWN = 80;
inline constexpr std::uint8_t PAGE_DOWN = 81;
inline constexpr std::uint8_t INSERT = 82;
inline constexpr std::uint8_t DELETE = 83;
inline constexpr std::uint8_t SHIFT_F1 = 84;  // Shift-F1..F10 are 84..93
inline constexpr std::uint8_t CTRL_F1 = 94;   // Ctrl-F1..F10 are 94..103
inline constexpr std::uint8_t ALT_F1 = 104;   // Alt-F1..F10 are 104..113
inline constexpr std::uint8_t F11 = 133;
inline constexpr std::uint8_t F12 = 134;
inline constexpr std::uint8_t SHIFT_F11 = 135;
inline constexpr std::uint8_t SHIFT_F12 = 136;
inline constexpr std::uint8_t CTRL_F11 = 137;
inline constexpr std::uint8_t CTRL_F12 = 138;
inline constexpr std::uint8_t ALT_F11 = 139;
inline constexpr std::uint8_t ALT_F12 = 140;
}  // namespace scan

// The result of poll_key: empty, one character, or NUL and a scan code.
class KeyText {
public:
    KeyText() = default;
    explicit KeyText(Key key)
    {
        if (key.character != 0)
            m_text.assign(1, static_cast<char>(key.character));
        else
            m_text = std::string{'\0', static_cast<char>(key.scan_code)};
    }
    static KeyText of_character(std::uint8_t c) { return KeyText(Key::ordinary(c)); }

    bool empty() const { return m_text.empty(); }
    std::size_t size() const { return m_text.size(); }
    // Character code at index i (0-based), as an unsigned value.
    std::uint8_t code(std::size_t i) const { return static_cast<std::uint8_t>(m_text.at(i)); }
    bool is_extended() const { return m_text.size() == 2 && m_text[0] == '\0'; }
    bool is_extended(std::uint8_t scan_code) const { return is_extended() && code(1) == scan_code; }
    const std::string& text() const { return m_text; }
    friend bool operator==(const KeyText&, const KeyText&) = default;

private:
    std::string m_text;
};

}  // namespace playkit
