// Headless simulation speed: each toy runs under the headless host from the
// soak runs' seeded key stream (tools/soak_stream.hpp) for an hour of idle
// time, and the counter virtual_s_per_s is virtual seconds per real second.
#include <benchmark/benchmark.h>

#include <string>

#include "headless/headless_host.hpp"
#include "playkit/run_program.hpp"
#include "soak_stream.hpp"
#include "toy_list.hpp"

using namespace playkit;
using namespace playkit::headless;

namespace {

constexpr long long IDLE_MS = 60LL * 60 * 1000;
constexpr std::uint64_t SEED = 1;

void BM_headless(benchmark::State& state, const char* toy_name)
{
    const ToyEntry* toy = find_toy(toy_name);
    std::string error;
    const auto script = parse_key_script(soak::soak_script(toy_name, IDLE_MS, SEED).value(), error);
    if (!toy || !toy->main || !script) {
        state.SkipWithError("toy not built or script refused");
        return;
    }
    HeadlessOptions options;
    options.limit = Ticks{10 * IDLE_MS / 1000 * TICKS_PER_SECOND};
    double virtual_seconds = 0;
    for (auto _ : state) {
        HeadlessHost host(*script, options);
        if (run_program(host, toy->main) != 0) {
            state.SkipWithError("the toy did not end normally");
            return;
        }
        virtual_seconds += double(host.now().count) / TICKS_PER_SECOND;
    }
    state.counters["virtual_s_per_s"] = benchmark::Counter(virtual_seconds, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_headless, popnote, "popnote")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_headless, popbeep, "popbeep")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_headless, hoorayla, "hoorayla")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_headless, draw, "draw")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_headless, scribbo, "scribbo")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
