// The SDL host's choice of video driver and its no-display line.
#include <gtest/gtest.h>

#include "sdl/video_driver.hpp"
#include "sdl/wayland/wayland_compositor.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {
namespace {

// Checks how the host picks and describes its display from values passed in as arguments, so the
// tests never touch the real environment. The Compositor that compositor_from works out is the
// type that video_driver_order and xwayland_keeps_keyboard take, and GNOME and KWin are the two
// that both treat specially. A null pointer stands for an unset variable, an empty string for one
// set to nothing.
TEST(SdlVideoDriver, ThePathThatHoldsOnEachDesktopFirst)
{
    struct Case {
        const char *wayland, *display;
        Compositor compositor;
        const char* expected;
    };
    // X11 goes first only when the compositor is GNOME or KWin and both displays are named. An
    // empty name counts as no display: it drops X11 behind Wayland in the KWin row, and leaves
    // Wayland out where only :0 remains. KMSDRM stays last throughout.
    const Case cases[] = {
        {"wayland-0", ":0", Compositor::gnome, "x11,wayland,KMSDRM"},
        {"wayland-0", ":0", Compositor::kwin, "x11,wayland,KMSDRM"},
        {"wayland-0", ":0", Compositor::wlroots, "wayland,x11,KMSDRM"},
        {"wayland-0", ":0", Compositor::unknown, "wayland,x11,KMSDRM"},
        {"wayland-0", nullptr, Compositor::gnome, "wayland,x11,KMSDRM"},  // no Xwayland running
        {"wayland-0", "", Compositor::kwin, "wayland,x11,KMSDRM"},
        {"", ":0", Compositor::unknown, "x11,KMSDRM"},
        {nullptr, ":0", Compositor::gnome, "x11,KMSDRM"},
    };
    // The label leaves out the display, so the two GNOME rows with wayland-0 print alike; the
    // expected order tells them apart.
    for (const Case& c : cases)
        EXPECT_EQ(video_driver_order(c.wayland, c.display, c.compositor), c.expected)
            << (c.wayland ? c.wayland : "-") << " " << int(c.compositor);
}

TEST(SdlVideoDriver, WindowSystemOfEachDriver)
{
    EXPECT_EQ(window_system_kind("x11"), WindowSystemKind::x11);
    EXPECT_EQ(window_system_kind("wayland"), WindowSystemKind::wayland);
    // Names are matched whole and by case, so "x11 " and "X11" fall to sdl_only like a driver with
    // no window system of its own here.
    for (const char* driver : {"KMSDRM", "offscreen", "dummy", "", "x11 ", "X11"})
        EXPECT_EQ(window_system_kind(driver), WindowSystemKind::sdl_only) << driver;
}

TEST(SdlVideoDriver, DesktopToldByItsOwnGlobalsBeforeItsName)
{
    // Each as its registry lists it, cut to what tells them apart.
    const std::vector<std::string> kwin{"wl_compositor", "zwlr_layer_shell_v1", "org_kde_plasma_shell", "wl_seat"};
    const std::vector<std::string> mutter{"wl_compositor", "gtk_shell1", "wl_seat"};
    // Sway shares the layer shell with KWin, so org_kde_plasma_shell has to be looked for first,
    // or KWin would be taken for wlroots.
    const std::vector<std::string> sway{"wl_compositor", "zwlr_layer_shell_v1", "zwlr_screencopy_manager_v1"};
    // Screencopy without the layer shell marks the kiosk; sway lists both, so screencopy alone
    // decides nothing.
    const std::vector<std::string> cage{"wl_compositor", "zwlr_screencopy_manager_v1", "zwlr_gamma_control_manager_v1"};
    // Nothing here points to a desktop, so the name decides. It is split at colons and the parts
    // compared whole: "ubuntu:GNOME" is GNOME, "GNOME-Flashback-x" is unknown.
    const std::vector<std::string> plain{"wl_compositor", "xdg_wm_base", "wl_seat"};
    struct Case {
        const std::vector<std::string>* globals;
        const char* current_desktop;
        Compositor expected;
    };
    const Case cases[] = {
        {&kwin, nullptr, Compositor::kwin},
        {&kwin, "GNOME", Compositor::kwin},
        {&mutter, nullptr, Compositor::gnome},
        {&mutter, "KDE", Compositor::gnome},
        {&sway, "sway", Compositor::wlroots},
        {&cage, nullptr, Compositor::kiosk},
        {&plain, "ubuntu:GNOME", Compositor::gnome},
        {&plain, "KDE", Compositor::kwin},
        {&plain, "GNOME-Flashback-x", Compositor::unknown},
        {&plain, nullptr, Compositor::unknown},
        {&plain, "", Compositor::unknown},
    };
    // The label prints the second global, so a new list needs at least two entries.
    for (const Case& c : cases)
        EXPECT_EQ(compositor_from(*c.globals, c.current_desktop), c.expected)
            << (*c.globals)[1] << " " << (c.current_desktop ? c.current_desktop : "-");
    EXPECT_TRUE(xwayland_keeps_keyboard(Compositor::gnome));
    EXPECT_TRUE(xwayland_keeps_keyboard(Compositor::kwin));
    EXPECT_FALSE(xwayland_keeps_keyboard(Compositor::wlroots));
    EXPECT_FALSE(xwayland_keeps_keyboard(Compositor::unknown));
    EXPECT_FALSE(xwayland_keeps_keyboard(Compositor::kiosk));
}

TEST(SdlVideoDriver, NoDisplayLineNamesWhatWasTriedInPlainWords)
{
    struct Case {
        const char *display, *wayland, *chosen;
        const char* expected;
    };
    // A chosen driver outranks both display names, as the last row shows. An empty DISPLAY and an
    // unset one get different wording.
    const Case cases[] = {
        {":99", nullptr, nullptr,
         "cannot open the X display :99: is the X server still running, and is this user allowed on it (xhost, "
         "XAUTHORITY)?"},
        {"", nullptr, nullptr,
         "cannot open a display: DISPLAY and WAYLAND_DISPLAY are empty (run the toy from the desktop)"},
        {nullptr, nullptr, nullptr, "cannot open a display: DISPLAY is not set (no X11 or Wayland desktop here)"},
        {nullptr, "wayland-1", nullptr,
         "cannot open the Wayland display wayland-1: is the desktop still running, and is this user allowed on it?"},
        {":0", "wayland-0", nullptr,
         "cannot open the Wayland display wayland-0 or the X display :0: is the desktop still running, and is this "
         "user allowed on it?"},
        {":0", "wayland-0", "wayland",
         "cannot open a display with SDL_VIDEODRIVER=wayland: that kind of display is not running here or not built "
         "in; unset SDL_VIDEODRIVER to use the desktop's"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display_error(c.display, c.wayland, c.chosen), c.expected);
}

}  // namespace
}  // namespace playkit::sdl
