// What a program that starts another one in front of its own window (the toy
// box, its toy) passes to it through the environment, so that the desktop
// lets the new window come in front at once rather than opening it behind or
// announcing it: on X11 the starter's window, to be the new window's
// transient parent, and a startup id with the time of the starter's last key
// (DESKTOP_STARTUP_ID="..._TIME<time>", as launchers pass it), to be the new
// window's user time; on Wayland an xdg-activation token
// (XDG_ACTIVATION_TOKEN), which SDL itself uses as it first shows a window.
// Each value is checked as it is read; one that is not well made is dropped.
// A program started with none of them opens its window as it always did.
// Program thread only, before SDL's video starts.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace playkit::sdl {

inline constexpr const char* STARTER_WINDOW_VARIABLE = "PLAYKIT_TOY_BOX_WINDOW";
inline constexpr const char* STARTUP_ID_VARIABLE = "DESKTOP_STARTUP_ID";
inline constexpr const char* ACTIVATION_TOKEN_VARIABLE = "XDG_ACTIVATION_TOKEN";
// Every variable of the hand-over, for a starter to replace what it inherited.
inline constexpr const char* FRONT_HAND_OVER_VARIABLES[] = {STARTER_WINDOW_VARIABLE, STARTUP_ID_VARIABLE,
                                                            ACTIVATION_TOKEN_VARIABLE};

// What the program's first window is to carry on X11.
struct FrontHandOver {
    std::uint32_t starter_window = 0;  // X11 window id; 0: none
    std::string startup_id;            // empty: none
    std::uint32_t user_time = 0;       // the startup id's time; 0: none
};

// An X11 window id: decimal or 0x-hexadecimal, within X11's 29 bits, not 0.
std::optional<std::uint32_t> parse_window_id(std::string_view text);
// Whether a startup id or activation token is one to pass on: 1 to 200
// printable ASCII characters, no space.
bool well_made_startup_id(std::string_view text);
// The time a startup id ends with ("_TIME" and decimal digits, a 32-bit X
// server time other than 0); 0 when it has none.
std::uint32_t startup_id_time(std::string_view id);

// Reads the X11 hand-over from the environment and takes it out (nothing the
// program starts inherits it), and takes out an activation token that is not
// well made (SDL would pass anything on to the desktop). Once, before SDL's
// video starts.
FrontHandOver take_front_hand_over();

}  // namespace playkit::sdl
