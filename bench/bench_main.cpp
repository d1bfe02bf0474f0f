// Runs the benchmarks, then prints the figures the toys are held to:
//   a full-screen seed fill against a plain clear of the same framebuffer
//   (target: at most 10 times the clear), and
//   the headless host's speed per toy in virtual seconds per real second
//   (target: at least 2000).
// The ratios come from this one run, so they compare like with like.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

class RatioReporter final : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            m_seconds[run.benchmark_name()] = seconds;
            if (auto counter = run.counters.find("virtual_s_per_s"); counter != run.counters.end())
                m_speed[run.benchmark_name()] = counter->second.value;
        }
    }

    void print_summary() const
    {
        std::printf("\n== figures\n");
        const auto clear = m_seconds.find("BM_clear");
        for (const char* fill_name : {"BM_flood_fill_full_screen", "BM_flood_fill_full_screen_other_border"}) {
            const auto fill = m_seconds.find(fill_name);
            if (clear == m_seconds.end() || fill == m_seconds.end())
                continue;
            const double ratio = fill->second / clear->second;
            std::printf("%s / BM_clear (640x400): %.1f (%.1f us / %.2f us)  target <= 10: %s\n", fill_name, ratio,
                        fill->second * 1e6, clear->second * 1e6, ratio <= 10 ? "met" : "NOT MET");
        }
        for (const auto& [name, speed] : m_speed)
            std::printf("%-28s %8.0f virtual s per real s  target >= 2000: %s\n", name.c_str(), speed,
                        speed >= 2000 ? "met" : "NOT MET");
    }

private:
    std::map<std::string, double> m_seconds;
    std::map<std::string, double> m_speed;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;  // tabular, without colour codes: the output is often kept in a file
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.print_summary();
    benchmark::Shutdown();
    return 0;
}
