// The program's sound: the player settings that stay in force from one
// play_tune call to the next, and the queue the host's player steps.
#pragma once
#include "playkit/sound_queue.hpp"

namespace playkit {

enum class Articulation { legato, normal, staccato };
enum class PlayMode { foreground, background };

struct TuneSettings {
    int octave = 4;          // 0-6
    int default_length = 4;  // 1-64
    int tempo = 120;         // 32-255 quarter notes per minute
    Articulation articulation = Articulation::normal;
    PlayMode mode = PlayMode::foreground;
};

struct SoundState {
    TuneSettings settings;
    SoundQueue queue;
};

}  // namespace playkit
