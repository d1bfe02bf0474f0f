// The web host's frame: the same pixels as the library's RGB picture, in
// RGBA, and the box of what changed from one frame to the next.
#include <gtest/gtest.h>

#include <cstddef>

#include "playkit/screen.hpp"
#include "web/rgba_frame.hpp"

namespace playkit::web {
namespace {

Screen graphics_screen(ScreenMode mode, int width, int height)
{
    Screen screen;
    screen.mode = mode;
    screen.pixels = Framebuffer(width, height);
    return screen;
}

// An ASSERT that fails here returns from this helper only, so the calling test goes on with its
// next step.
void expect_same_as_rgb(const RgbaFrame& frame, const Screen& screen)
{
    const RgbImage image = render_rgb(screen);
    // The sizes must agree first, since the loop indexes both buffers by the picture's width and
    // height.
    ASSERT_EQ(frame.width(), image.width);
    ASSERT_EQ(frame.height(), image.height);
    // The picture has 3 bytes a pixel and the frame 4, so pixel 2 starts at byte 6 in one and byte
    // 8 in the other.
    for (std::size_t pixel = 0; pixel < std::size_t(image.width) * std::size_t(image.height); ++pixel) {
        for (std::size_t channel = 0; channel < 3; ++channel)
            ASSERT_EQ(frame.rgba()[pixel * 4 + channel], image.rgb[pixel * 3 + channel]) << "pixel " << pixel;
        ASSERT_EQ(frame.rgba()[pixel * 4 + 3], 255) << "pixel " << pixel;
    }
}

TEST(RgbaFrame, ShowsWhatTheRgbPictureShowsInEveryMode)
{
    Screen four = graphics_screen(ScreenMode::four_colour, 320, 200);
    four.background = 9;
    four.palette = 0;
    // A diagonal that cycles through all four colour values; from x = 200 on it starts again at
    // row 0.
    for (int x = 0; x < 320; ++x)
        four.pixels.set(x, x % 200, std::uint8_t(x % 4));
    Screen two = graphics_screen(ScreenMode::two_colour, 640, 200);
    two.pixels.set(639, 199, 1);
    Screen text;
    text.cells.assign(std::size_t(TEXT_ROWS) * 80, TextCell{'A', 14, 1});
    for (const Screen* screen : {&four, &two, &text}) {
        // A new frame for each screen has no earlier picture to compare with, so its first update
        // must report the whole area.
        RgbaFrame frame;
        const std::optional<ChangedBox> first = frame.update(*screen);
        ASSERT_TRUE(first);
        EXPECT_EQ(*first, (ChangedBox{0, 0, frame.width(), frame.height()}));
        expect_same_as_rgb(frame, *screen);
    }
}

TEST(RgbaFrame, GivesTheBoxOfWhatChangedAndNothingWhenNothingDid)
{
    Screen screen = graphics_screen(ScreenMode::two_colour, 640, 200);
    RgbaFrame frame;
    ASSERT_TRUE(frame.update(screen));
    const std::uint8_t* buffer = frame.rgba();
    EXPECT_EQ(frame.update(screen), std::nullopt);
    screen.pixels.set(10, 20, 1);
    screen.pixels.set(30, 5, 1);
    // Columns 10 to 30 and rows 5 to 20, both ends included, give a width of 21 and a height of
    // 16.
    EXPECT_EQ(frame.update(screen), (ChangedBox{10, 5, 21, 16}));
    expect_same_as_rgb(frame, screen);
    // A colour change shows everywhere it is used.
    Screen four = graphics_screen(ScreenMode::four_colour, 640, 200);
    ASSERT_TRUE(frame.update(four));
    four.pixels.set(100, 100, 2);
    four.palette = 0;
    // Every other pixel holds 0, which shows the background and not a palette colour, so the
    // palette change adds nothing to the box.
    EXPECT_EQ(frame.update(four), (ChangedBox{100, 100, 1, 1}));
    four.background = 4;
    EXPECT_EQ(frame.update(four), (ChangedBox{0, 0, 640, 200}));
    expect_same_as_rgb(frame, four);
    // The same buffer throughout while the size stays.
    EXPECT_EQ(frame.rgba(), buffer);
}

}  // namespace
}  // namespace playkit::web
