// The audio driver choice and each driver's device life; see audio_driver.hpp.
#include "sdl/audio_driver.hpp"

#include "common/variable_set.hpp"

namespace playkit::sdl {

bool wants_preferred_audio_driver(const char* chosen_driver)
{
    return !variable_set(chosen_driver);
}

AudioDeviceLife audio_device_life(std::string_view driver)
{
    if (driver == OWN_PIPEWIRE_OUTPUT) {
        // 2.7 ms, as below. A paused stream is not scheduled at all and
        // plays again within a millisecond, so it is paused as soon as the
        // player has been idle a moment: the player is idle once the last
        // samples are pulled, and the graph takes them within two buffers.
        return {128, Ticks{TICKS_PER_SECOND / 20}, true};
    }
    if (driver == PREFERRED_AUDIO_DRIVER) {
        // 2.7 ms: PipeWire runs its graph at the smallest buffer its clients
        // ask for, so this is also the graph's period. Opening a stream
        // again costs a key 10-15 ms here, so the device stays open through
        // a child's pauses (keys 2.5 s apart) and closes after 3 s of quiet.
        return {128, Ticks{3 * TICKS_PER_SECOND}};
    }
    // 8 ms: a PulseAudio server holds about one buffer besides the one being
    // filled, so an entry queued while the device plays is heard within
    // about two. Measured on PulseAudio 16 on a busy machine: 512 frames
    // heard a key in 15-16 ms, 384 in 4-6 ms; 256 and 128 were no quicker
    // there, and the server ran dry inside one tone in six or more. While the
    // device is open SDL's audio thread wakes for every buffer (125 times a
    // second); opening it again here costs less than keeping it open long.
    return {384, Ticks{TICKS_PER_SECOND / 4}};
}

}  // namespace playkit::sdl
