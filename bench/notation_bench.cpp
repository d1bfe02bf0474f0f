// The two notation readers: the tune reader with a sink that only counts,
// and the drawing-command reader on a four-colour screen, each on the kind
// of text the toys hand them and on a long text.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "headless/headless_host.hpp"
#include "playkit/playkit.hpp"
#include "playkit/program.hpp"
#include "playkit/run_program.hpp"
#include "playkit/tune_reader.hpp"

using namespace playkit;
using namespace playkit::headless;

namespace {

class CountingSink final : public TuneSink {
public:
    void append(const SoundEntry& entry) override { m_periods += entry.periods; }
    long periods() const { return m_periods; }

private:
    long m_periods = 0;
};

// Items as the key-press toy's tune table holds them, one played per call
// through "X" and a token.
const std::array<std::string, 12> TUNE_ITEMS = {"o3 L8 F#.", "A 16", "A.",      "F# 16", "B 4",    "ML A 4",
                                                "MN P4",     "E.",   "L2 ML A", "< B.",  "> D 16", "P8."};

void BM_tune_item_by_reference(benchmark::State& state)
{
    VariableTable table;
    std::string item;
    const std::string text = "X" + table.make_reference(item);
    TuneSettings settings;
    settings.tempo = 160;
    settings.default_length = 8;
    CountingSink sink;
    std::size_t next = 0;
    for (auto _ : state) {
        item = TUNE_ITEMS[next];
        next = (next + 1) % TUNE_ITEMS.size();
        read_tune(text, settings, sink, table);
    }
    benchmark::DoNotOptimize(sink.periods());
}
BENCHMARK(BM_tune_item_by_reference);

void BM_tune_long_text(benchmark::State& state)
{
    VariableTable table;
    std::string text;
    for (int i = 0; i < 8; ++i)
        text +=
            "o3 L8 F#. A 16 A. F# 16 B 4 ML A 4 A 2 A 4 MN P4 E. A 16 A. A 16 L2 ML A A A 4 MN L8 P4 "
            "< B. > D 16 D. D 16 N34;8 T160 ";
    CountingSink sink;
    for (auto _ : state) {
        TuneSettings settings;
        read_tune(text, settings, sink, table);
    }
    benchmark::DoNotOptimize(sink.periods());
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_tune_long_text);

// A program on the four-colour screen, as the key-press toys draw.
struct DrawingProgram {
    HeadlessHost host;
    Program program{host};
    DrawingProgram() { set_screen_mode(program, 1); }
};

// The key-press toys' turtle shape: a line out and back, a line to a point
// where the pen stays, then a turn.
void BM_drawing_turtle_pair(benchmark::State& state)
{
    DrawingProgram drawing;
    Program& program = drawing.program;
    float radius = 60, angle_b = 40, d1 = 90, centre_y = 110, d2 = 37;
    const std::string text = "NM=" + make_reference(program, radius) + ",=" + make_reference(program, angle_b) +
                             "M=" + make_reference(program, d1) + ",=" + make_reference(program, centre_y) +
                             "TA=" + make_reference(program, d2);
    for (auto _ : state) {
        d2 = d2 > 300 ? 0 : d2 + 7;
        run_drawing_commands(program, text);
    }
}
BENCHMARK(BM_drawing_turtle_pair);

// The key-press toys' starburst: twenty turned rays from a centre.
void BM_drawing_starburst(benchmark::State& state)
{
    DrawingProgram drawing;
    Program& program = drawing.program;
    float j = 0, angle = 0, px = 160, py = 100;
    const std::string to_centre = "M=" + make_reference(program, px) + ",=" + make_reference(program, py) +
                                  "TA=" + make_reference(program, angle);
    const std::string ray = "NU=" + make_reference(program, j);
    for (auto _ : state) {
        for (int pass = 1; pass <= 20; ++pass) {
            j = float(pass);
            angle = j * 18;
            run_drawing_commands(program, to_centre);
            run_drawing_commands(program, ray);
        }
    }
}
BENCHMARK(BM_drawing_starburst);

void BM_drawing_long_text(benchmark::State& state)
{
    DrawingProgram drawing;
    Program& program = drawing.program;
    std::string text = "BM160,100 S4 ";
    for (int i = 0; i < 16; ++i)
        text += "TA" + std::to_string(i * 22) + " U30 R30 D30 L30 E10 F10 G10 H10 BM+3,-2 NR40 C" +
                std::to_string(i % 4) + " ";
    for (auto _ : state)
        run_drawing_commands(program, text);
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}
BENCHMARK(BM_drawing_long_text);

}  // namespace
