// The sound process's own PipeWire stream; see pipewire_output.hpp. Threads:
// PipeWire's loop thread runs the listeners and the stream's process
// callback; the sound process's main thread makes the rest of the calls,
// under the loop's lock.
#include "sdl/pipewire_output.hpp"

#include <pipewire/pipewire.h>
#include <spa/param/audio/format-utils.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>

#include "sdl/pull_ahead.hpp"
#include "sdl/sound_link.hpp"

namespace playkit::sdl {

// Plays 16-bit mono sound through a PipeWire stream. connect starts the loop thread, reaches the
// server and waits until it has listed its objects, and gives up when none is an audio sink. The
// first play(true) makes the stream, and later calls only pause it or set it going. While it runs,
// on_process fills each buffer from `ahead`. A failure of the connection or the stream ends in
// go(), which lost() and lost_fd() report for good.
struct PipeWireOutput::State {
    int buffer_frames = 0;

    pw_thread_loop* loop = nullptr;
    pw_context* context = nullptr;
    pw_core* core = nullptr;
    spa_hook core_listener{};
    pw_registry* registry = nullptr;
    spa_hook registry_listener{};
    pw_stream* stream = nullptr;
    spa_hook stream_listener{};

    // The listeners set synced and sinks on the loop thread while connect waits; sync_seq is the
    // request whose answer ends that wait.
    int sync_seq = -1;
    bool synced = false;
    int sinks = 0;
    // Atomic because lost() reads it without the loop's lock.
    std::atomic<bool> gone{false};
    int gone_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    // The stream's samples, pulled PULL_FRAMES at a time (the loop's data
    // thread fills from it).
    std::unique_ptr<PullAhead> ahead;

    // Only the first call writes to the descriptor, however many failures follow. Nothing here
    // reads it back or clears the flag, so a loss is final.
    void go()
    {
        if (!gone.exchange(true) && gone_fd >= 0) {
            const std::uint64_t one = 1;
            (void)write(gone_fd, &one, sizeof one);
        }
    }

    // The thread stops first, so that no listener runs on objects being freed. The rest goes in
    // the reverse order of making, the loop last because the context was made on it. Each step
    // tests for null, since connect may give up half way.
    ~State()
    {
        if (loop)
            pw_thread_loop_stop(loop);
        if (stream)
            pw_stream_destroy(stream);
        if (registry)
            pw_proxy_destroy(reinterpret_cast<pw_proxy*>(registry));
        if (core)
            pw_core_disconnect(core);
        if (context)
            pw_context_destroy(context);
        if (loop)
            pw_thread_loop_destroy(loop);
        if (gone_fd >= 0)
            close(gone_fd);
    }
};

namespace {

using State = PipeWireOutput::State;

// Answers to any other request are passed over by the sequence number; the matching one wakes
// connect.
void on_core_done(void* data, std::uint32_t id, int seq)
{
    auto& state = *static_cast<State*>(data);
    if (id == PW_ID_CORE && seq == state.sync_seq) {
        state.synced = true;
        pw_thread_loop_signal(state.loop, false);
    }
}

void on_core_error(void* data, std::uint32_t id, int /*seq*/, int /*res*/, const char* /*message*/)
{
    auto& state = *static_cast<State*>(data);
    if (id == PW_ID_CORE) {  // the connection to the server: it has gone
        state.go();
        // Wakes connect if it is still waiting, so that a lost server is not waited for until the
        // timeout.
        pw_thread_loop_signal(state.loop, false);
    }
}

// Runs once for each object the server announces. The count only grows, which is enough because
// connect alone reads it, once the listing is over.
void on_global(void* data, std::uint32_t /*id*/, std::uint32_t /*permissions*/, const char* type,
               std::uint32_t /*version*/, const spa_dict* props)
{
    auto& state = *static_cast<State*>(data);
    if (!props || std::string_view(type) != PW_TYPE_INTERFACE_Node)
        return;
    const char* media_class = spa_dict_lookup(props, PW_KEY_MEDIA_CLASS);
    if (media_class && std::string_view(media_class) == "Audio/Sink")
        ++state.sinks;
}

void on_stream_state(void* data, pw_stream_state /*old*/, pw_stream_state now, const char* /*error*/)
{
    if (now == PW_STREAM_STATE_ERROR)
        static_cast<State*>(data)->go();
}

// Fills one buffer per call. It runs on PipeWire's real-time data thread (see
// PW_STREAM_FLAG_RT_PROCESS in play), so anything slow here is heard as a gap.
void on_process(void* data)
{
    auto& state = *static_cast<State*>(data);
    pw_buffer* buffer = pw_stream_dequeue_buffer(state.stream);
    if (!buffer)
        return;
    spa_data& out = buffer->buffer->datas[0];
    if (out.data && out.chunk) {
        // With one channel a frame is one sample: 4096 bytes hold 2048 frames, and a request for
        // 1024 lowers that to 1024. A request of 0 means PipeWire named no amount, and the whole
        // buffer counts.
        auto frames = std::uint32_t(out.maxsize / sizeof(std::int16_t));
        if (buffer->requested > 0 && buffer->requested < frames)
            frames = std::uint32_t(buffer->requested);
        if (frames > sound_link::MAX_PULL_FRAMES)
            frames = sound_link::MAX_PULL_FRAMES;
        state.ahead->fill(static_cast<std::int16_t*>(out.data), frames);
        // The chunk tells PipeWire which part of the buffer holds sound, so a buffer filled only
        // in part plays no stale samples.
        out.chunk->offset = 0;
        out.chunk->stride = sizeof(std::int16_t);
        out.chunk->size = frames * sizeof(std::int16_t);
    }
    // Queued even when nothing was written: a buffer kept back would be lost to the stream.
    pw_stream_queue_buffer(state.stream, buffer);
}

// Events not named here stay null, and PipeWire skips them.
pw_core_events core_events()
{
    pw_core_events events{};
    events.version = PW_VERSION_CORE_EVENTS;
    events.done = on_core_done;
    events.error = on_core_error;
    return events;
}
pw_registry_events registry_events()
{
    pw_registry_events events{};
    events.version = PW_VERSION_REGISTRY_EVENTS;
    events.global = on_global;
    return events;
}
pw_stream_events stream_events()
{
    pw_stream_events events{};
    events.version = PW_VERSION_STREAM_EVENTS;
    events.state_changed = on_stream_state;
    events.process = on_process;
    return events;
}
// Listeners are kept by address for as long as they listen.
const pw_core_events CORE_EVENTS = core_events();
const pw_registry_events REGISTRY_EVENTS = registry_events();
const pw_stream_events STREAM_EVENTS = stream_events();

// How long the server may take to list what it has.
constexpr int LISTING_SECONDS = 2;

}  // namespace

PipeWireOutput::PipeWireOutput(std::unique_ptr<State> state) : m_state(std::move(state)) {}

// Defaulted here, where State is complete, because the unique_ptr has to delete it.
PipeWireOutput::~PipeWireOutput() = default;

// Gives null and a reason in `error` on failure; State's destructor then takes down whatever was
// made so far. On success there is no stream yet, only a connection known to have an output.
std::unique_ptr<PipeWireOutput> PipeWireOutput::connect(Pull pull, void* userdata, int buffer_frames,
                                                        std::string& error)
{
    pw_init(nullptr, nullptr);
    auto state = std::make_unique<State>();
    state->ahead = std::make_unique<PullAhead>(pull, userdata, PULL_FRAMES);
    state->buffer_frames = buffer_frames;
    state->loop = pw_thread_loop_new("sound", nullptr);
    if (!state->loop) {
        error = "PipeWire could not be started";
        return nullptr;
    }
    state->context = pw_context_new(pw_thread_loop_get_loop(state->loop), nullptr, 0);
    if (!state->context || pw_thread_loop_start(state->loop) != 0) {
        error = "PipeWire could not be started";
        return nullptr;
    }
    // The listeners run under this lock, so none can run before the wait below lets go of it. The
    // answer to the sync therefore cannot arrive before sync_seq is stored.
    pw_thread_loop_lock(state->loop);
    state->core = pw_context_connect(state->context, nullptr, 0);
    if (state->core) {
        pw_core_add_listener(state->core, &state->core_listener, &CORE_EVENTS, state.get());
        state->registry = pw_core_get_registry(state->core, PW_VERSION_REGISTRY, 0);
        pw_registry_add_listener(state->registry, &state->registry_listener, &REGISTRY_EVENTS, state.get());
        // Its answer comes after every object the server had to list.
        state->sync_seq = pw_core_sync(state->core, PW_ID_CORE, 0);
        // The conditions are tested again after each wake-up, as a signal alone does not say what
        // happened. A wait that times out ends the loop with synced still false.
        while (!state->synced && !state->gone.load())
            if (pw_thread_loop_timed_wait(state->loop, LISTING_SECONDS) != 0)
                break;
    }
    // Copied while the lock is held, as the listeners go on running afterwards. The lock is
    // released before any return, because stopping the loop thread in State's destructor must not
    // happen with it held.
    const bool answered = state->core && state->synced && !state->gone.load();
    const int sinks = state->sinks;
    pw_thread_loop_unlock(state->loop);
    if (!state->core) {
        error = "no PipeWire server";
        return nullptr;
    }
    if (!answered) {
        error = "the PipeWire server does not answer";
        return nullptr;
    }
    // Tested last, because a count of 0 means something only when the listing is complete.
    if (sinks == 0) {
        error = "PipeWire lists no output";
        return nullptr;
    }
    return std::unique_ptr<PipeWireOutput>(new PipeWireOutput(std::move(state)));
}

// Pausing before the stream was ever made does nothing. A stream that cannot be made or connected
// is not reported here but through lost().
void PipeWireOutput::play(bool on)
{
    State& state = *m_state;
    pw_thread_loop_lock(state.loop);
    // Going on again, the stream begins with a fresh pull: what was pulled
    // before the pause is silence the player has already left behind.
    if (on)
        state.ahead->drop();
    if (state.stream) {
        pw_stream_set_active(state.stream, on);
    } else if (on) {
        // A fraction of a second, frames over rate: 512 buffer frames give "512/" and the sample
        // rate. It is a request, and PipeWire may settle on another size.
        const std::string latency = std::to_string(state.buffer_frames) + "/" + std::to_string(sound_link::SAMPLE_RATE);
        pw_properties* props =
            pw_properties_new(PW_KEY_MEDIA_TYPE, "Audio", PW_KEY_MEDIA_CATEGORY, "Playback", PW_KEY_MEDIA_ROLE, "Game",
                              PW_KEY_NODE_LATENCY, latency.c_str(), nullptr);
        // The stream takes over the properties, so they are not freed here.
        state.stream = pw_stream_new(state.core, "toy", props);
        if (state.stream) {
            pw_stream_add_listener(state.stream, &state.stream_listener, &STREAM_EVENTS, &state);
            std::uint8_t pod[1024];
            spa_pod_builder builder = SPA_POD_BUILDER_INIT(pod, sizeof pod);
            spa_audio_info_raw format{};
            format.format = SPA_AUDIO_FORMAT_S16;
            format.channels = 1;
            format.rate = sound_link::SAMPLE_RATE;
            // Only one format is offered, which is why on_process can write 16-bit mono without
            // looking at what was agreed.
            const spa_pod* params[] = {spa_format_audio_raw_build(&builder, SPA_PARAM_EnumFormat, &format)};
            // AUTOCONNECT leaves the choice of output to the session manager, and MAP_BUFFERS
            // gives on_process memory it can write to.
            const auto flags =
                pw_stream_flags(PW_STREAM_FLAG_AUTOCONNECT | PW_STREAM_FLAG_MAP_BUFFERS | PW_STREAM_FLAG_RT_PROCESS);
            if (pw_stream_connect(state.stream, PW_DIRECTION_OUTPUT, PW_ID_ANY, flags, params, 1) != 0)
                state.go();
        } else {
            state.go();
        }
    }
    pw_thread_loop_unlock(state.loop);
}

bool PipeWireOutput::lost() const
{
    return m_state->gone.load();
}

// Still owned by this object, so the caller must not close it. It becomes readable when the output
// is lost, and is -1 when it could not be made; then only lost() tells.
int PipeWireOutput::lost_fd() const
{
    return m_state->gone_fd;
}

}  // namespace playkit::sdl
