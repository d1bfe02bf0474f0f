// Writing the picture, the sound log and the speaker's WAV of a headless run.
#include "headless/run_outputs.hpp"

#include <cerrno>
#include <cstdio>

#include "files/png_file.hpp"

namespace playkit::headless {

namespace {

// Carries a run's sound to disk as it happens and its picture at the end. RunOutputs::open
// prepares the outputs whose paths are not empty; after that, entries become lines of the log,
// while speaker changes go through the renderer, whose sample blocks go to the WAV writer. Errors
// met on the way are kept and reported by failed(), and finish() either completes the outputs or,
// after such an error, drops them all.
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

WavWriter::Size wav_size_for(std::int64_t longest_period)
{
    return WavWriter::fits_plain_wav(period_start_sample(longest_period, WAV_SAMPLE_RATE))
               ? WavWriter::Size::fits_plain_wav
               : WavWriter::Size::may_exceed_plain_wav;
}

}  // namespace

std::unique_ptr<RunOutputs> RunOutputs::open(const RunOutputPaths& paths, std::int64_t longest_period,
                                             std::string& error)
{
    std::unique_ptr<RunOutputs> outputs(new RunOutputs);
    if (!paths.png.empty() && !(outputs->m_png = files::SafeOutput::open(paths.png, error)))
        return nullptr;
    if (!paths.sound.empty()) {
        if (!(outputs->m_sound = files::SafeOutput::open(paths.sound, error)))
            return nullptr;
        std::fprintf(outputs->m_sound->file(), "start\thz\tperiods\tkind\n");
    }
    if (!paths.wav.empty()) {
        if (!(outputs->m_wav = files::SafeOutput::open(paths.wav, error)))
            return nullptr;
        outputs->m_wav_writer = WavWriter::open(*outputs->m_wav, WAV_SAMPLE_RATE, wav_size_for(longest_period), error);
        if (!outputs->m_wav_writer)
            return nullptr;
        // The renderer's callback keeps this reference, so the writer must outlive the renderer;
        // it stays valid when the RunOutputs pointer is handed on, as the writer has its own
        // allocation.
        WavWriter& writer = *outputs->m_wav_writer;
        outputs->m_renderer = std::make_unique<SpeakerRenderer>(
            [&writer](std::span<const std::int16_t> block) { writer.write(block); }, WAV_SAMPLE_RATE);
    }
    return outputs;
}

// Members go in reverse order of declaration: the renderer before the writer it feeds, and the
// writer before the file it was opened on.
RunOutputs::~RunOutputs() = default;

void RunOutputs::entry_began(const SoundLogEntry& line)
{
    // After the first failure no more lines are tried, so m_sound_error keeps the original reason.
    if (!m_sound || !m_sound_error.empty())
        return;
    if (std::fprintf(m_sound->file(), "%lld\t%u\t%u\t%s\n", static_cast<long long>(line.start_period),
                     unsigned(line.entry.hz), unsigned(line.entry.periods), kind_name(line.entry.kind)) < 0 ||
        std::ferror(m_sound->file()))
        m_sound_error = m_sound->failure(errno);
}

bool RunOutputs::failed() const
{
    return !m_sound_error.empty() || (m_wav_writer && !m_wav_writer->error().empty());
}

void RunOutputs::speaker_changed(const SpeakerEvent& change)
{
    if (m_renderer)
        m_renderer->change(change);
}

std::vector<std::string> RunOutputs::finish(const Screen& last_frame, std::int64_t end_period)
{
    std::vector<std::string> errors;
    std::string error;
    if (failed()) {
        // The run stopped at the failed write: no output is put in place.
        if (!m_sound_error.empty())
            errors.push_back(m_sound_error);
        if (m_wav_writer && !m_wav_writer->error().empty())
            errors.push_back(m_wav_writer->error());
        // Released without a finish, users before what they use: renderer, writer, then file.
        m_renderer.reset();
        m_wav_writer.reset();
        m_wav.reset();
        m_sound.reset();
        m_png.reset();
        return errors;
    }
    // The file is completed only if the picture was written in full; either failure leaves its
    // reason in error.
    if (m_png && !(files::write_png(*m_png, render_rgb(last_frame), error) && m_png->finish(error)))
        errors.push_back(error);
    if (m_sound && !m_sound->finish(error))
        errors.push_back(error);
    if (m_renderer) {
        // Up to the end of the run: a sound still playing when the run stopped
        // is cut off there, as the speaker was.
        m_renderer->finish(end_period);
        // Comes after the renderer's finish, which may still send samples to the writer.
        if (!m_wav_writer->finish(error))
            errors.push_back(error);
    }
    m_png.reset();
    m_sound.reset();
    m_renderer.reset();
    m_wav_writer.reset();
    m_wav.reset();
    return errors;
}

}  // namespace playkit::headless
