// Text from outside (a key-script token, a path, an argument, another
// program's window title) made safe to show on a terminal, for the messages of
// every host:
//   - control characters (C0, DEL and C1), bytes that are not well-formed
//     UTF-8 and the bidirectional controls (U+061C, U+200E, U+200F, U+202A to
//     U+202E, U+2066 to U+2069) and the line and paragraph separators
//     (U+2028, U+2029) are written as C-style escapes of their bytes, so that
//     a bad argument can neither move the cursor, nor change the terminal's
//     settings, nor turn the rest of a line around;
//   - the backslash and the double quote are escaped too, so that a quoted
//     text shows where it ends;
//   - the shown text is cut, between characters, before it grows past
//     `longest` bytes, and ends with how many bytes of the text were left out.
// Other UTF-8 text is kept as it is.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace playkit {

// About a line of a terminal: a message quotes no more of an outside text.
inline constexpr std::size_t LINE_WORTH = 100;

std::string printable(std::string_view text, std::size_t longest = LINE_WORTH);

}  // namespace playkit
