// Draws the chooser. Text goes through the library's own text screen and font
// (a text-mode Screen rendered by render_rgb), so that it looks as the toys'
// text does; names are drawn at twice the size, the grown-ups' line at one.
#include "chooser_picture.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include "picture_drawing.hpp"

namespace playkit::session {
namespace {

constexpr int BACKGROUND = 1;  // blue
constexpr int TITLE = 14;      // yellow
constexpr int NAME = 15;       // white
constexpr int FRAME = 14;      // yellow
constexpr int SMALL_TEXT = 7;  // light grey
constexpr int TYPED = 14;      // the letters of the leave word typed so far

constexpr int NAME_SCALE = 2;
constexpr int NAME_GAP = 8;  // between a toy's picture and its name
constexpr int NAME_HEIGHT = 8 * NAME_SCALE;
constexpr int FRAME_WIDTH = 4;
constexpr int FRAME_MARGIN = 8;  // from the picture to the inside of the frame
constexpr int COLUMN_GAP = 48;
constexpr int ROW_TOPS[2] = {72, 264};
constexpr int TITLE_TOP = 24;
constexpr int SMALL_TEXT_TOP = 456;

// Where a toy's picture goes: rows of three, the last row centred.
Rect toy_picture_rect(std::size_t toy)
{
    const std::size_t row = toy / TOYS_PER_ROW;
    const std::size_t in_row = std::min(TOYS_PER_ROW, TOY_COUNT - row * TOYS_PER_ROW);
    const int row_width = int(in_row) * TOY_PICTURE_WIDTH + int(in_row - 1) * COLUMN_GAP;
    const int left = (PICTURE_WIDTH - row_width) / 2;
    return {left + int(toy % TOYS_PER_ROW) * (TOY_PICTURE_WIDTH + COLUMN_GAP), ROW_TOPS[row], TOY_PICTURE_WIDTH,
            TOY_PICTURE_HEIGHT};
}

// The picture and its name, with the frame around them.
Rect card_rect(std::size_t toy)
{
    const Rect picture = toy_picture_rect(toy);
    const int inset = FRAME_MARGIN + FRAME_WIDTH;
    return {picture.x - inset, picture.y - inset, picture.width + 2 * inset,
            picture.height + NAME_GAP + NAME_HEIGHT + 2 * inset};
}

void draw_centred(RgbImage& image, int y, std::string_view text, int colour, int scale)
{
    draw_text(image, (PICTURE_WIDTH - text_width(text, scale)) / 2, y, text, colour, scale);
}

void copy_picture(RgbImage& image, const Rect& where, const RgbImage& picture)
{
    if (picture.width != where.width || picture.height != where.height ||
        picture.rgb.size() != std::size_t(picture.width) * picture.height * 3)
        return;
    for (int y = 0; y < where.height; ++y)
        for (int x = 0; x < where.width; ++x) {
            const std::uint8_t* p = &picture.rgb[(std::size_t(y) * picture.width + x) * 3];
            put(image, where.x + x, where.y + y, (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2]);
        }
}

// "Grown-ups: type exit, then Enter, to leave", with the letters typed so far
// in another colour, so that a grown-up sees the word being taken.
void draw_leave_line(RgbImage& image, std::size_t typed)
{
    const std::string before = "Grown-ups: type ";
    const std::string word(LEAVE_WORD);
    const std::string after = ", then Enter, to leave";
    const int left = (PICTURE_WIDTH - text_width(before + word + after, 1)) / 2;
    draw_text(image, left, SMALL_TEXT_TOP, before, SMALL_TEXT, 1);
    int x = left + text_width(before, 1);
    for (std::size_t i = 0; i < word.size(); ++i, x += 8)
        draw_text(image, x, SMALL_TEXT_TOP, word.substr(i, 1), i < typed ? TYPED : NAME, 1);
    draw_text(image, x, SMALL_TEXT_TOP, after, typed > word.size() ? TYPED : SMALL_TEXT, 1);
}

}  // namespace

std::optional<std::size_t> toy_at(int x, int y)
{
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy)
        if (card_rect(toy).contains(x, y))
            return toy;
    return std::nullopt;
}

RgbImage draw_chooser(const ChooserState& state, const ToyPictures& pictures)
{
    RgbImage image;
    image.width = PICTURE_WIDTH;
    image.height = PICTURE_HEIGHT;
    image.rgb.assign(std::size_t(PICTURE_WIDTH) * PICTURE_HEIGHT * 3, 0);
    if (state.blank())
        return image;
    fill(image, {0, 0, PICTURE_WIDTH, PICTURE_HEIGHT}, BACKGROUND);
    draw_centred(image, TITLE_TOP, "Playkit toys", TITLE, NAME_SCALE);
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy) {
        const Rect picture = toy_picture_rect(toy);
        fill(image, picture, 0);
        copy_picture(image, picture, pictures[toy]);
        const std::string_view name = TOY_NAMES[toy];
        draw_text(image, picture.x + (picture.width - text_width(name, NAME_SCALE)) / 2,
                  picture.y + picture.height + NAME_GAP, name, NAME, NAME_SCALE);
    }
    frame(image, card_rect(state.selected()), FRAME_WIDTH, FRAME);
    draw_leave_line(image, state.leave_progress());
    return image;
}

}  // namespace playkit::session
