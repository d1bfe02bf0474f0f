// The card cycle: table building, banner, intro, animation, prompt, and the
// restart or the exit.
#include "card/card.hpp"

#include <optional>
#include <string>

#include "card/tune_table.hpp"

namespace card {

using namespace playkit;

namespace {

constexpr int ESCAPE = 27;
// The intro plays the first items while the banner stands.
constexpr int INTRO_ITEMS = 18;
// tune_position after item 264 has been handed to the player.
constexpr int TUNE_OVER = TUNE_ITEM_COUNT + 1;

// Where palette p's colour n shows the same colour as background b, circle n
// takes another colour so that it stays visible.
struct ColourOverride {
    int palette;
    int background;
    int circle;
    int colour;
};
constexpr ColourOverride COLOUR_OVERRIDES[] = {
    {0, 2, 1, 3},  {0, 4, 2, 0},  {0, 6, 3, 1},  {1, 3, 1, 3},  {1, 5, 2, 0},  {1, 7, 3, 1},
    {0, 10, 1, 3}, {0, 12, 2, 0}, {0, 14, 3, 1}, {1, 11, 1, 3}, {1, 13, 2, 0}, {1, 15, 3, 1},
};

// Everything the card keeps from one step to the next. The tune items are
// registered as program variables by address, so this object stays put for
// the whole run.
struct CardState {
    TuneItems tune_items;
    int tune_position = 1;
    CircleColours circle_colours;
    KeyText key;
};

bool is_escape(const KeyText& key)
{
    return !key.empty() && key.code(0) == ESCAPE;
}

// Plays the tune item at `position` by reference, as "X" and its token.
void play_item(Program& program, CardState& card, int position)
{
    play_tune(program, "X" + make_reference(program, card.tune_items[std::size_t(position)]));
}

// Three empty lines, BABY, three empty lines, SENT: rows 4-9 and 13-18.
void show_banner(Program& program)
{
    for (int word = 0; word < 2; ++word) {
        for (int blank = 0; blank < 3; ++blank)
            print_text(program, "", LineEnd::newline);
        for (int line = 0; line < 6; ++line)
            print_text(program, BANNER_LINES[std::size_t(word * 6 + line)], LineEnd::newline);
    }
}

void play_intro(Program& program, CardState& card)
{
    for (int position = 1; position <= INTRO_ITEMS; ++position)
        play_item(program, card, position);
}

// One ellipse per tune item, three circles of five ellipses to a picture,
// until the tune is over or a poll takes an Escape.
void run_animation(Program& program, CardState& card)
{
    card.tune_position = 1;
    for (int picture = 0;; ++picture) {
        const PictureValues values = draw_picture_values(program, picture);
        const Point centre = at(values.centre_x, values.centre_y);
        const int palette = picture % PALETTE_COUNT;
        const int background = picture % BACKGROUND_COUNT;
        set_colors(program, background, palette);
        clear_screen(program);
        for (int circle = 1; circle <= CIRCLES_PER_PICTURE; ++circle) {
            const float radius = values.size * 100.0f / float(circle);
            const int colour = card.circle_colours.at(palette, background, circle);
            for (int ellipse = 1; ellipse <= ELLIPSES_PER_CIRCLE; ++ellipse) {
                const float aspect = 3.0f / float(ellipse);
                draw_circle(program, centre, radius, colour, std::nullopt, std::nullopt, aspect);
                // Only the first ellipse of a circle fills: for the others the
                // centre already has the fill colour, which is the border.
                flood_fill(program, centre, colour);
                play_item(program, card, card.tune_position);
                ++card.tune_position;
                if (card.tune_position == TUNE_OVER)
                    return;
                card.key = poll_key(program);
                if (is_escape(card.key))
                    return;
            }
        }
    }
}

// The prompt on rows 24 and 25 (free while the key legend is hidden), over
// the picture; no line ends, so nothing scrolls.
void show_prompt(Program& program)
{
    move_text_cursor(program, 24, 1);
    print_text(program, PROMPT_CONTINUE, LineEnd::none);
    move_text_cursor(program, 25, 1);
    print_text(program, PROMPT_QUIT, LineEnd::none);
}

void wait_for_key(Program& program, CardState& card)
{
    do
        card.key = poll_key(program);
    while (card.key.empty());
}

// One cycle of the card, up to the key that answers the prompt.
void run_cycle(Program& program, CardState& card)
{
    load_tune_items(card.tune_items);
    build_circle_colours(card.circle_colours);
    // On a restart the mode is already in force: the page and the colours of
    // the last picture stay until clear_screen, which keeps the colours.
    set_screen_mode(program, 1);
    set_key_legend(program, Legend::hidden);
    clear_screen(program);
    show_banner(program);
    play_intro(program, card);
    run_animation(program, card);
    show_prompt(program);
    wait_for_key(program, card);
}

[[noreturn]] void quit_card(Program& program)
{
    set_screen_mode(program, 0);
    set_text_width(program, 80);
    end_program(program);
}

}  // namespace

void build_circle_colours(CircleColours& circle_colours)
{
    for (int palette = 0; palette < PALETTE_COUNT; ++palette)
        for (int background = 0; background < BACKGROUND_COUNT; ++background)
            for (int circle = 1; circle <= CIRCLES_PER_PICTURE; ++circle)
                circle_colours.at(palette, background, circle) = circle;
    for (const ColourOverride& entry : COLOUR_OVERRIDES)
        circle_colours.at(entry.palette, entry.background, entry.circle) = entry.colour;
}

PictureValues draw_picture_values(Program& program, int picture)
{
    const float t = 20.0f * float(picture) + 1.0f;
    const float r1 = next_random(program, t);
    const float r2 = next_random(program, 201.0f - t);
    const float r3 = next_random(program);
    return PictureValues{320.0f * r1, 200.0f * r2, r3 + 0.25f};
}

void hoorayla_main(Program& program)
{
    CardState card;
    // Once per run: a restart keeps the player's settings.
    play_tune(program, "L8");
    while (true) {
        run_cycle(program, card);
        if (is_escape(card.key))
            quit_card(program);
    }
}

}  // namespace card
