// The baseline of the toy box's start-up measurement: the least an SDL program
// does to put a window over the whole screen. SDL's video started, one window
// made at the screen's size and full screen on the desktop's mode, filled with
// one colour through the window's plain framebuffer (the toys' own way of
// drawing, the quickest SDL has here), shown, and then nothing but waiting for
// the end. With --borderless the window only covers the screen, with no
// full-screen state: SDL then waits for no window manager's word, the least
// SDL takes to put a screenful up.
//   empty-window [--borderless] [RRGGBB]   (default 0000aa); ends on SDL's quit (SIGTERM, SIGINT)
#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

void fill(SDL_Window* window, unsigned long colour)
{
    SDL_Surface* surface = SDL_GetWindowSurface(window);
    if (!surface)
        return;
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, Uint8(colour >> 16), Uint8(colour >> 8), Uint8(colour)));
    SDL_UpdateWindowSurface(window);
}

}  // namespace

int main(int argc, char** argv)
{
    unsigned long colour = 0x0000aa;
    const bool borderless = argc > 1 && std::strcmp(argv[1], "--borderless") == 0;
    const int first = borderless ? 2 : 1;
    if (argc > first + 1 || (argc == first + 1 && std::sscanf(argv[first], "%6lx", &colour) != 1)) {
        std::fputs("usage: empty-window [--borderless] [RRGGBB]\n", stderr);
        return 2;
    }
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "empty-window: %s\n", SDL_GetError());
        return 1;
    }
    // At the screen's size: without a window manager, which is what makes a
    // window full screen on X11, it still covers the screen.
    SDL_Rect bounds{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &bounds);
    const Uint32 flags = borderless ? SDL_WINDOW_BORDERLESS : SDL_WINDOW_BORDERLESS | SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* window = SDL_CreateWindow("empty-window", bounds.x, bounds.y, bounds.w, bounds.h, flags);
    if (!window || !SDL_GetWindowSurface(window)) {
        std::fprintf(stderr, "empty-window: %s\n", SDL_GetError());
        return 1;
    }
    fill(window, colour);
    SDL_Event event;
    while (SDL_WaitEvent(&event) != 0 && event.type != SDL_QUIT)
        if (event.type == SDL_WINDOWEVENT)  // uncovered or resized: the same colour again
            fill(window, colour);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
