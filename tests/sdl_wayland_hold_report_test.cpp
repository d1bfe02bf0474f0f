// What the SDL host says about the Wayland desktop's holds it does not get,
// natively and through its Xwayland.
#include <gtest/gtest.h>

#include "sdl/wayland/wayland_hold_report.hpp"
#include "sdl/x11/xwayland_hold_lines.hpp"

namespace playkit::sdl {
namespace {

bool mentions(const std::vector<std::string>& lines, const char* what)
{
    for (const std::string& line : lines)
        if (line.find(what) != std::string::npos)
            return true;
    return false;
}

TEST(SdlWaylandHoldReport, OneLinePerMissingHoldAndNoneWhereAllIsHeld)
{
    enum class Path { native, xwayland };
    struct Case {
        const char* desktop;
        Path path;
        DesktopOffers offers;
        bool screensaver_service;
        bool shortcuts_line, screensaver_line;
    };
    // Field order: shortcuts_inhibit, idle_inhibit, xwayland_grab,
    // pointer_constraints, seat, compositor.
    const Case cases[] = {
        {"sway, native", Path::native, {true, true, false}, false, false, false},
        {"sway, through Xwayland", Path::xwayland, {true, true, false}, false, true, true},
        {"GNOME, native", Path::native, {true, false, true}, true, false, false},
        {"GNOME, through Xwayland", Path::xwayland, {true, false, true}, true, false, false},
        {"plain mutter, native", Path::native, {true, false, true}, false, false, true},
        {"a desktop with neither", Path::native, {false, false, false}, false, true, true},
        {"cage, a kiosk", Path::native, {false, true, false, false, true, Compositor::kiosk}, false, false, false},
        {"cage, through Xwayland",
         Path::xwayland,
         {false, true, false, false, true, Compositor::kiosk},
         true,
         false,
         false},
        {"KWin, through Xwayland",
         Path::xwayland,
         {true, true, true, true, true, Compositor::kwin},
         true,
         false,
         false},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> lines = c.path == Path::native
                                                   ? wayland_missing_hold_lines(c.offers, c.screensaver_service)
                                                   : xwayland_missing_hold_lines(c.offers, c.screensaver_service);
        EXPECT_EQ(lines.size(), std::size_t(c.shortcuts_line) + std::size_t(c.screensaver_line)) << c.desktop;
        EXPECT_EQ(mentions(lines, "shortcuts are not held"), c.shortcuts_line) << c.desktop;
        EXPECT_EQ(mentions(lines, "screensaver is not held off"), c.screensaver_line) << c.desktop;
    }
    // Through Xwayland the way out is the native window, but not where the
    // X11 window is the one that keeps the keyboard (GNOME, KWin).
    EXPECT_TRUE(mentions(xwayland_missing_hold_lines({}, false), "SDL_VIDEODRIVER unset"));
    const DesktopOffers kwin{true, true, true, true, true, Compositor::kwin};
    EXPECT_TRUE(mentions(xwayland_missing_hold_lines(kwin, false), "turn blanking off"));
    EXPECT_FALSE(mentions(xwayland_missing_hold_lines(kwin, false), "SDL_VIDEODRIVER"));
}

TEST(SdlWaylandHoldReport, EachDesktopsOwnRemedy)
{
    EXPECT_NE(shortcuts_not_allowed_line("popnote", Compositor::gnome).find("Allow in GNOME's dialog"),
              std::string::npos);
    EXPECT_EQ(shortcuts_not_allowed_line("popnote", Compositor::wlroots).find("GNOME"), std::string::npos);
    EXPECT_NE(pointer_not_confined_line(true, Compositor::wlroots).find("pointer_constraint enable"),
              std::string::npos);
    for (const Compositor other : {Compositor::gnome, Compositor::kwin, Compositor::unknown})
        EXPECT_EQ(pointer_not_confined_line(true, other).find("sway"), std::string::npos) << int(other);
}

TEST(SdlWaylandHoldReport, HoldWatchWarnsOnceWhenNotActiveWhileFocused)
{
    const Ticks grace = HoldWatch::GRACE;
    const Ticks moment{TICKS_PER_SECOND / 100};
    {  // sway: active a moment after the focus comes, inactive while it is away
        HoldWatch watch;
        watch.set_focus(true, Ticks{0});
        watch.set_active(true, moment);
        watch.set_focus(false, grace);
        watch.set_active(false, grace);
        EXPECT_FALSE(watch.due_warning(grace + grace + grace));
        watch.set_focus(true, grace + grace + grace);
        watch.set_active(true, grace + grace + grace + moment);
        EXPECT_FALSE(watch.due_warning(Ticks{10 * TICKS_PER_SECOND}));
    }
    {  // GNOME asks the parent first: still not active once the grace is over
        HoldWatch watch;
        watch.set_focus(true, Ticks{0});
        EXPECT_FALSE(watch.due_warning(grace - moment));
        EXPECT_TRUE(watch.due_warning(grace));
        EXPECT_FALSE(watch.due_warning(grace + grace));  // said once
    }
    {  // Super+Escape: made inactive while the toy keeps the focus
        HoldWatch watch;
        watch.set_focus(true, Ticks{0});
        watch.set_active(true, moment);
        watch.set_active(false, Ticks{5 * TICKS_PER_SECOND});
        EXPECT_FALSE(watch.due_warning(Ticks{5 * TICKS_PER_SECOND} + grace - moment));
        EXPECT_TRUE(watch.due_warning(Ticks{5 * TICKS_PER_SECOND} + grace));
    }
    {  // said again when it comes back, and missing again after that
        HoldWatch watch;
        watch.set_focus(true, Ticks{0});
        EXPECT_FALSE(watch.due_back());
        EXPECT_TRUE(watch.due_warning(grace));
        EXPECT_FALSE(watch.lost_after_held());  // never held: GNOME's first question
        EXPECT_FALSE(watch.due_back());
        watch.set_active(true, grace + moment);
        EXPECT_TRUE(watch.due_back());
        EXPECT_FALSE(watch.due_back());
        watch.set_active(false, grace + grace);
        EXPECT_TRUE(watch.due_warning(grace + grace + grace));
        EXPECT_TRUE(watch.lost_after_held());  // Super+Escape: asked again
    }
    {  // focus that keeps coming and going restarts the grace each time
        HoldWatch watch;
        for (int i = 0; i < 10; ++i) {
            watch.set_focus(true, Ticks{i * grace.count});
            watch.set_focus(false, Ticks{i * grace.count} + grace - moment);
        }
        EXPECT_FALSE(watch.due_warning(Ticks{20 * grace.count}));
    }
}

}  // namespace
}  // namespace playkit::sdl
