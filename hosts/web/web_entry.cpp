// The module's entry points, called by the page (web/toy-page.js): run a toy
// by name, and the key and audio callbacks that go to the running toy's host.
// Main thread only; the callbacks come while the toy is suspended in a yield.
#include <emscripten.h>

#include <optional>
#include <string_view>

#include "playkit/run_program.hpp"
#include "toy_list.hpp"
#include "web/dom_keys.hpp"
#include "web/web_host.hpp"
#include "web/web_page.hpp"

using playkit::Key;
using playkit::web::WebHost;

namespace {

// Hands the host to the page for the life of the run, and takes it back
// however the run ends.
class AttachedHost {
public:
    explicit AttachedHost(WebHost& host) { playkit::web::page_attach_host(&host); }
    ~AttachedHost() { playkit::web::page_attach_host(nullptr); }
    AttachedHost(const AttachedHost&) = delete;
    AttachedHost& operator=(const AttachedHost&) = delete;
};

}  // namespace

extern "C" {

// Runs the named toy until it ends and gives its exit status; -1 for a name
// that is not a toy. `sample_rate` is that of the
// page's audio output, 0 when it has none. The page calls it through Asyncify,
// so it returns (a promise) at once and settles when the toy ends.
EMSCRIPTEN_KEEPALIVE int playkit_web_run(const char* toy_name, int sample_rate)
{
    const playkit::ToyEntry* toy = playkit::find_toy(std::string_view(toy_name));
    if (!toy)
        return -1;
    WebHost host(sample_rate);
    AttachedHost attached(host);
    return playkit::run_program(host, toy->main);
}

// A key event of the page: its `code` and `key` (UTF-8) and the modifier bits
// of dom_keys.hpp. A key with a PC form goes to the program's buffer.
EMSCRIPTEN_KEEPALIVE void playkit_web_key_event(WebHost* host, const char* code, const char* key, int modifiers)
{
    if (const std::optional<Key> pc_key = playkit::web::key_for_dom_event(code, key, modifiers))
        host->key_arrived(*pc_key);
}

// A touch or click at (x, y) in the pixels of the picture shown last.
EMSCRIPTEN_KEEPALIVE void playkit_web_tap(WebHost* host, int x, int y)
{
    host->tap_arrived(x, y);
}

// Ends the toy with status 0: the page's grown-up exit on a touch screen.
EMSCRIPTEN_KEEPALIVE void playkit_web_end(WebHost* host)
{
    host->request_end();
}

// The next `frames` samples of sound, as floats in [-1, 1] in the module's memory.
EMSCRIPTEN_KEEPALIVE const float* playkit_web_audio(WebHost* host, int frames)
{
    return host->pull_audio(frames);
}

}  // extern "C"
