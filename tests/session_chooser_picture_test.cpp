// The chooser's picture: where each toy is for a tap, the frame that follows
// the choice, the typed letters of the leave word, the black of a blank
// chooser, and the toys' own pictures shrunk into their places (and built
// into the toy box as they are).
#include <gtest/gtest.h>

#include <set>

#include "built_toy_pictures.hpp"
#include "chooser_picture.hpp"
#include "toy_pictures.hpp"

namespace playkit::session {
namespace {

std::uint32_t pixel(const RgbImage& image, int x, int y)
{
    const std::uint8_t* p = &image.rgb[(std::size_t(y) * image.width + x) * 3];
    return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// The pixels where two pictures differ, as a bounding box (x0, y0, x1, y1).
std::array<int, 4> difference_box(const RgbImage& a, const RgbImage& b)
{
    std::array<int, 4> box{a.width, a.height, -1, -1};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (pixel(a, x, y) != pixel(b, x, y))
                box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    return box;
}

const ToyPictures& pictures()
{
    static const ToyPictures made = [] {
        std::string problems;
        ToyPictures p = make_toy_pictures(problems);
        EXPECT_EQ(problems, "");
        return p;
    }();
    return made;
}

TEST(ChooserPicture, EachToysPictureAndNameAreItsTapTargetAndTheGapsAreNone)
{
    // The centres of the pictures: three above, two below, centred.
    const int centres[TOY_COUNT][2] = {{112, 132}, {320, 132}, {528, 132}, {216, 324}, {424, 324}};
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy) {
        EXPECT_EQ(toy_at(centres[toy][0], centres[toy][1]), toy);
        EXPECT_EQ(toy_at(centres[toy][0], centres[toy][1] + 75), toy) << "the name";
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {216, 132}, {320, 240}, {320, 460}, {639, 479}})
        EXPECT_EQ(toy_at(x, y), std::nullopt) << x << "," << y;
}

TEST(ChooserPicture, TheFrameFollowsTheChoiceAndStaysInsideTheTapTarget)
{
    ChooserState first(0), third(0);
    third.key_down({1, KeyMeaning::right, 0, false}, 0);
    third.key_up(1);
    third.key_down({1, KeyMeaning::right, 0, false}, 0);
    const RgbImage a = draw_chooser(first, pictures());
    const RgbImage b = draw_chooser(third, pictures());
    ASSERT_EQ(a.width, PICTURE_WIDTH);
    ASSERT_EQ(a.height, PICTURE_HEIGHT);
    const auto box = difference_box(a, b);
    // Only the two frames differ: popnote's on the left, hoorayla's on the right.
    EXPECT_EQ(toy_at(box[0], box[1]), 0u);
    EXPECT_EQ(toy_at(box[2], box[3]), 2u);
    EXPECT_LT(box[3], 240);
}

TEST(ChooserPicture, TheLeaveWordsTypedLettersShowInTheSmallLineOnly)
{
    ChooserState none(0), typed(0);
    typed.key_down({'e', KeyMeaning::letter, 'e', false}, 0);
    typed.key_up('e');
    typed.key_down({'x', KeyMeaning::letter, 'x', false}, 0);
    const auto box = difference_box(draw_chooser(none, pictures()), draw_chooser(typed, pictures()));
    EXPECT_GE(box[1], 440);
    EXPECT_LE(box[3], 464);
    EXPECT_LE(box[2] - box[0], 16) << "two letters of 8x8";
}

TEST(ChooserPicture, ABlankChooserIsAllBlack)
{
    ChooserState state(0);
    state.tick(BLANK_AFTER_MS);
    const RgbImage image = draw_chooser(state, pictures());
    EXPECT_EQ(std::set<std::uint8_t>(image.rgb.begin(), image.rgb.end()), std::set<std::uint8_t>{0});
}

TEST(ChooserPicture, EachToyShowsAPictureOfItsOwn)
{
    std::set<std::vector<std::uint8_t>> distinct;
    for (const RgbImage& picture : pictures()) {
        ASSERT_EQ(picture.width, TOY_PICTURE_WIDTH);
        ASSERT_EQ(picture.height, TOY_PICTURE_HEIGHT);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < picture.height; ++y)
            for (int x = 0; x < picture.width; ++x)
                colours.insert(pixel(picture, x, y));
        EXPECT_GT(colours.size(), 1u) << "a picture of one colour";
        distinct.insert(picture.rgb);
    }
    EXPECT_EQ(distinct.size(), TOY_COUNT);
}

TEST(ToyPictures, TheOnesBuiltIntoTheToyBoxAreTheOnesTheToysDrawNow)
{
    const ToyPictures built = built_toy_pictures();
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy) {
        EXPECT_EQ(built[toy].width, pictures()[toy].width) << TOY_NAMES[toy];
        EXPECT_EQ(built[toy].height, pictures()[toy].height) << TOY_NAMES[toy];
        EXPECT_TRUE(built[toy].rgb == pictures()[toy].rgb) << TOY_NAMES[toy];
    }
}

TEST(ToyPictures, ShrinkingAveragesEveryOldPixelIntoExactlyOneNewOne)
{
    // A 640-wide line one pixel high, shrunk four times: the line's row
    // becomes a quarter as bright, the others stay black.
    RgbImage line{8, 8, std::vector<std::uint8_t>(8 * 8 * 3, 0)};
    for (int x = 0; x < 8; ++x)
        for (int c = 0; c < 3; ++c)
            line.rgb[(3 * 8 + x) * 3 + c] = 200;
    const RgbImage small = resize_picture(line, 2, 2);
    EXPECT_EQ(pixel(small, 0, 0), 0x323232u);  // rows 0-3 hold the line: 200 / 4
    EXPECT_EQ(pixel(small, 1, 0), 0x323232u);
    EXPECT_EQ(pixel(small, 0, 1), 0u);
    // Stretching repeats pixels; a picture with no pixels gives black.
    const RgbImage big = resize_picture(small, 4, 4);
    EXPECT_EQ(pixel(big, 3, 1), 0x323232u);
    EXPECT_EQ(pixel(big, 3, 2), 0u);
    EXPECT_EQ(resize_picture(RgbImage{}, 3, 3).rgb, std::vector<std::uint8_t>(27, 0));
}

}  // namespace
}  // namespace playkit::session
