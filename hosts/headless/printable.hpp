// Text from outside (a token of a key script, a path, an argument) made safe
// to show on a terminal: control characters (C0, DEL and C1), bytes that are
// not UTF-8 and the backslash are written as C-style escapes, so that a bad
// argument can neither move the cursor nor change the terminal's settings.
// Other UTF-8 text is kept as it is.
#pragma once
#include <string>
#include <string_view>

namespace playkit::headless {

std::string printable(std::string_view text);

}  // namespace playkit::headless
