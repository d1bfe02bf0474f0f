// The SDL host's showing and pacing, on SDL's off-screen video driver (a
// window that is only memory) with its silent audio driver.
//
// The host keeps time by the steady clock and rests in SDL's event wait; it
// has no seam for a virtual clock. So these tests check only what no
// machine's speed can break: what a poll or the final showing puts into the
// window, that polls take at least their time, and that showings come no
// more often than once a refresh (a loaded machine makes polls slower and
// showings rarer, never the other way). Where a test must wait for the host,
// it polls until a condition holds, with a deadline; it never sleeps.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "playkit/keyboard_buffer.hpp"
#include "playkit/playkit.hpp"
#include "playkit/screen.hpp"
#include "scoped_variable.hpp"
#include "sdl/sdl_host.hpp"

namespace playkit::sdl {
namespace {

constexpr const char* TITLE = "sdl_host_test";

using Clock = std::chrono::steady_clock;

// Long enough for any machine; the polls' pacing keeps the loops from spinning.
constexpr auto DEADLINE = std::chrono::seconds(10);

using playkit::testing::ScopedVariable;

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb standard(int colour)
{
    const std::uint32_t rgb = STANDARD_COLOURS[colour];
    return Rgb{int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)};
}

// A four-colour screen with the background colour `background` all over.
Screen coloured_screen(int background, std::uint64_t generation)
{
    Screen screen;
    screen.mode = ScreenMode::four_colour;
    screen.pixels = Framebuffer(320, 200);
    screen.background = background;
    screen.generation = generation;
    return screen;
}

class SdlHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        m_host = SdlHost::open(Warnings(TITLE, [this](const std::string& line) { m_lines.push_back(line); }), error);
        ASSERT_TRUE(m_host) << error;
        m_window = find_window();
        ASSERT_NE(m_window, nullptr);
    }
    void TearDown() override { m_host.reset(); }

    // The host's window: the one with the program's title.
    static SDL_Window* find_window()
    {
        for (Uint32 id = 1; id < 64; ++id)
            if (SDL_Window* window = SDL_GetWindowFromID(id);
                window && std::string(SDL_GetWindowTitle(window)) == TITLE)
                return window;
        return nullptr;
    }

    // The middle of the window, as the host last drew it.
    Rgb picture_middle() const
    {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        if (!surface)
            return Rgb{-1, -1, -1};
        Uint32 value = 0;
        const auto* row = static_cast<const Uint8*>(surface->pixels) + surface->h / 2 * surface->pitch;
        const int bytes = surface->format->BytesPerPixel;
        std::memcpy(&value, row + surface->w / 2 * bytes, std::size_t(bytes));
        Uint8 r = 0, g = 0, b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return Rgb{r, g, b};
    }

    // Polls with `screen` until the middle of the window shows `colour`.
    bool poll_until_shown(const Screen& screen, const Rgb& colour)
    {
        const auto deadline = Clock::now() + DEADLINE;
        while (Clock::now() < deadline) {
            m_host->poll(screen, m_keys);
            if (picture_middle() == colour)
                return true;
        }
        return false;
    }

    // Made full-screen after its first showing, the window may be drawn once
    // more, a refresh later: polls for a few refreshes.
    void settle(const Screen& screen)
    {
        const auto settled = Clock::now() + std::chrono::milliseconds(3 * 1000 / refresh_rate());
        while (Clock::now() < settled)
            m_host->poll(screen, m_keys);
    }

    // Shows a first screen, lets the window settle and pauses for two
    // refreshes: then one poll with `screen` must show it at once. Notes when
    // that poll began.
    bool shown_at_once(const Screen& screen, const Rgb& colour)
    {
        const Screen first = coloured_screen(1, 1);
        if (!poll_until_shown(first, standard(1)))
            return false;
        settle(first);
        m_host->pause(first, m_keys, Ticks{2 * refresh_ticks().count});
        m_shown_at_once = Clock::now();
        m_host->poll(screen, m_keys);
        return picture_middle() == colour;
    }

    // The host shows at most once per refresh of the display.
    static int refresh_rate()
    {
        SDL_DisplayMode mode{};
        return SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60;
    }
    static Ticks refresh_ticks() { return Ticks{TICKS_PER_SECOND / refresh_rate()}; }

    // Paints the window's surface a colour no screen shows, behind the host's back.
    void scribble_on_window() const
    {
        SDL_Surface* surface = SDL_GetWindowSurface(m_window);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 1, 2, 3));
    }

    ScopedVariable m_video{"SDL_VIDEODRIVER", "offscreen"};
    ScopedVariable m_audio{"SDL_AUDIODRIVER", "dummy"};
    // The driver's own framebuffer, as on X11: a showing takes well under a
    // refresh, where SDL's renderer would take most of one.
    ScopedVariable m_framebuffer{"SDL_FRAMEBUFFER_ACCELERATION", "0"};
    std::vector<std::string> m_lines;  // what the host said
    std::unique_ptr<SdlHost> m_host;
    SDL_Window* m_window = nullptr;
    KeyboardBuffer m_keys;
    Clock::time_point m_shown_at_once;
};

TEST_F(SdlHostTest, PollsShowTheScreenAndShowItAgainOnceTheWindowIsFullScreen)
{
    // The first showing goes to the window as it opened; making it
    // full-screen may remake its surface, which a later showing fills.
    const Screen blue = coloured_screen(1, 1);
    EXPECT_TRUE(poll_until_shown(blue, standard(1)));
}

TEST_F(SdlHostTest, AnUnchangedScreenIsNotDrawnAgain)
{
    const Screen blue = coloured_screen(1, 1);
    ASSERT_TRUE(poll_until_shown(blue, standard(1)));
    settle(blue);
    scribble_on_window();
    for (int i = 0; i < 200; ++i)
        m_host->poll(blue, m_keys);
    EXPECT_EQ(picture_middle(), (Rgb{1, 2, 3}));
}

TEST_F(SdlHostTest, ChangesAreShownAtMostOnceARefreshAndTheLastOneIsShown)
{
    ASSERT_TRUE(shown_at_once(coloured_screen(2, 2), standard(2)));
    const auto start = m_shown_at_once;
    // For 20 refreshes, a program that draws a new picture (in a colour
    // other than the one shown) and polls every couple of milliseconds: each
    // showing comes a refresh or more after the one before.
    const auto refresh = std::chrono::duration<double>(double(refresh_ticks().count) / TICKS_PER_SECOND);
    int shown = 0;
    Rgb last = standard(2);
    int drawn = 2;
    std::uint64_t generation = 3;
    for (; Clock::now() - start < 20 * refresh; ++generation) {
        drawn = last == standard(4) ? 1 : 4;
        const Screen screen = coloured_screen(drawn, generation);
        m_host->poll(screen, m_keys);
        m_host->pause(screen, m_keys, Ticks{2 * TICKS_PER_SECOND / 1000});  // the work between polls
        if (picture_middle() != last) {
            last = picture_middle();
            ++shown;
        }
    }
    const double refreshes = std::chrono::duration<double>(Clock::now() - start) / refresh;
    EXPECT_LE(shown, refreshes + 0.5) << "over " << refreshes << " refreshes";
    // And the last picture is shown at a later poll.
    EXPECT_TRUE(poll_until_shown(coloured_screen(drawn, generation - 1), standard(drawn)));
}

TEST_F(SdlHostTest, TheFinalShowingShowsTheLastChangeAtOnce)
{
    ASSERT_TRUE(shown_at_once(coloured_screen(2, 2), standard(2)));
    // Within a refresh of that showing.
    m_host->show_final(coloured_screen(4, 3));
    EXPECT_EQ(picture_middle(), standard(4));
}

TEST_F(SdlHostTest, PollsCostTheirTimeOnceTheyRunAChunkAhead)
{
    const Screen blue = coloured_screen(1, 1);
    m_host->poll(blue, m_keys);
    // A poll costs TICKS_PER_POLL; at most a quiet chunk of them are free.
    constexpr int POLLS = 1000;
    const std::int64_t free_polls = PollPacer::QUIET_CHUNK.count / TICKS_PER_POLL;
    const auto start = Clock::now();
    for (int i = 0; i < POLLS; ++i)
        m_host->poll(blue, m_keys);
    const std::chrono::duration<double> taken = Clock::now() - start;
    // Less a millisecond: the pacer leaves the part of one that remains.
    EXPECT_GE(taken.count(), double(POLLS - free_polls) * TICKS_PER_POLL / TICKS_PER_SECOND - 0.001);
}

TEST_F(SdlHostTest, AKeyComesInAtAPollAndACloseRequestEndsTheRun)
{
    // Events are taken in at a poll at least every couple of milliseconds.
    const Screen blue = coloured_screen(1, 1);
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = SDL_SCANCODE_HOME;
    event.key.keysym.sym = SDLK_HOME;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    auto deadline = Clock::now() + DEADLINE;
    while (m_keys.empty() && Clock::now() < deadline)
        m_host->poll(blue, m_keys);
    ASSERT_EQ(m_keys.size(), 1u);
    EXPECT_TRUE(m_keys.pop() == Key::extended(scan::HOME));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::optional<int> status;
    deadline = Clock::now() + DEADLINE;
    while (!status && Clock::now() < deadline) {
        try {
            m_host->poll(blue, m_keys);
        } catch (const ProgramEnded& ended) {
            status = ended.status;
        }
    }
    EXPECT_EQ(status, 0);
}

TEST_F(SdlHostTest, ItsLinesGoThroughItsWarningsAndAFatalOneNamesTheProgram)
{
    m_host->report_fatal("out of memory");
    ASSERT_FALSE(m_lines.empty());
    EXPECT_EQ(m_lines.back(), "sdl_host_test: out of memory");
}

}  // namespace
}  // namespace playkit::sdl
