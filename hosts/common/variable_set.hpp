// An environment variable that counts as given: set and not empty. An empty
// value is read as unset everywhere (DISPLAY=, WAYLAND_DISPLAY=, a driver's
// name), as SDL and the desktop's own programs read them.
#pragma once

namespace playkit {

// `value` as std::getenv returns it.
inline bool variable_set(const char* value)
{
    return value && *value;
}

}  // namespace playkit
