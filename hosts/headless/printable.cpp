// Escaping bytes for a terminal.
#include "headless/printable.hpp"

#include <cstdint>

namespace playkit::headless {

namespace {

// The length of the well-formed UTF-8 sequence of a printable character at
// the start of `text` (U+00A0 and above; no surrogates, no overlong forms),
// or 0.
std::size_t printable_sequence(std::string_view text)
{
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length;
    std::uint32_t code;
    // Leads 0xc0 and 0xc1 could only begin overlong forms, and 0xf5 and up would pass U+10FFFF, so
    // they get 0, as does a stray continuation byte.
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
        return 0;
    }
    // A sequence cut off by the end of the text must stop here, before the loop reads past it.
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xc0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: c3 a9 gives 0x03, then 0x03 << 6 | 0x29 = 0xe9.
        code = code << 6 | (next & 0x3f);
    }
    // Indexed by length. The two-byte floor is 0xa0 rather than 0x80, which turns away the C1
    // controls.
    const std::uint32_t lowest[] = {0, 0, 0xa0, 0x800, 0x10000};
    if (code < lowest[length] || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
        return 0;
    return length;
}

}  // namespace

std::string printable(std::string_view text)
{
    static constexpr char HEX[] = "0123456789abcdef";
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            if (const std::size_t length = printable_sequence(text.substr(i))) {
                shown.append(text.substr(i, length));
                i += length;
                continue;
            }
        }
        // Only this one byte is consumed, and the next is judged afresh: c2 9b comes out as
        // \xc2\x9b.
        ++i;
        switch (byte) {
        // Here "continue" goes on with the outer loop, past the hex escape below.
        case '\\': shown += "\\\\"; continue;
        case '\n': shown += "\\n"; continue;
        case '\t': shown += "\\t"; continue;
        case '\r': shown += "\\r"; continue;
        default: break;
        }
        if (byte < 0x20 || byte >= 0x7f) {
            shown += "\\x";
            shown += HEX[byte >> 4];
            shown += HEX[byte & 15];
        } else {
            shown += char(byte);
        }
    }
    return shown;
}

}  // namespace playkit::headless
