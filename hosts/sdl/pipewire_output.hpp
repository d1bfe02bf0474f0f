// The sound process's own PipeWire stream, used in place of SDL's PipeWire
// driver when the user named no driver: SDL's can only close a stream, and
// a new one takes a key 10-15 ms to link, so it was kept open through a
// child's pauses at a 2.7 ms buffer, waking the process 375 times a second
// while nothing sounded. This one is paused instead (an inactive stream is
// not scheduled at all), and goes on within a millisecond of being asked.
//
// The graph runs at the small buffer, so that a stream going on again is
// heard within a few milliseconds; the samples are pulled PULL_FRAMES at a
// time and handed to the graph a buffer at a time, so that a pull (a round
// trip to the toy) comes a third as often while a sound plays.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace playkit::sdl {

class PipeWireOutput {
public:
    // The device's pulls: fill `frames` samples (16-bit mono) at `out`.
    using Pull = void (*)(void* userdata, std::int16_t* out, int frames);
    // Samples a pull asks for: as SDL's other drivers' buffer (8 ms), so
    // that a sound queued while another plays begins as soon as there; the
    // first pull after the stream goes on again begins it at once.
    static constexpr int PULL_FRAMES = 384;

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
    // Readable once lost() is true, for a poll that waits for it.
    int lost_fd() const;

    struct State;

private:
    explicit PipeWireOutput(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace playkit::sdl
