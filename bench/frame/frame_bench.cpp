// The cost of one whole frame on memory bitmaps (clear, the 26 x 25 map with
// all six layers filled, the facing overlay, the console, the copy to a
// screen-sized bitmap) beside one plain 640 x 480 blit, the memory-bandwidth
// floor. Prints both and their ratio.
#include "game/console.h"
#include "game/game_setup.h"
#include "game/movement.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world.h"
#include "tests/game/test_art.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

BITMAP* screen_copy = nullptr;

void fill_world() {
    world_reset();
    game_setup();
    for (int layer = 1; layer <= LAYER_COUNT; layer++)
        for (int i = 0; i < MAP_CAPACITY; i++)
            world_layer(layer)[i] = 1 + (i * 7 + layer * 11) % (TEST_TILE_COUNT - 1);
    for (int i = 0; i < 7; i++)
        console_add("A line of console text for the benchmark");
}

void one_frame() {
    clear_bitmap(back_buffer);
    draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5), world_layer(6),
               player(1).x, player(1).y, layer_visible);
    draw_facing_overlay();
    draw_console();
    blit(back_buffer, screen_copy, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

void BM_whole_frame(benchmark::State& state) {
    fill_world();
    for (auto _ : state) {
        one_frame();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_whole_frame)->Unit(benchmark::kMicrosecond);

void BM_plain_blit(benchmark::State& state) {
    for (auto _ : state) {
        blit(back_buffer, screen_copy, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_plain_blit)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                ns_per_iteration[run.run_name.function_name] = run.real_accumulated_time * 1e9 / run.iterations;
    }
    std::map<std::string, double> ns_per_iteration;
};

}  // namespace

int main(int argc, char** argv) {
    headless_allegro(16);
    TestArt art;
    screen_copy = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double frame = reporter.ns_per_iteration["BM_whole_frame"];
    const double plain = reporter.ns_per_iteration["BM_plain_blit"];
    if (frame > 0 && plain > 0)
        std::printf("whole frame %.1f us, plain 640 x 480 blit %.1f us, ratio %.1f\n", frame / 1000, plain / 1000,
                    frame / plain);
    destroy_bitmap(screen_copy);
    benchmark::Shutdown();
    return 0;
}
