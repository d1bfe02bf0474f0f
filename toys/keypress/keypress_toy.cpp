// The title screen, the key-press cycle and the quit sequence.
#include "keypress/keypress_toy.hpp"

#include <cmath>

#include "keypress/shapes.hpp"

namespace keypress {

using namespace playkit;

namespace {

bool is_quit_key(const KeyText& key)
{
    // An extended key is NUL plus a scan code, so a plain Tab does not match.
    return key.is_extended(scan::SHIFT_TAB);
}

[[noreturn]] void quit_toy(Program& program)
{
    set_screen_mode(program, 0);
    // Undoes the lock that run_keypress_toy sets to 1; a quit from the title gets here before it
    // was set.
    set_print_screen_lock(program, 0);
    end_program(program);
}

void show_title(Program& program)
{
    clear_screen(program);
    set_key_legend(program, Legend::hidden);
    move_text_cursor(program, 20, 1);
    print_text(program, "", LineEnd::newline);
    print_text(program, "Made for little hands by the playkit team", LineEnd::newline);
    print_text(program, "Press *SHIFT-TAB* to quit, otherwise just press any keys...", LineEnd::newline);
}

// Has no idle limit, unlike wait_for_key, so the title stands until a real key comes.
KeyText wait_for_first_key(Program& program)
{
    KeyText key;
    while (key.empty())
        key = poll_key(program);
    return key;
}

// Polls until a key comes or the idle limit is reached; an idle spell gives a
// made-up key of code 30 to 250.
KeyText wait_for_key(Program& program)
{
    KeyText key;
    int idle_polls = 0;
    do {
        key = poll_key(program);
        ++idle_polls;
    } while (key.empty() && idle_polls < IDLE_LIMIT);
    if (key.empty()) {
        // A draw of 0.5 gives 0.5 * 220 + 30 = 140. The code is never 0, so an idle spell cannot
        // pass the quit test.
        const double code = round_half_even(double(next_random(program)) * 220 + 30);
        key = KeyText::of_character(static_cast<std::uint8_t>(code));
    }
    return key;
}

// Drops the keys that queued up since wait_for_key returned, so they do not each start another
// cycle.
void drain_keys(Program& program)
{
    while (!poll_key(program).empty()) {
    }
}

}  // namespace

void run_keypress_toy(Program& program, SoundStep& sound_step)
{
    Scene scene;
    ShapeValues shape_values;
    sound_step.start_up(program);
    show_title(program);
    // This key only answers the title; the first scene waits for another one.
    if (is_quit_key(wait_for_first_key(program)))
        quit_toy(program);
    clear_screen(program);
    init_scene(program, scene);
    sound_step.after_init_scene(program);
    set_print_screen_lock(program, 1);
    set_screen_mode(program, 1);

    while (true) {
        const KeyText key = wait_for_key(program);
        // Extended keys give 0 here, which is why the quit test below first looks for key_code 0.
        scene.key_code = float(key.code(0));
        pick_shape(program, scene);
        if (scene.key_code == 0 && is_quit_key(key))
            quit_toy(program);
        update_scene(program, scene);
        sound_step.play(program, scene);
        drain_keys(program);
        draw_shape(program, scene, shape_values);
        update_after_shape(program, scene);
    }
}

}  // namespace keypress
