// What the toy and its sound process say to each other, over two sockets of
// a socketpair each (SOCK_SEQPACKET: one message a packet). The control
// socket carries the toy's requests and the sound process's news; the data
// socket carries the device's pulls and the samples that answer them, so
// that a pull is never queued behind a request the sound process is still
// carrying out (an opening that waits on the server).
#pragma once
#include <cstdint>

#include "common/sound_sample_rate.hpp"

namespace playkit::sdl::sound_link {

// The sound process finds its two sockets here.
constexpr int CONTROL_FD = 3;
constexpr int DATA_FD = 4;
// Its command line: the toy's own program, with this as the one argument.
constexpr const char* SOUND_PROCESS_ARGUMENT = "--sound-process";

// Toy to sound process, one byte.
constexpr char OPEN = 'O';   // open the device, unpaused, unless it is open
constexpr char CLOSE = 'C';  // close it, if it is open
// Sound process to toy: a byte, then text.
constexpr char OPENED = 'o';  // the driver's name
constexpr char FAILED = 'f';  // what went wrong
constexpr char CLOSED = 'c';
constexpr char LOST = 'l';  // the open device has gone (its server went)

// A pull: the device wants `frames` samples (16-bit mono); the answer is the
// same `number` followed by the samples.
struct Pull {
    std::uint32_t number;
    std::uint32_t frames;
};
// The most frames one pull may ask for.
constexpr std::uint32_t MAX_PULL_FRAMES = 8192;

constexpr int SAMPLE_RATE = SOUND_SAMPLE_RATE;

}  // namespace playkit::sdl::sound_link
