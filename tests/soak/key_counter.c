// key_counter: an ordinary window of another program on the desktop (SDL2, so
// a native Wayland client where SDL_VIDEODRIVER=wayland) that prints
// "keys N SECONDS" for every key press it receives, N the presses so far and
// SECONDS the CLOCK_REALTIME of its arrival, so that a soak run can tell
// whether a key got past the program that should have held it.
//   key_counter TITLE
#include <SDL.h>
#include <stdio.h>
#include <time.h>

int main(int argc, char** argv)
{
    const char* title = argc > 1 ? argv[1] : "key counter";
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "key_counter: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 320, 240, 0);
    if (!window) {
        fprintf(stderr, "key_counter: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    printf("ready %s\n", SDL_GetCurrentVideoDriver());
    fflush(stdout);
    long keys = 0;
    for (;;) {  // ended by a signal
        SDL_Event event;
        if (!SDL_WaitEventTimeout(&event, 500)) {
            if (renderer) {
                SDL_SetRenderDrawColor(renderer, 40, 90, 40, 255);
                SDL_RenderClear(renderer);
                SDL_RenderPresent(renderer);
            }
            continue;
        }
        // A close request (Alt+F4 let through) leaves the window up: its
        // keys are counted and it stays a target for the next ones.
        if (event.type == SDL_KEYDOWN) {
            struct timespec now;
            clock_gettime(CLOCK_REALTIME, &now);
            printf("keys %ld %ld.%03ld %s\n", ++keys, (long)now.tv_sec, now.tv_nsec / 1000000L,
                   SDL_GetKeyName(event.key.keysym.sym));
            fflush(stdout);
        }
    }
}
