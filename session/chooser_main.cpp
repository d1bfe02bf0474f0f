// playkit-chooser: the toys' session's only program on the screen. It shows
// the five toys, starts the one chosen as a program of its own (in front of
// the chooser: the compositor shows its newest window) and comes back when the
// toy ends, however it ends. The state machine and the picture are pure
// (chooser_state, chooser_picture); this file only moves SDL's events, the
// clock and the toy's process in and out of them.
//
//   playkit-chooser [--leave-note FILE]   FILE gets "left" when a grown-up leaves
//   playkit-chooser --png FILE [--select N]
//                                         writes the chooser's picture (toy N framed) and ends
#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "chooser_picture.hpp"
#include "chooser_state.hpp"
#include "files/png_file.hpp"
#include "files/safe_output.hpp"
#include "toy_pictures.hpp"
#include "toy_process.hpp"

using namespace playkit;
using namespace playkit::session;

namespace {

constexpr int EXIT_USAGE = 2;
// How often the toy's end and the blanking are looked at while no event comes.
constexpr int WAKE_MS = 100;

void say(const std::string& text)
{
    std::fprintf(stderr, "playkit-chooser: %s\n", text.c_str());
}

int usage()
{
    std::fprintf(stderr, "usage: playkit-chooser [--leave-note FILE] | --png FILE [--select 0-%zu]\n", TOY_COUNT - 1);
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

// The chooser's window: full screen, the picture at 4:3 on the first monitor,
// letterboxed in black, everything else black.
class ChooserWindow {
public:
    bool open(std::string& error)
    {
        m_window = SDL_CreateWindow("playkit-chooser", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                                    SDL_WINDOW_FULLSCREEN_DESKTOP);
        if (m_window)
            m_renderer = SDL_CreateRenderer(m_window, -1, 0);
        if (m_renderer)
            m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, PICTURE_WIDTH,
                                          PICTURE_HEIGHT);
        if (!m_texture) {
            error = SDL_GetError();
            return false;
        }
        return true;
    }
    ~ChooserWindow()
    {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        if (m_renderer)
            SDL_DestroyRenderer(m_renderer);
        if (m_window)
            SDL_DestroyWindow(m_window);
    }

    void show(const RgbImage& picture)
    {
        SDL_UpdateTexture(m_texture, nullptr, picture.rgb.data(), picture.width * 3);
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_renderer);
        const SDL_Rect area = picture_area();
        SDL_RenderCopy(m_renderer, m_texture, nullptr, &area);
        SDL_RenderPresent(m_renderer);
    }

    // The toy under a point of the window, if any.
    std::optional<std::size_t> toy_under(int x, int y) const
    {
        const SDL_Rect area = picture_area();
        if (area.w <= 0 || area.h <= 0 || x < area.x || y < area.y)
            return std::nullopt;
        return toy_at(int(std::int64_t(x - area.x) * PICTURE_WIDTH / area.w),
                      int(std::int64_t(y - area.y) * PICTURE_HEIGHT / area.h));
    }

    void size(int& width, int& height) const { SDL_GetRendererOutputSize(m_renderer, &width, &height); }

private:
    // The largest centred 4:3 area of the first monitor's part of the window:
    // where the compositor extends the window over every monitor (from the
    // layout's origin), the others stay black.
    SDL_Rect picture_area() const
    {
        int width = 0, height = 0;
        size(width, height);
        SDL_Rect monitor{0, 0, width, height};
        SDL_Rect first;
        if (SDL_GetNumVideoDisplays() > 1 && SDL_GetDisplayBounds(0, &first) == 0 && first.x >= 0 && first.y >= 0 &&
            first.x < width && first.y < height) {
            monitor = {first.x, first.y, std::min(first.w, width - first.x), std::min(first.h, height - first.y)};
        }
        SDL_Rect area = monitor;
        if (monitor.w * 3 >= monitor.h * 4)
            area.w = (monitor.h * 4 + 1) / 3;
        else
            area.h = (monitor.w * 3 + 2) / 4;
        area.x = monitor.x + (monitor.w - area.w) / 2;
        area.y = monitor.y + (monitor.h - area.h) / 2;
        return area;
    }

    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
};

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

int run_chooser(const ToyPictures& pictures, const std::string& leave_note)
{
    // The chooser lets the screen blank; a toy in front holds it on itself.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A tap comes as a finger; the mouse event SDL would make of it too is not wanted.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        say(std::string("no display: ") + SDL_GetError());
        return 1;
    }
    int status = 0;
    {
        ChooserWindow window;
        std::string error;
        if (!window.open(error)) {
            say("no window: " + error);
            SDL_Quit();
            return 1;
        }
        ChooserState state{std::int64_t(SDL_GetTicks64())};
        std::optional<ToyProcess> toy;
        std::size_t toy_index = 0;
        bool redraw = true;
        for (bool done = false; !done;) {
            if (redraw && !state.toy_running())
                window.show(draw_chooser(state, pictures));
            redraw = false;
            SDL_Event event;
            const bool got = SDL_WaitEventTimeout(&event, WAKE_MS) != 0;
            const std::int64_t now = std::int64_t(SDL_GetTicks64());
            Action action;
            const auto before = std::make_tuple(state.selected(), state.leave_progress(), state.blank());
            if (got) {
                switch (event.type) {
                case SDL_KEYDOWN: action = state.key_down(key_press(event.key), now); break;
                case SDL_KEYUP: state.key_up(int(event.key.keysym.scancode)); break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.which != SDL_TOUCH_MOUSEID)
                        action = state.tap(window.toy_under(event.button.x, event.button.y), now);
                    break;
                case SDL_FINGERDOWN: {
                    int width = 0, height = 0;
                    window.size(width, height);
                    action =
                        state.tap(window.toy_under(int(event.tfinger.x * width), int(event.tfinger.y * height)), now);
                    break;
                }
                case SDL_WINDOWEVENT:
                    if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                        event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                        state.forget_held_keys();
                    redraw = true;
                    break;
                case SDL_QUIT:
                    // Asked to end from outside (the session is ending): not a grown-up's leaving.
                    status = 1;
                    done = true;
                    break;
                default: break;
                }
            }
            state.tick(now);
            if (toy) {
                if (const std::optional<std::string> how = toy->ended()) {
                    if (*how != "ended with status 0")
                        say(std::string(TOY_NAMES[toy_index]) + " " + *how + "; back to the chooser");
                    toy.reset();
                    state.toy_ended(now);
                    redraw = true;
                }
            }
            if (action.kind == Action::Kind::start_toy) {
                toy_index = action.toy;
                toy = ToyProcess::start(own_folder() + "/" + TOY_NAMES[action.toy], error);
                if (!toy) {
                    say("cannot start " + error);
                    state.toy_ended(now);
                }
            } else if (action.kind == Action::Kind::leave) {
                status = write_leave_note(leave_note) ? 0 : 1;
                done = true;
            }
            if (before != std::make_tuple(state.selected(), state.leave_progress(), state.blank()))
                redraw = true;
        }
        if (toy)
            toy->stop();
    }
    SDL_Quit();
    return status;
}

}  // namespace

int main(int argc, char** argv)
{
    std::string png;
    std::string leave_note;
    std::size_t selected = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if ((argument == "--png" || argument == "--leave-note") && i + 1 < argc)
            (argument == "--png" ? png : leave_note) = argv[++i];
        else if (argument == "--select" && i + 1 < argc) {
            const std::string_view number = argv[++i];
            if (number.size() != 1 || number[0] < '0' || std::size_t(number[0] - '0') >= TOY_COUNT)
                return usage();
            selected = std::size_t(number[0] - '0');
        } else if ((argument == "--help" || argument == "-h") && argc == 2) {
            std::printf(
                "usage: playkit-chooser [--leave-note FILE] | --png FILE [--select 0-%zu] | --help | --version\n"
                "Shows the five toys full-screen and starts the one chosen; see playkit-chooser(6).\n",
                TOY_COUNT - 1);
            return 0;
        } else if (argument == "--version" && argc == 2) {
            std::printf("playkit-chooser (playkit toys) %s\n", PLAYKIT_VERSION);
            return 0;
        } else
            return usage();
    }
    std::string problems;
    const ToyPictures pictures = make_toy_pictures(problems);
    if (!problems.empty())
        say("some toys have no picture: " + problems);
    if (!png.empty())
        return write_picture(png, selected, pictures);
    return run_chooser(pictures, leave_note);
}
