// playkit-toybox: the chooser of the five toys, full-screen and held as a toy
// is, that starts the toy chosen as a program of its own in front of it and
// is back in front, holding, when the toy ends, however it ends. On a desktop
// it uses the desktop host's window, holds and covers (hosts/sdl/held_window);
// in the toys' kiosk session (--kiosk) it holds nothing and makes no cover,
// the compositor showing only its newest window. The state machine, the
// picture and the toy's deadlines are pure (chooser_state, chooser_picture,
// toy_watch); this file only moves SDL's events, the clock and the toy's
// process in and out of them.
//
//   playkit-toybox [--kiosk] [--leave-note FILE] [TOY]
//                              starts TOY at once; FILE gets "left" when a grown-up leaves
//   playkit-toybox --png FILE [--select N]
//                              writes the chooser's picture (toy N framed) and ends
#include <SDL.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "built_toy_pictures.hpp"
#include "chooser_picture.hpp"
#include "chooser_state.hpp"
#include "chooser_touches.hpp"
#include "files/png_file.hpp"
#include "files/safe_output.hpp"
#include "sdl/held_window.hpp"
#include "sdl/monotonic_clock.hpp"
#include "sdl/one_toy_lock.hpp"
#include "sdl/sdl_signals.hpp"
#include "sdl/toy_box_handover.hpp"
#include "sdl/window_system.hpp"
#include "touch_exit_picture.hpp"
#include "toy_process.hpp"
#include "toy_watch.hpp"

using namespace playkit;
using namespace playkit::session;

namespace {

constexpr const char* PROGRAM = "playkit-toybox";
constexpr int EXIT_USAGE = 2;
// How often the toy's end and the blanking are looked at while no event
// comes and no toy runs.
constexpr int WAKE_MS = 100;
// While a toy runs: how often its end is looked for, and, once the toy box
// is back in front, how often it asks for the keyboard until it has it.
constexpr int TOY_WAKE_MS = 5;
// How long after coming back the toy box keeps asking that often.
constexpr std::int64_t KEEN_MS = 1000;

void say(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", PROGRAM, text.c_str());
}

constexpr const char* USAGE =
    "usage: playkit-toybox [--kiosk] [--leave-note FILE] [TOY] | --png FILE [--select 0-4] | --help | --version\n";

int usage()
{
    std::fputs(USAGE, stderr);
    return EXIT_USAGE;
}

int write_picture(const std::string& path, std::size_t selected, const ToyPictures& pictures)
{
    ChooserState state(0);
    while (state.selected() != selected) {
        state.key_down({1, KeyMeaning::right, 0, false}, 0);
        state.key_up(1);
    }
    std::string error;
    const auto output = files::SafeOutput::open(path, error);
    if (!output || !files::write_png(*output, draw_chooser(state, pictures), error) || !output->finish(error)) {
        say(error);
        return 1;
    }
    return 0;
}

KeyPress key_press(const SDL_KeyboardEvent& key)
{
    KeyPress press;
    press.key = int(key.keysym.scancode);
    press.repeat = key.repeat != 0;
    const SDL_Keycode sym = key.keysym.sym;
    switch (sym) {
    case SDLK_LEFT:
    case SDLK_KP_4: press.meaning = KeyMeaning::left; break;
    case SDLK_RIGHT:
    case SDLK_KP_6: press.meaning = KeyMeaning::right; break;
    case SDLK_UP:
    case SDLK_KP_8: press.meaning = KeyMeaning::up; break;
    case SDLK_DOWN:
    case SDLK_KP_2: press.meaning = KeyMeaning::down; break;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: press.meaning = KeyMeaning::start; break;
    default:
        if (sym >= SDLK_a && sym <= SDLK_z) {
            press.meaning = KeyMeaning::letter;
            press.character = char(sym);
        }
    }
    return press;
}

// The toy under a point of the window, if any.
std::optional<std::size_t> toy_under(const sdl::HeldWindow& window, int x, int y)
{
    const sdl::Area area = window.picture_area();
    if (area.width <= 0 || area.height <= 0 || x < area.x || y < area.y)
        return std::nullopt;
    return toy_at(int(std::int64_t(x - area.x) * PICTURE_WIDTH / area.width),
                  int(std::int64_t(y - area.y) * PICTURE_HEIGHT / area.height));
}

// A point of the window in the chooser picture's pixels; a point left of or
// above the picture is off it.
PicturePoint picture_point(const sdl::HeldWindow& window, int x, int y)
{
    const sdl::Area area = window.picture_area();
    if (area.width <= 0 || area.height <= 0)
        return {-1, -1};
    const auto along = [](int at, int start, int length, int size) {
        return at < start ? -1 : int(std::int64_t(at - start) * size / length);
    };
    return {along(x, area.x, area.width, PICTURE_WIDTH), along(y, area.y, area.height, PICTURE_HEIGHT)};
}

bool write_leave_note(const std::string& path)
{
    if (path.empty())
        return true;
    std::FILE* note = std::fopen(path.c_str(), "w");
    const bool written = note && std::fputs("left\n", note) >= 0;
    if ((note && std::fclose(note) != 0) || !written) {
        say(path + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

struct Options {
    bool kiosk = false;
    std::string leave_note;
    std::optional<std::size_t> first_toy;
};

// The toy in front of the toy box, and what it must do by when.
// A descriptor closed with the last copy.
std::shared_ptr<const int> owned_descriptor(int fd)
{
    return {new int(fd), [](const int* owned) {
                close(*owned);
                delete owned;
            }};
}

struct RunningToy {
    ToyProcess process;
    std::size_t index;
    ToyWatch watch;
    // The toy box's end of the toy's handover socket; closed with the toy.
    // Until the toy says it is about to hold, the toy box holds the keyboard.
    std::shared_ptr<const int> handover;
    bool handed_over = false;
    std::optional<std::int64_t> ready_at;  // when the toy said it is about to hold
};

class ToyBox {
public:
    ToyBox(const Options& options, const ToyPictures& pictures, sdl::HeldWindow& window,
           std::unique_ptr<sdl::OneToyLock> lock)
        : m_options(options), m_pictures(pictures), m_window(window), m_lock(std::move(lock)), m_state(now_ms())
    {
    }

    int run()
    {
        // The chooser is on the screen before the holds are taken: making the
        // window full screen the first time waits for the window manager's
        // word (100 ms where there is none), as a toy's first picture does not.
        show_chooser();
        m_window.hold(m_clock.now());
        m_keen_until = now_ms() + KEEN_MS;
        // The toy named on the command line comes once the toy box is in
        // front (or a second on): a desktop that puts the toy box full
        // screen after the toy's window opened would put it over the toy.
        const std::int64_t first_toy_by = now_ms() + KEEN_MS;
        while (!m_done) {
            if (m_options.first_toy && !m_first_toy_started && (m_focused || now_ms() >= first_toy_by)) {
                m_first_toy_started = true;
                carry_out(m_state.choose(*m_options.first_toy));
            }
            step();
        }
        if (m_toy)
            m_toy->process.stop();
        return m_status;
    }

private:
    std::int64_t now_ms() const { return m_clock.now().count * 1000 / TICKS_PER_SECOND; }
    bool chooser_in_front() const { return !m_toy || m_toy->watch.toy_box_in_front(); }

    void step()
    {
        // The picture's place follows the monitors' sizes as SDL learns
        // them, which may be after the window was first drawn.
        if (chooser_in_front() && m_window.picture_area() != m_shown_area)
            m_redraw = true;
        if (m_redraw && chooser_in_front())
            show_chooser();
        m_redraw = false;
        const bool quick = m_toy || now_ms() < m_keen_until;
        SDL_Event event;
        if (SDL_WaitEventTimeout(&event, quick ? TOY_WAKE_MS : WAKE_MS) != 0) {
            take(event);
            while (SDL_PollEvent(&event) != 0)
                take(event);
        }
        if (sdl::quit_signal_received() || m_window.gone()) {
            // Asked to end from outside (the session is ending): not a grown-up's leaving.
            m_status = 1;
            m_done = true;
        }
        const std::int64_t now = now_ms();
        const auto shown = std::make_tuple(m_state.blank(), m_exit.look());
        m_state.tick(now);
        m_exit.tick(now, !m_state.toy_running() && !m_state.blank());
        if (shown != std::make_tuple(m_state.blank(), m_exit.look()))
            m_redraw = true;
        hand_over_when_asked(now);
        // The focus went elsewhere first and to the toy's window later.
        if (m_toy && m_toy->handed_over && !m_focused && !m_toy->watch.toy_in_front() && !chooser_in_front() &&
            m_window.focus_in_process(m_toy->process.pid()) == true)
            m_toy->watch.came_in_front(now);
        look_after_toy(now);
        // A later start (the menu's entry again, a toy run by name): the
        // chooser, or the toy in front of it, brought to the front.
        if (m_lock && m_lock->front_asked()) {
            if (chooser_in_front()) {
                SDL_RaiseWindow(m_window.window());
                m_keen_until = now + KEEN_MS;
            } else if (!m_toy->process.bring_to_front()) {
                say(std::string(TOY_NAMES[m_toy->index]) + " could not be asked to come to the front");
            }
        }
        // The focus on the toy box while its toy is in front: the toy's window
        // went, or the desktop handed the focus round for a moment. The toy
        // box asks for the keyboard; granted, no window of the toy holds it
        // any more, and the toy has left the front. Once the focus goes to
        // the toy again, the toy box lets go, so as not to fight it.
        const auto toy_window = m_toy ? m_window.window_of_process(m_toy->process.pid()) : std::nullopt;
        if (m_toy && m_focused && m_toy->watch.toy_in_front() && toy_window &&
            *toy_window != sdl::ProcessWindow::none) {
            // The toy's window is still there: the window manager handed the
            // focus round, or remakes the toy's frame (whose window then
            // loses its grab for a moment). The toy takes the keyboard and
            // the focus back itself; the toy box must not take them first.
            if (m_window.holding())
                m_window.let_go();
        } else if (m_toy && m_focused && m_toy->watch.toy_in_front()) {
            if (!m_window.holding()) {
                m_window.hold(m_clock.now());
                m_keen_until = now + KEEN_MS;
            }
            if (m_window.keyboard_held())
                m_toy->watch.left_front(now);
        } else if (!chooser_in_front() && m_toy->handed_over && m_window.holding() && !m_focused) {
            m_window.let_go();
        }
        // A toy gone before it took the keyboard: everything held again.
        if (chooser_in_front() && m_keyboard_only) {
            m_window.let_go();
            m_keyboard_only = false;
        }
        if (chooser_in_front() && !m_window.holding()) {
            m_window.hold(m_clock.now());
            m_keen_until = now + KEEN_MS;
            m_redraw = true;
        }
        // Back in front: the keyboard asked for at every wake until it is surely ours.
        if (m_window.holding() && now < m_keen_until)
            m_window.ask_again(m_clock.now());
        m_window.check(m_clock.now());
    }

    void show_chooser()
    {
        RgbImage picture = draw_chooser(m_state, m_pictures);
        if (!m_state.blank())
            draw_touch_exit(picture, m_exit);
        m_window.show(picture);
        m_shown_area = m_window.picture_area();
        m_redraw = false;
    }

    void take(const SDL_Event& event)
    {
        const std::int64_t now = now_ms();
        if (m_window.take_event(event, m_clock.now()))
            return;
        const auto before =
            std::make_tuple(m_state.selected(), m_state.leave_progress(), m_state.blank(), m_exit.look());
        Action action;
        switch (event.type) {
        case SDL_KEYDOWN: action = m_state.key_down(key_press(event.key), now); break;
        case SDL_KEYUP: m_state.key_up(int(event.key.keysym.scancode)); break;
        case SDL_MOUSEBUTTONDOWN:
            // Not a click the window system made up from a finger: the
            // touch exit's targets may lie over a toy.
            if (event.button.which != SDL_TOUCH_MOUSEID && !m_exit.fingers_down() && !m_exit.look().offered)
                action = m_state.tap(toy_under(m_window, event.button.x, event.button.y), now);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: action = take_finger(m_state, m_exit, finger_event(event.tfinger), now); break;
        case SDL_DISPLAYEVENT:  // a monitor's size with it: the chooser's place
            m_redraw = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                m_state.forget_held_keys();
                m_exit.forget_fingers();
                m_focused = event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
                // The focus gone to the toy's window, unless the window
                // system tells it went elsewhere (the toy box minimised).
                if (m_toy && m_toy->handed_over && !m_focused &&
                    m_window.focus_in_process(m_toy->process.pid()) != false)
                    m_toy->watch.came_in_front(now);
            }
            m_redraw = true;
            break;
        case SDL_QUIT:
            // A close request from the window manager (Alt+F4, which a child
            // may press while a toy starts and the toy box holds nothing) does
            // not end the toy box on a desktop: the leave word does, or a
            // signal. In the kiosk it is the session ending.
            if (m_options.kiosk) {
                m_status = 1;
                m_done = true;
            }
            break;
        default: break;
        }
        carry_out(action);
        if (before != std::make_tuple(m_state.selected(), m_state.leave_progress(), m_state.blank(), m_exit.look()))
            m_redraw = true;
    }

    FingerEvent finger_event(const SDL_TouchFingerEvent& touch) const
    {
        int width = 0, height = 0;
        SDL_GetWindowSize(m_window.window(), &width, &height);
        const FingerChange change = touch.type == SDL_FINGERDOWN ? FingerChange::down
                                    : touch.type == SDL_FINGERUP ? FingerChange::up
                                                                 : FingerChange::moved;
        return {change, Finger{touch.touchId, touch.fingerId},
                picture_point(m_window, int(touch.x * float(width)), int(touch.y * float(height)))};
    }

    void carry_out(const Action& action)
    {
        const std::int64_t now = now_ms();
        if (action.kind == Action::Kind::start_toy) {
            std::string error;
            // What lets the toy's window come in front, asked while the toy
            // box still holds (its last key's). The holds stay until the toy
            // says it is about to take its own (hand_over_when_asked);
            // without the socket, they are given back now, so that the toy's
            // window can take them.
            const std::vector<std::string> hand_over =
                m_options.kiosk ? std::vector<std::string>{} : m_window.front_hand_over();
            const std::optional<sdl::HandoverPair> pair = sdl::make_handover_pair();
            if (pair) {
                m_window.keep_keyboard_only();  // the focus and the front left to the toy's window
                m_keyboard_only = true;
            } else {
                m_window.let_go();
            }
            m_keen_until = 0;
            std::optional<ToyProcess> process =
                ToyProcess::start(own_folder() + "/" + TOY_NAMES[action.toy], error, m_lock ? m_lock->descriptor() : -1,
                                  hand_over, pair ? pair->toy : -1);
            if (pair)
                close(pair->toy);
            const std::shared_ptr<const int> handover = pair ? owned_descriptor(pair->toy_box) : nullptr;
            if (!process) {
                say("cannot start " + error);
                m_state.toy_ended(now);
                return;
            }
            m_toy.emplace(RunningToy{std::move(*process), action.toy, ToyWatch(now), handover, !pair, std::nullopt});
        } else if (action.kind == Action::Kind::leave) {
            if (m_toy)
                m_toy->watch.end_wanted(now);
            m_status = write_leave_note(m_options.leave_note) ? 0 : 1;
            m_done = true;
        }
    }

    // The toy is about to take its holds: the toy box lets go and tells it
    // so. Its window is up: the toy is in front from now on, until the focus
    // comes back to a toy box that can take the keyboard.
    void hand_over_when_asked(std::int64_t now)
    {
        if (!m_toy || m_toy->handed_over)
            return;
        if (!m_toy->ready_at && sdl::toy_is_ready_to_hold(*m_toy->handover))
            m_toy->ready_at = now;
        // Its grab is granted only once its window is shown: until then the
        // toy box keeps the keyboard (a toy whose window is never shown is
        // ended when it does not come in front in time). Let go earlier, a
        // desktop's key in the gap could hide the toy's window for good.
        if (!m_toy->ready_at || m_window.window_of_process(m_toy->process.pid()).value_or(sdl::ProcessWindow::shown) !=
                                    sdl::ProcessWindow::shown)
            return;
        m_window.let_go();
        m_keyboard_only = false;
        sdl::let_toy_hold(*m_toy->handover);
        m_toy->handed_over = true;
        m_toy->watch.came_in_front(now);
    }

    void look_after_toy(std::int64_t now)
    {
        if (!m_toy)
            return;
        const std::string name = TOY_NAMES[m_toy->index];
        if (const std::optional<ToyEnd> end = m_toy->process.ended()) {
            if (!end->by_its_own_key())
                say(name + " " + end->text() + "; back to the chooser");
            m_toy.reset();
            m_state.toy_ended(now);
            m_redraw = true;
            return;
        }
        std::string why;
        switch (m_toy->watch.due(now, why)) {
        case ToyWatch::Due::ask_to_end:
            if (!why.empty())
                say(name + " " + why);
            m_toy->process.ask_to_end();
            break;
        case ToyWatch::Due::kill:
            say(name + " " + why);
            m_toy->process.kill();
            break;
        case ToyWatch::Due::nothing: break;
        }
    }

    const Options& m_options;
    const ToyPictures& m_pictures;
    sdl::HeldWindow& m_window;
    std::unique_ptr<sdl::OneToyLock> m_lock;
    sdl::MonotonicClock m_clock;
    ChooserState m_state;
    // Its targets' places drawn from the clock's count at the start.
    TouchExit m_exit{SDL_GetPerformanceCounter()};
    std::optional<RunningToy> m_toy;
    std::int64_t m_keen_until = 0;
    bool m_keyboard_only = false;  // holding the keyboard alone while a toy starts
    sdl::Area m_shown_area;
    bool m_redraw = true;
    bool m_focused = false;
    bool m_first_toy_started = false;
    bool m_done = false;
    int m_status = 0;
};

int run_toy_box(const Options& options, const ToyPictures& pictures)
{
    const sdl::Warnings warnings(PROGRAM);
    // One toy at a time, the toy box's included: the toy box holds the lock
    // for its whole run and hands it to each toy it starts.
    const char* display = sdl::lock_display_name(std::getenv("WAYLAND_DISPLAY"), std::getenv("DISPLAY"));
    sdl::OneToyLock::Answer place = sdl::OneToyLock::take(std::getenv("XDG_RUNTIME_DIR"), display, PROGRAM);
    if (place.outcome == sdl::OneToyLock::Outcome::another_runs) {
        warnings.say(sdl::already_running_line(PROGRAM, place));
        return 0;
    }
    // The chooser lets the screen blank; a toy in front holds it on itself.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // A tap comes as a finger; the mouse event SDL would make of it too is not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    std::string error;
    const bool class_named = std::getenv("SDL_VIDEO_X11_WMCLASS") != nullptr;
    const std::unique_ptr<sdl::HeldWindow> window = sdl::HeldWindow::open(warnings, !options.kiosk, error);
    if (!window) {
        warnings.say_fatal(error);
        return 1;
    }
    // The window class the host named after the toy box is not passed on:
    // each toy's window is of its own class (its menu entry's, its icon's).
    // SDL names the toy box's later windows after its program anyway.
    if (!class_named) {
        unsetenv("SDL_VIDEO_X11_WMCLASS");
        unsetenv("SDL_VIDEO_WAYLAND_WMCLASS");
    }
    // Said once the toy box is sure to run: without a display it says only that.
    if (place.outcome == sdl::OneToyLock::Outcome::no_lock)
        warnings.say(sdl::no_lock_line(place));
    ToyBox box(options, pictures, *window, std::move(place.lock));
    return box.run();
}

std::optional<std::size_t> toy_named(std::string_view name)
{
    for (std::size_t toy = 0; toy < TOY_COUNT; ++toy)
        if (name == TOY_NAMES[toy])
            return toy;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    sdl::catch_quit_signals();
    std::string png;
    Options options;
    std::size_t selected = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--png" || argument == "--leave-note") && i + 1 < argc)
            (argument == "--png" ? png : options.leave_note) = argv[++i];
        else if (argument == "--kiosk")
            options.kiosk = true;
        else if (argument == "--select" && i + 1 < argc) {
            const std::string_view number = argv[++i];
            if (number.size() != 1 || number[0] < '0' || std::size_t(number[0] - '0') >= TOY_COUNT)
                return usage();
            selected = std::size_t(number[0] - '0');
        } else if ((argument == "--help" || argument == "-h") && argc == 2) {
            std::fputs(USAGE, stdout);
            std::puts("Shows the five toys full-screen and starts the one chosen; see playkit-toybox(6).");
            return 0;
        } else if (argument == "--version" && argc == 2) {
            std::printf("playkit-toybox (playkit toys) %s\n", PLAYKIT_VERSION);
            return 0;
        } else if (!options.first_toy && argument.substr(0, 1) != "-" && toy_named(argument)) {
            options.first_toy = toy_named(argument);
        } else if (argument.substr(0, 1) != "-") {
            // One line, the argument shown with no control character that a
            // terminal would act on.
            std::string shown(argument.substr(0, 100));
            for (char& c : shown)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    c = '?';
            std::fprintf(stderr, "%s: no toy named \"%s\" (%s)\n", PROGRAM, shown.c_str(), TOY_NAMES_SAID);
            return EXIT_USAGE;
        } else {
            return usage();
        }
    }
    const ToyPictures pictures = built_toy_pictures();
    if (!png.empty())
        return write_picture(png, selected, pictures);
    return run_toy_box(options, pictures);
}
