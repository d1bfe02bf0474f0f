// Fuzz target for toyrun's key-script reader. The input is the script text.
// A script either parses, or fails with a message naming the bad token;
// never both, never neither. A script that parses is then played into a
// headless host by a tiny program that polls the keyboard for ten seconds of
// virtual time, so key delivery, floods into the 15-key buffer, idle spells
// of any length and "stop" are exercised as toyrun would.
#include <string>
#include <string_view>

#include "fuzz_checks.hpp"
#include "headless/headless_host.hpp"
#include "headless/key_script.hpp"
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"
#include "playkit/run_program.hpp"

namespace {

constexpr long long LONGEST_WAIT_MS = 1000LL * 60 * 60 * 24 * 366;
constexpr std::int64_t RUN_SECONDS = 10;

void poll_for_ever(playkit::Program& program)
{
    for (;;) {
        const playkit::KeyText key = playkit::poll_key(program);
        if (key.size() > 2 || (key.size() == 1 && key.code(0) == 0) || (key.size() == 2 && !key.is_extended()))
            fuzz::fail("poll_key returned a malformed KeyText");
        if (program.keyboard.size() > playkit::KeyboardBuffer::CAPACITY)
            fuzz::fail("keyboard buffer holds more than its capacity");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = playkit::headless::parse_key_script(std::string(text), error);
    if (!script) {
        if (error.empty())
            fuzz::fail("a script was refused with no message");
        return 0;
    }
    if (!error.empty())
        fuzz::fail("a script parsed and also set an error");

    std::size_t tokens = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r' &&
            (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t' || text[i - 1] == '\n' || text[i - 1] == '\r'))
            ++tokens;
    if (script->size() != tokens)
        fuzz::fail("a script step for something other than one token");
    for (const playkit::headless::ScriptStep& step : *script) {
        if (const auto* group = std::get_if<playkit::headless::KeyGroup>(&step); group && group->keys.empty())
            fuzz::fail("an empty key group");
        if (const auto* wait = std::get_if<playkit::headless::IdleWait>(&step);
            wait && (wait->milliseconds < 0 || wait->milliseconds > LONGEST_WAIT_MS))
            fuzz::fail("an idle spell out of range");
    }

    playkit::headless::HeadlessOptions options;
    options.limit = playkit::Ticks{RUN_SECONDS * playkit::TICKS_PER_SECOND};
    playkit::headless::HeadlessHost host(std::move(*script), options);
    try {
        playkit::run_program(host, poll_for_ever);
        fuzz::fail("the polling program ended by itself");
    } catch (const playkit::headless::RunStopped&) {
    }
    return 0;
}
