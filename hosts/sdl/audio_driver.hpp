// Which of SDL's audio drivers the host asks for, and how it keeps the device
// on each: plain functions of the driver's name, testable without a server.
#pragma once
#include <string_view>

#include "playkit/time.hpp"

namespace playkit::sdl {

// When the user did not name a driver (SDL_AUDIODRIVER), the host's own
// PipeWire stream (pipewire_output.hpp) is tried first. Through PipeWire's
// PulseAudio service a stream is held to 256-frame requests and a new
// stream takes 10-15 ms to link, so a key was heard 18-24 ms late; natively,
// with a small buffer, in 5-7 ms. The host keeps it only when the server
// lists an output (a PipeWire running for screen sharing beside a
// PulseAudio server lists none); otherwise SDL's own order.
bool wants_preferred_audio_driver(const char* chosen_driver);
// The name the own PipeWire stream goes by, beside SDL's drivers' names.
constexpr const char* OWN_PIPEWIRE_OUTPUT = "pipewire-stream";
// SDL's PipeWire driver, when the user names it.
constexpr const char* PREFERRED_AUDIO_DRIVER = "pipewire";

// The callback buffer, and how long the player stays idle before the device
// is closed (the own PipeWire stream: paused).
struct AudioDeviceLife {
    int buffer_frames;
    Ticks idle_before_closing;
    // Closing only pauses the stream, which plays its first samples when it
    // goes on again (a new stream's are not played).
    bool pauses = false;
};
AudioDeviceLife audio_device_life(std::string_view driver);

}  // namespace playkit::sdl
