// hoorayla, the greeting card: two words in block letters while the opening
// of the tune plays, then pictures of nested filled ellipses, one ellipse per
// tune item, then a prompt. Any key runs the card again; Escape ends it.
// Program thread only; all state lives in the main routine.
#pragma once
#include <array>
#include <string_view>

#include "playkit/playkit.hpp"

namespace card {

inline constexpr int PALETTE_COUNT = 2;
inline constexpr int BACKGROUND_COUNT = 16;
inline constexpr int CIRCLES_PER_PICTURE = 3;
inline constexpr int ELLIPSES_PER_CIRCLE = 5;

// The colour (0-3) of circle n (1-3) in a picture of palette p and
// background b: n, except where palette p's colour n shows the background
// itself.
class CircleColours {
public:
    int& at(int palette, int background, int circle) { return m_entries[index(palette, background, circle)]; }
    int at(int palette, int background, int circle) const { return m_entries[index(palette, background, circle)]; }

private:
    static std::size_t index(int palette, int background, int circle)
    {
        PLAYKIT_ASSERT(palette >= 0 && palette < PALETTE_COUNT);
        PLAYKIT_ASSERT(background >= 0 && background < BACKGROUND_COUNT);
        PLAYKIT_ASSERT(circle >= 1 && circle <= CIRCLES_PER_PICTURE);
        return std::size_t((palette * BACKGROUND_COUNT + background) * CIRCLES_PER_PICTURE + circle - 1);
    }
    std::array<int, PALETTE_COUNT * BACKGROUND_COUNT * CIRCLES_PER_PICTURE> m_entries{};
};

void build_circle_colours(CircleColours& circle_colours);

// The banner: BABY on lines 1-6, SENT on lines 7-12, each letter drawn with
// its own lower-case letter. The blanks at both ends are part of the lines.
inline constexpr std::array<std::string_view, 12> BANNER_LINES = {
    "    bbbb      aa     bbbb   yy    yy  ",  "    bb  b   aa  aa   bb  b  yy    yy  ",
    "    bbbb   aa    aa  bbbb    yy  yy   ",  "    bb  b  aaaaaaaa  bb  b    yyyy     ",
    "    bb  b  aa    aa  bb  b     yy      ", "    bbbb   aa    aa  bbbb      yy      ",
    "     ssss   eeee  nn   nn  tttttt  ",     "    ss   s  ee    nnn  nn    tt    ",
    "    sss     eeee  nnnn nn    tt    ",     "       sss  ee    nn nnnn    tt    ",
    "    s   ss  ee    nn  nnn    tt    ",     "     ssss   eeee  nn   nn    tt    ",
};

inline constexpr std::string_view PROMPT_CONTINUE = "press any key to continue,";
inline constexpr std::string_view PROMPT_QUIT = "escape to quit...";

// The random geometry of one picture.
struct PictureValues {
    float centre_x = 0;  // [0, 320)
    float centre_y = 0;  // [0, 200)
    float size = 0;      // [0.25, 1.25)
};

// Makes the three draws of picture X (from 0), in order: next_random(20X + 1),
// next_random(200 - 20X), next_random(). From picture 11 on the second
// argument is negative and reseeds the sequence.
PictureValues draw_picture_values(playkit::Program& program, int picture);

void hoorayla_main(playkit::Program& program);

}  // namespace card
