// Escaping bytes for a terminal.
#include "common/printable.hpp"

#include <algorithm>
#include <cstdint>

namespace playkit {

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (no
// surrogates, no overlong forms) and the character it encodes; length 0 when
// there is none.
struct Sequence {
    std::size_t length = 0;
    std::uint32_t code = 0;
};

Sequence utf8_sequence(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    std::uint32_t code;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return {};
    }
    if (text.size() < length)
        return {};
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80)
            return {};
        code = code << 6 | (next & 0x3f);
    }
    const std::uint32_t lowest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < lowest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return {};
    return {length, code};
}

// Characters that act on the terminal or on the order in which it shows the
// rest of the line.
bool is_control(std::uint32_t code)
{
    return code < 0x20 || (code >= 0x7f && code < 0xa0) || code == 0x061c || code == 0x200e || code == 0x200f ||
           (code >= 0x2028 && code <= 0x202e) || (code >= 0x2066 && code <= 0x2069);
}

// How one character (or one stray byte) at the start of `text` is shown, and
// how many bytes of `text` it takes.
std::size_t show_one(std::string_view text, std::string& shown)
{
    static constexpr char HEX[] = "0123456789abcdef";
    const auto byte = static_cast<unsigned char>(text[0]);
    const Sequence sequence = byte >= 0x80 ? utf8_sequence(text) : Sequence{1, byte};
    if (sequence.length > 1 && !is_control(sequence.code)) {
        shown.append(text.substr(0, sequence.length));
        return sequence.length;
    }
    const std::size_t length = sequence.length ? sequence.length : 1;
    switch (byte) {
    case '\\': shown += "\\\\"; return 1;
    case '"': shown += "\\\""; return 1;
    case '\n': shown += "\\n"; return 1;
    case '\t': shown += "\\t"; return 1;
    case '\r': shown += "\\r"; return 1;
    default: break;
    }
    if (length == 1 && !is_control(byte) && byte < 0x80) {
        shown += char(byte);
        return 1;
    }
    for (std::size_t i = 0; i < length; ++i) {
        const auto escaped = static_cast<unsigned char>(text[i]);
        shown += "\\x";
        shown += HEX[escaped >> 4];
        shown += HEX[escaped & 15];
    }
    return length;
}

}  // namespace

std::string printable(std::string_view text, std::size_t longest)
{
    std::string shown;
    shown.reserve(std::min(text.size(), longest) + 16);
    std::string one;
    std::size_t at = 0;
    while (at < text.size()) {
        one.clear();
        const std::size_t length = show_one(text.substr(at), one);
        if (shown.size() + one.size() > longest)
            break;
        shown += one;
        at += length;
    }
    if (const std::size_t left = text.size() - at; left > 0)
        shown += "... (" + std::to_string(left) + (left == 1 ? " more byte)" : " more bytes)");
    return shown;
}

}  // namespace playkit
