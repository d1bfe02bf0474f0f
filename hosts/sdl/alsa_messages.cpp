// See alsa_messages.hpp. The library is the one SDL itself uses: Debian's SDL
// links it, and a build that loads it later loads the same one by its name.
// It is asked for by name, so that a system without ALSA still runs.
#include "sdl/alsa_messages.hpp"

#include <dlfcn.h>

namespace playkit::sdl {

namespace {

// ALSA's error handler: (file, line, function, error, format, ...).
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void say_nothing(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void silence_alsa_library_lines()
{
    // Kept loaded: the handler is the library's until the program ends.
    void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!library)
        library = dlopen("libasound.so.2", RTLD_NOW);
    if (!library)
        return;
    if (auto* set_handler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(library, "snd_lib_error_set_handler")))
        set_handler(say_nothing);
}

}  // namespace playkit::sdl
