// The cost of one whole frame on memory bitmaps (clear, the 26 x 25 map with
// all six layers filled, the facing overlay, the console, the copy to a
// screen-sized bitmap) beside one plain 640 x 480 blit, the memory-bandwidth
// floor. The frame is drawn with the tests' solid test pictures and with the
// project's own datafiles (when built), each with its items sorted at load
// and unsorted (every item through draw_sprite). Prints each frame's ratio
// to the plain blit.
#include "game/console.h"
#include "game/draw_item.h"
#include "game/game_setup.h"
#include "game/local_player.h"
#include "game/program.h"
#include "game/renderer.h"
#include "game/world_picture.h"
#include "tests/game/test_art.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

BITMAP* screen_copy = nullptr;

// The art a frame is drawn with: the test pictures or the project's datafiles.
struct BenchArt {
    DATAFILE* tiles;
    DATAFILE* globals;
};
BenchArt test_art{}, project_art{};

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
    clear_and_draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5), world_layer(6),
               player(1).x, player(1).y, layer_visible);
    draw_facing_overlay();
    draw_console();
    blit(back_buffer, screen_copy, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
}

// Arguments: 0 the test pictures, 1 the project's datafiles; 0 unsorted, 1
// sorted; the view: 0 the same every frame (the kept world picture is copied
// and only the players' boxes drawn), 1 scrolled a pixel every frame, back
// and forth, 2 walking diagonally a step of 6 pixels every frame, 16 steps
// one way and 16 back, across cells (the kept picture moved with the view
// and the uncovered strips drawn).
void BM_whole_frame(benchmark::State& state) {
    const BenchArt& art = state.range(0) == 0 ? test_art : project_art;
    if (art.tiles == nullptr || art.globals == nullptr) {
        state.SkipWithError("no datafiles: build the target plm_data first");
        return;
    }
    tileset_data = art.tiles;
    global_data = art.globals;
    const bool sorted = state.range(1) == 1;
    if (sorted && (prepare_items(tileset_data) != 0 || prepare_items(global_data) != 0)) {
        state.SkipWithError("prepare_items failed");
        return;
    }
    fill_world();
    const int view = static_cast<int>(state.range(2));
    const int16_t x0 = player(1).x, y0 = player(1).y;
    int step = 0;
    for (auto _ : state) {
        if (view == 1) {
            player(1).x = static_cast<int16_t>(x0 - (step++ & 1));
        } else if (view == 2) {
            const int k = step++ % 32;
            const int along = 6 * (k < 16 ? k : 32 - k);
            player(1).x = static_cast<int16_t>(x0 - along);
            player(1).y = static_cast<int16_t>(y0 - along);
        }
        one_frame();
        benchmark::ClobberMemory();
    }
    player(1).x = x0;
    player(1).y = y0;
    release_items(tileset_data);
    release_items(global_data);
}
BENCHMARK(BM_whole_frame)
    ->ArgNames({"project_data", "sorted", "scrolling"})
    ->Args({0, 0, 0})
    ->Args({0, 1, 0})
    ->Args({0, 1, 1})
    ->Args({1, 0, 0})
    ->Args({1, 1, 0})
    ->Args({1, 1, 1})
    ->Args({1, 1, 2})
    ->Unit(benchmark::kMicrosecond);

// One part of the whole frame with the project's sorted datafiles: 0 the
// clear, 1 the world, 2 the facing overlay, 3 the console, 4 the copy.
void BM_frame_part(benchmark::State& state) {
    if (project_art.tiles == nullptr || project_art.globals == nullptr) {
        state.SkipWithError("no datafiles: build the target plm_data first");
        return;
    }
    tileset_data = project_art.tiles;
    global_data = project_art.globals;
    if (prepare_items(tileset_data) != 0 || prepare_items(global_data) != 0) {
        state.SkipWithError("prepare_items failed");
        return;
    }
    fill_world();
    one_frame();
    const int part = static_cast<int>(state.range(0));
    for (auto _ : state) {
        switch (part) {
        case 0: clear_picture(back_buffer); break;
        case 1:
            draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5), world_layer(6),
                       player(1).x, player(1).y, layer_visible);
            break;
        case 2: draw_facing_overlay(); break;
        case 3: draw_console(); break;
        default: blit(back_buffer, screen_copy, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX); break;
        }
        benchmark::ClobberMemory();
    }
    release_items(tileset_data);
    release_items(global_data);
}
BENCHMARK(BM_frame_part)->ArgName("part")->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

void BM_plain_blit(benchmark::State& state) {
    for (auto _ : state) {
        blit(back_buffer, screen_copy, 0, 0, 0, 0, SCREEN_W_PX, SCREEN_H_PX);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_plain_blit)->Unit(benchmark::kMicrosecond);

// Keeps each benchmark's real time per iteration for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !run.error_occurred)
                ns_per_iteration[run.benchmark_name()] = run.real_accumulated_time * 1e9 / run.iterations;
    }
    std::map<std::string, double> ns_per_iteration;
};

}  // namespace

int main(int argc, char** argv) {
    headless_allegro(16);
    TestArt art;
    test_art = {tileset_data, global_data};
    // Loaded at the back buffer's depth, as the game loads them.
    project_art = {load_datafile(PLM_RUN_DIR "/PLMdata.dat"), load_datafile(PLM_RUN_DIR "/PLMglobl.dat")};
    screen_copy = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.ns_per_iteration["BM_plain_blit"];
    if (plain > 0) {
        std::printf("plain 640 x 480 blit %.1f us\n", plain / 1000);
        for (const auto& [name, ns] : reporter.ns_per_iteration)
            if (name != "BM_plain_blit")
                std::printf("%-45s %8.1f us = %5.1f plain blits\n", name.c_str(), ns / 1000, ns / plain);
    }
    for (DATAFILE* data : {project_art.tiles, project_art.globals})
        if (data != nullptr)
            unload_datafile(data);
    destroy_bitmap(screen_copy);
    benchmark::Shutdown();
    return 0;
}
