// Taps as keys: the character without an origin, and the eight directions by
// the angle on the screen, with the pictures' tall pixels taken into account.
#include <gtest/gtest.h>

#include "common/tap_keys.hpp"

namespace playkit {
namespace {

TEST(TapKeys, WithoutAnOriginEveryTapIsTheTapCharacter)
{
    EXPECT_EQ(key_for_tap(std::nullopt, {0, 0}, 320, 200), Key::ordinary(' '));
    EXPECT_EQ(key_for_tap(std::nullopt, {-5000, 90000}, 640, 200), Key::ordinary(' '));
}

TEST(TapKeys, AnOriginGivesTheDirectionKeyNearestTheTapOnTheScreen)
{
    struct Case {
        const char* what;
        Pixel tap;
        int width, height;
        std::uint8_t scan;
    };
    const Pixel pen{320, 200};
    const Case cases[] = {
        {"right", {400, 200}, 640, 400, scan::RIGHT},
        {"left", {100, 210}, 640, 400, scan::LEFT},
        {"up", {322, 20}, 640, 400, scan::UP},
        {"down", {318, 399}, 640, 400, scan::DOWN},
        {"up right", {420, 100}, 640, 400, scan::PAGE_UP},
        {"up left", {220, 100}, 640, 400, scan::HOME},
        {"down right", {420, 300}, 640, 400, scan::PAGE_DOWN},
        {"down left", {220, 300}, 640, 400, scan::END},
        {"on the pen", {320, 200}, 640, 400, scan::CENTRE},
        // 640×400 pixels are 1.2 times as high as wide on the screen: 100 across
        // and 36 down is 23.4 degrees (diagonal), 100 and 34 is 22.2 (straight).
        {"tall pixels, just diagonal", {420, 236}, 640, 400, scan::PAGE_DOWN},
        {"tall pixels, just straight", {420, 234}, 640, 400, scan::RIGHT},
        // In 640×200 they are 2.4 times as high: 60 across and 10 up is 21.8
        // degrees (straight), 60 and 11 up is 23.7 (diagonal).
        {"very tall pixels, straight", {380, 190}, 640, 200, scan::RIGHT},
        {"very tall pixels, diagonal", {380, 189}, 640, 200, scan::PAGE_UP},
        {"far off the picture", {-100000000, 200}, 640, 400, scan::LEFT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_for_tap(pen, c.tap, c.width, c.height), Key::extended(c.scan)) << c.what;
}

}  // namespace
}  // namespace playkit
