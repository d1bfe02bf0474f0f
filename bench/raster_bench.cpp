// The pixel primitives on a full 640x400 picture, and the full-screen seed
// fill against a plain clear of the same framebuffer (bench_main.cpp prints
// their ratio).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

#include "playkit/raster.hpp"

using namespace playkit;

namespace {

constexpr int WIDTH = 640;
constexpr int HEIGHT = 400;

void BM_clear(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    std::uint8_t colour = 0;
    for (auto _ : state) {
        colour ^= 1;
        fb.fill(colour);
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_clear);

// Every pass fills the whole empty screen: fill 1 where nothing is 1, then
// fill 0 where nothing is 0, and so on.
void BM_flood_fill_full_screen(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    FillScratch scratch;
    std::uint8_t colour = 0;
    for (auto _ : state) {
        colour ^= 1;
        raster_flood_fill(fb, Pixel{WIDTH / 2, HEIGHT / 2}, colour, colour, scratch);
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_flood_fill_full_screen);

// The same whole-screen fill with a border colour other than the fill colour
// (none on the picture), so pixels already of the fill colour must be passed
// through: 1 everywhere, then 2 everywhere, and so on.
void BM_flood_fill_full_screen_other_border(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    FillScratch scratch;
    std::uint8_t colour = 2;
    for (auto _ : state) {
        colour ^= 3;
        raster_flood_fill(fb, Pixel{WIDTH / 2, HEIGHT / 2}, colour, 3, scratch);
        benchmark::DoNotOptimize(fb.pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * WIDTH * HEIGHT);
}
BENCHMARK(BM_flood_fill_full_screen_other_border);

// The inside of an ellipse outline, as the toys fill their shapes.
void BM_flood_fill_ellipse(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    FillScratch scratch;
    raster_ellipse(fb, Pixel{WIDTH / 2, HEIGHT / 2}, 200, 150, 3);
    std::uint8_t colour = 1;
    for (auto _ : state) {
        colour ^= 3;  // 1, 2, 1, ...: never the border colour 3
        raster_flood_fill(fb, Pixel{WIDTH / 2, HEIGHT / 2}, colour, 3, scratch);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_flood_fill_ellipse);

// A picture of many small regions: every other column is a border, so the
// fill snakes through short runs.
void BM_flood_fill_comb(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    FillScratch scratch;
    for (int x = 1; x < WIDTH; x += 2)
        raster_line(fb, Pixel{x, x % 4 == 1 ? 0 : 1}, Pixel{x, HEIGHT - (x % 4 == 1 ? 2 : 1)}, 3);
    std::uint8_t colour = 1;
    for (auto _ : state) {
        colour ^= 3;
        raster_flood_fill(fb, Pixel{0, 0}, colour, 3, scratch);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_flood_fill_comb);

void BM_line(benchmark::State& state, Pixel from, Pixel to, std::uint16_t mask)
{
    Framebuffer fb(WIDTH, HEIGHT);
    for (auto _ : state) {
        raster_line(fb, from, to, 1, mask);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_line, short_10px, Pixel{100, 100}, Pixel{110, 104}, SOLID_LINE);
BENCHMARK_CAPTURE(BM_line, corner_to_corner, Pixel{0, 0}, Pixel{WIDTH - 1, HEIGHT - 1}, SOLID_LINE);
BENCHMARK_CAPTURE(BM_line, far_off_picture_clipped, Pixel{-30000, -20000}, Pixel{30000, 20000}, SOLID_LINE);
BENCHMARK_CAPTURE(BM_line, corner_to_corner_dashed, Pixel{0, 0}, Pixel{WIDTH - 1, HEIGHT - 1}, 0xF0F0);

void BM_box(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    for (auto _ : state) {
        raster_box(fb, Pixel{0, 0}, Pixel{WIDTH - 1, HEIGHT - 1}, 1, 0xF0F0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_box);

void BM_filled_box(benchmark::State& state, int width, int height)
{
    Framebuffer fb(WIDTH, HEIGHT);
    for (auto _ : state) {
        raster_filled_box(fb, Pixel{0, 0}, Pixel{width - 1, height - 1}, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_filled_box, box_100x100, 100, 100);
BENCHMARK_CAPTURE(BM_filled_box, full_screen, WIDTH, HEIGHT);

void BM_ellipse(benchmark::State& state, int radius_x, int radius_y)
{
    Framebuffer fb(WIDTH, HEIGHT);
    for (auto _ : state) {
        raster_ellipse(fb, Pixel{WIDTH / 2, HEIGHT / 2}, radius_x, radius_y, 1);
        benchmark::ClobberMemory();
    }
}
BENCHMARK_CAPTURE(BM_ellipse, radius_20, 20, 17);
BENCHMARK_CAPTURE(BM_ellipse, radius_200, 200, 166);
BENCHMARK_CAPTURE(BM_ellipse, mostly_off_picture, 5000, 4000);

void BM_arc(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    for (auto _ : state) {
        raster_arc(fb, Pixel{WIDTH / 2, HEIGHT / 2}, 200, 166, 1, -0.5, -4.0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_arc);

void BM_get_block(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    std::vector<std::int16_t> buffer(block_words_needed(100, 100, 1));
    for (auto _ : state) {
        benchmark::DoNotOptimize(raster_get_block(fb, Pixel{10, 10}, Pixel{109, 109}, 1, buffer));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_get_block);

void BM_put_block(benchmark::State& state)
{
    Framebuffer fb(WIDTH, HEIGHT);
    std::vector<std::int16_t> buffer(block_words_needed(100, 100, 1));
    raster_get_block(fb, Pixel{10, 10}, Pixel{109, 109}, 1, buffer);
    for (auto _ : state) {
        benchmark::DoNotOptimize(raster_put_block(fb, Pixel{300, 200}, 1, buffer));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_put_block);

}  // namespace
