// Which of SDL's audio drivers the host asks for, and how it keeps the device
// on each: plain functions of the driver's name, testable without a server.
#pragma once
#include <string_view>

#include "playkit/time.hpp"

namespace playkit::sdl {

// The driver tried first when the user did not name one (SDL_AUDIODRIVER):
// PipeWire's own. Through its PulseAudio service a stream is held to
// 256-frame requests and a new stream takes 10-15 ms to link, so a key was
// heard 18-24 ms late; natively, with a small buffer kept open, in 5-7 ms.
// The host keeps it only when it lists an output (a PipeWire running for
// screen sharing beside a PulseAudio server lists none); otherwise SDL's
// own order.
constexpr const char* PREFERRED_AUDIO_DRIVER = "pipewire";
bool wants_preferred_audio_driver(const char* chosen_driver);

// The callback buffer, and how long the player stays idle before the device
// is closed.
struct AudioDeviceLife {
    int buffer_frames;
    Ticks idle_before_closing;
};
AudioDeviceLife audio_device_life(std::string_view driver);

}  // namespace playkit::sdl
