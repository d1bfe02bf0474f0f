// The sound process's own PipeWire stream, used in place of SDL's PipeWire
// driver when the user named no driver: SDL's can only close a stream, and
// a new one takes a key 10-15 ms to link, so it was kept open through a
// child's pauses at a 2.7 ms buffer, waking the process 375 times a second
// while nothing sounded. This one is paused instead (an inactive stream is
// not scheduled at all), and goes on within a millisecond of being asked.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace playkit::sdl {

class PipeWireOutput {
public:
    // The device's pulls: fill `frames` samples (16-bit mono) at `out`.
    using Pull = void (*)(void* userdata, std::int16_t* out, int frames);

    // Connects to the PipeWire server of the session; nothing when there is
    // none, or it lists no output (a PipeWire for screen sharing beside a
    // PulseAudio server), with `error` saying which.
    static std::unique_ptr<PipeWireOutput> connect(Pull pull, void* userdata, int buffer_frames, std::string& error);
    ~PipeWireOutput();
    PipeWireOutput(const PipeWireOutput&) = delete;
    PipeWireOutput& operator=(const PipeWireOutput&) = delete;

    // The stream plays (made at the first call) or is paused.
    void play(bool on);
    // The server has gone, or the stream failed: nothing plays any more.
    bool lost() const;

    struct State;

private:
    explicit PipeWireOutput(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace playkit::sdl
