// Writing the sound log and the speaker's WAV of a headless run.
#include "hosts/headless/run_outputs.hpp"

#include <cstdio>
#include <memory>
#include <vector>

#include "hosts/headless/speaker_timeline.hpp"
#include "hosts/headless/wav_file.hpp"

namespace playkit {

namespace {

const char* kind_name(EntryKind kind)
{
    switch (kind) {
    case EntryKind::note: return "note";
    case EntryKind::gap: return "gap";
    case EntryKind::rest: return "rest";
    case EntryKind::tone: return "tone";
    }
    return "?";
}

}  // namespace

bool write_sound_log(const std::string& path, const HeadlessHost& host, std::string& error)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "w"), std::fclose);
    if (!file) {
        error = "cannot write " + path;
        return false;
    }
    std::fprintf(file.get(), "start\thz\tperiods\tkind\n");
    for (const SoundLogEntry& line : host.sound_log())
        std::fprintf(file.get(), "%lld\t%u\t%u\t%s\n", static_cast<long long>(line.start_period),
                     unsigned(line.entry.hz), unsigned(line.entry.periods), kind_name(line.entry.kind));
    if (std::fflush(file.get()) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

bool write_speaker_wav(const std::string& path, const HeadlessHost& host, std::string& error)
{
    constexpr int SAMPLE_RATE = 48000;
    // Up to the end of the run: a sound still playing when the run stopped is
    // cut off there, as the speaker was.
    const std::vector<std::int16_t> samples =
        render_speaker_timeline(host.speaker_changes(), host.period(), SAMPLE_RATE);
    return write_wav_mono16(path, samples, SAMPLE_RATE, error);
}

}  // namespace playkit
