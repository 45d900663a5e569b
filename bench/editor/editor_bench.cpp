// The map editor's largest edits, each as the F and Ctrl+V keys make them:
// the undo record of the whole map, the edit, and the check whether it
// changed anything. One frame is 33 ms; each must take far less.
#include "editor/edit_history.h"
#include "editor/editor_session.h"
#include "editor/flood_fill.h"
#include "editor/map_clip.h"
#include "editor/map_edit.h"
#include "editor/map_editor_panel.h"
#include "editor/marker_cell.h"
#include "world/world.h"

#include <benchmark/benchmark.h>

#include <utility>

namespace {

// The largest map there is (26 x 25, 650 cells), one value everywhere: the
// fill visits every cell. Alternating values keep every fill an edit.
void BM_FillWholeLayer(benchmark::State& state) {
    world_reset();
    edit_history_clear(editor_session.history);
    MapEditorState s;
    editor_view_x = editor_view_y = 0;
    std::int32_t value = 1;
    int changed = 0;
    for (auto _ : state) {
        s.chosen = 1;
        s.chosen_layer = 1;
        s.chosen_cell = -1;  // the marker's cell region, not a raised cell's
        s.chosen_value = value;
        changed = map_editor_fill(s);
        benchmark::DoNotOptimize(changed);
        value = 3 - value;
    }
    state.counters["cells"] = changed;
}
BENCHMARK(BM_FillWholeLayer)->Unit(benchmark::kMicrosecond);

// The flood fill alone over a whole layer.
void BM_FloodFillAlone(benchmark::State& state) {
    TileLayer cells{};
    cells.fill(2);
    std::int32_t value = 1;
    int changed = 0;
    for (auto _ : state) {
        changed = flood_fill(cells, 26, 25, 0, 3 - value, value);
        benchmark::DoNotOptimize(changed);
        value = 3 - value;
    }
    state.counters["cells"] = changed;
}
BENCHMARK(BM_FloodFillAlone)->Unit(benchmark::kMicrosecond);

// A copy of the whole map, every layer and the collision grid, pasted at the
// top-left corner over a map that differs in every cell.
void BM_PasteWholeMap(benchmark::State& state) {
    world_reset();
    edit_history_clear(editor_session.history);
    MapEditorState s;
    for (int i = 0; i < MAP_CAPACITY; i++)
        for (int k = 1; k <= LAYER_COUNT; k++)
            world_layer(k)[i] = (i + k) % 75;
    map_clip_copy(world_model, {0, 0, 26, 25}, CLIP_ALL_GRIDS, s.clip);
    MapClip other = s.clip;
    for (auto& grid : other.cells)
        for (auto& v : grid)
            v = (v + 1) % 75;
    view_for_cell(0, 0, &editor_view_x, &editor_view_y);
    int written = 0;
    for (auto _ : state) {
        // The other copy each time: every paste changes every cell.
        std::swap(s.clip, other);
        written = map_editor_paste(s);
        benchmark::DoNotOptimize(written);
    }
    state.counters["cells"] = written;
}
BENCHMARK(BM_PasteWholeMap)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
