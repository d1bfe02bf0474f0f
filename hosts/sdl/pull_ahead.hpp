// Samples pulled in larger pieces than a device asks for: the device takes
// them a buffer at a time, and a new pull comes only once the last one has
// all been taken. One thread uses it (the device's); drop() may be asked
// from another, and takes effect at the next fill.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace playkit::sdl {

class PullAhead {
public:
    // Fills `frames` samples (16-bit mono) at `out`.
    using Pull = void (*)(void* userdata, std::int16_t* out, int frames);

    PullAhead(Pull pull, void* userdata, int pull_frames);

    // Fills `frames` samples at `out` from what the last pull brought,
    // pulling again whenever that has all been taken.
    void fill(std::int16_t* out, std::size_t frames);
    // What was pulled and not yet taken is dropped at the next fill, which
    // begins with a fresh pull.
    void drop();

private:
    Pull m_pull;
    void* m_userdata;
    std::vector<std::int16_t> m_ahead;
    std::size_t m_from = 0;
    std::size_t m_end = 0;
    std::atomic<bool> m_dropping{false};
};

}  // namespace playkit::sdl
