// The SDL host's choice of video driver and its no-display line.
#include <gtest/gtest.h>

#include "sdl/video_driver.hpp"

namespace playkit::sdl {
namespace {

TEST(SdlVideoDriver, NativeWaylandFirstOnlyWhereAWaylandDisplayIsNamed)
{
    EXPECT_EQ(video_driver_order("wayland-0"), "wayland,x11,KMSDRM");
    EXPECT_EQ(video_driver_order(""), "x11,KMSDRM");
    EXPECT_EQ(video_driver_order(nullptr), "x11,KMSDRM");
    EXPECT_TRUE(wants_plain_framebuffer("x11"));
    EXPECT_FALSE(wants_plain_framebuffer("wayland"));
    EXPECT_FALSE(wants_plain_framebuffer("KMSDRM"));
}

TEST(SdlVideoDriver, NoDisplayLineNamesWhatWasTriedInPlainWords)
{
    struct Case {
        const char *display, *wayland, *chosen;
        const char* expected;
    };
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
