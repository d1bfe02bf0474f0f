// The SDL host's choice of video driver, the desktop it may start on, and its no-display line.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "sdl/video_driver.hpp"
#include "sdl/wayland/wayland_compositor.hpp"
#include "sdl/window_system.hpp"

namespace playkit::sdl {
namespace {

// The desktop as ready_window_systems learns it: WAYLAND_DISPLAY named or
// not, and what an answering Wayland desktop offers.
DesktopAround desktop_of(bool wayland_named, std::optional<Compositor> compositor, bool seat = true)
{
    // Without a compositor `desktop.wayland` stays empty, which stands for a desktop that did not
    // answer; the `seat` argument then has no effect.
    DesktopAround desktop;
    desktop.wayland_display_named = wayland_named;
    if (compositor) {
        desktop.wayland = DesktopOffers{};
        desktop.wayland->compositor = *compositor;
        desktop.wayland->seat = seat;
    }
    return desktop;
}

// X11 comes first only when three things hold together: the Wayland desktop answered, it is GNOME
// or KWin, and DISPLAY is not empty. KWin with ":0" gives "x11,wayland,KMSDRM", while KWin with ""
// falls back to "wayland,x11,KMSDRM". With no Wayland display named, wayland is left out of the
// list altogether, and KMSDRM stays last in every case.
TEST(SdlVideoDriver, ThePathThatHoldsOnEachDesktopFirst)
{
    struct Case {
        bool wayland_named;
        std::optional<Compositor> compositor;
        const char* display;
        const char* expected;
    };
    const Case cases[] = {
        {true, Compositor::gnome, ":0", "x11,wayland,KMSDRM"},
        {true, Compositor::kwin, ":0", "x11,wayland,KMSDRM"},
        {true, Compositor::wlroots, ":0", "wayland,x11,KMSDRM"},
        {true, Compositor::unknown, ":0", "wayland,x11,KMSDRM"},
        {true, std::nullopt, ":0", "wayland,x11,KMSDRM"},          // named, not answering
        {true, Compositor::gnome, nullptr, "wayland,x11,KMSDRM"},  // no Xwayland running
        {true, Compositor::kwin, "", "wayland,x11,KMSDRM"},
        {false, std::nullopt, ":0", "x11,KMSDRM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(video_driver_order(desktop_of(c.wayland_named, c.compositor), c.display), c.expected)
            << c.wayland_named << " " << (c.compositor ? int(*c.compositor) : -1) << " "
            << (c.display ? c.display : "-");
}

// An empty variable has to count the same as an unset one, both in choosing the drivers and in
// naming the lock's desktop.
TEST(SdlVideoDriver, AnEmptyWaylandDisplayNamesNone)
{
    // Asked of no desktop (nothing named), so no connection is tried here.
    for (const char* empty : {static_cast<const char*>(nullptr), ""}) {
        const DesktopAround desktop = ready_window_systems(empty, nullptr);
        EXPECT_FALSE(desktop.wayland_display_named);
        EXPECT_FALSE(desktop.wayland);
        EXPECT_EQ(video_driver_order(desktop, ":0"), "x11,KMSDRM");
    }
    // The one-toy lock's desktop: the Wayland display's name where it has one.
    EXPECT_STREQ(lock_display_name("wayland-1", ":0"), "wayland-1");
    // An empty Wayland name falls through to DISPLAY just as a null one does. With neither of use
    // the result is "" and not null, so a caller can read it as a string.
    EXPECT_STREQ(lock_display_name("", ":0"), ":0");
    EXPECT_STREQ(lock_display_name(nullptr, ":1"), ":1");
    EXPECT_STREQ(lock_display_name("", nullptr), "");
    EXPECT_STREQ(lock_display_name(nullptr, ""), "");
}

// A refusal needs all of these: wayland is first in the driver list, the desktop answered, and its
// answer had no seat. Each of the lines that expect no refusal takes away one of them.
TEST(SdlVideoDriver, NoStartOnAWaylandDesktopWithoutASeat)
{
    // The third argument is the seat; the other calls of desktop_of leave it at its default of
    // true.
    const DesktopAround seatless = desktop_of(true, Compositor::wlroots, false);
    const std::optional<std::string> refused = video_start_refused(seatless, "wayland,x11,KMSDRM", "wayland-1");
    ASSERT_TRUE(refused);
    // The whole text is compared with no_seat_error, and then the display's name is looked for by
    // itself, since the first comparison would also pass if both texts left the name out.
    EXPECT_EQ(*refused, no_seat_error("wayland-1"));
    EXPECT_NE(refused->find("wayland-1"), std::string::npos);
    // X11 first (an Xwayland there may have a keyboard), a seat, or no answer: SDL may start.
    EXPECT_FALSE(video_start_refused(seatless, "x11,wayland,KMSDRM", "wayland-1"));
    EXPECT_FALSE(video_start_refused(seatless, "x11", "wayland-1"));
    EXPECT_FALSE(video_start_refused(desktop_of(true, Compositor::wlroots), "wayland,x11,KMSDRM", "wayland-1"));
    // With no answer nothing is known of a seat, and not knowing is no ground to refuse.
    EXPECT_FALSE(video_start_refused(desktop_of(true, std::nullopt), "wayland", "wayland-1"));
}

// The driver's name must match exactly, in case and length: "x11 " and "X11" are both sdl_only, as
// is the empty name.
TEST(SdlVideoDriver, WindowSystemOfEachDriver)
{
    EXPECT_EQ(window_system_kind("x11"), WindowSystemKind::x11);
    EXPECT_EQ(window_system_kind("wayland"), WindowSystemKind::wayland);
    for (const char* driver : {"KMSDRM", "offscreen", "dummy", "", "x11 ", "X11"})
        EXPECT_EQ(window_system_kind(driver), WindowSystemKind::sdl_only) << driver;
}

// What the registry lists outweighs the name: KWin's globals with "GNOME" still give kwin, and
// gtk_shell1 with "KDE" still gives gnome. The name decides only for a list like `plain`, which
// holds nothing that tells desktops apart.
TEST(SdlVideoDriver, DesktopToldByItsOwnGlobalsBeforeItsName)
{
    // Each as its registry lists it, cut to what tells them apart.
    const std::vector<std::string> kwin{"wl_compositor", "zwlr_layer_shell_v1", "org_kde_plasma_shell", "wl_seat"};
    const std::vector<std::string> mutter{"wl_compositor", "gtk_shell1", "wl_seat"};
    // Differs from `cage` in having the layer shell: both list the screencopy manager, yet this
    // one is wlroots and the one without a layer shell is a kiosk.
    const std::vector<std::string> sway{"wl_compositor", "zwlr_layer_shell_v1", "zwlr_screencopy_manager_v1"};
    const std::vector<std::string> cage{"wl_compositor", "zwlr_screencopy_manager_v1", "zwlr_gamma_control_manager_v1"};
    const std::vector<std::string> plain{"wl_compositor", "xdg_wm_base", "wl_seat"};
    // It shares the layer shell with sway, so kde_output_device_v2 has to be enough to make it
    // KWin.
    const std::vector<std::string> kwin_without_shell{"wl_compositor", "zwlr_layer_shell_v1", "kde_output_device_v2"};
    struct Case {
        const std::vector<std::string>* globals;
        const char* current_desktop;
        Compositor expected;
    };
    // The desktop's name is a list parted by colons and matched by whole entries: "ubuntu:GNOME"
    // holds the entry GNOME, whereas "GNOME-Flashback-x" only begins with it and stays unknown.
    const Case cases[] = {
        {&kwin, nullptr, Compositor::kwin},
        {&kwin, "GNOME", Compositor::kwin},
        {&kwin_without_shell, nullptr, Compositor::kwin},  // a KWin session without Plasma's shell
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
    // A failure prints the second global to show which list it was, so each list here needs at
    // least two entries.
    for (const Case& c : cases)
        EXPECT_EQ(compositor_from(*c.globals, c.current_desktop), c.expected)
            << (*c.globals)[1] << " " << (c.current_desktop ? c.current_desktop : "-");
    // The same two desktops for which the driver order puts x11 first; a change to one of these
    // answers should be checked against that order.
    EXPECT_TRUE(xwayland_keeps_keyboard(Compositor::gnome));
    EXPECT_TRUE(xwayland_keeps_keyboard(Compositor::kwin));
    EXPECT_FALSE(xwayland_keeps_keyboard(Compositor::wlroots));
    EXPECT_FALSE(xwayland_keeps_keyboard(Compositor::unknown));
    EXPECT_FALSE(xwayland_keeps_keyboard(Compositor::kiosk));
}

// A driver chosen by the user comes before everything else: with ":0", "wayland-0" and "wayland"
// chosen, the line speaks of SDL_VIDEODRIVER and names neither display. Without a choice, the
// displays that have a name are listed, Wayland's first.
TEST(SdlVideoDriver, NoDisplayLineNamesWhatWasTriedInPlainWords)
{
    struct Case {
        const char *display, *wayland, *chosen;
        const char* expected;
    };
    // Null and "" are told apart here, unlike in the driver order: unset variables give "is not
    // set", empty ones give "are empty".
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
