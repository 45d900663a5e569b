// The map editor's edits, with the undo history they feed.
#include "editor/map_edit.h"

#include "editor/editor_session.h"
#include "editor/map_editor_panel.h"
#include "editor/place_prefab.h"
#include "world/cell_index.h"

#include "ui/press_latch.h"


int edit_cell() {
    return cell_index(editor_view_x, editor_view_y, world_map.width, world_map.height);
}

std::array<std::int32_t, MAP_CAPACITY>& active_cells(int active_layer) {
    if (active_layer == ACTIVE_COLLISION)
        return collision_grid;
    return world_layer(active_layer);
}

std::int32_t current_value(const MapEditorState& state) {
    return active_cells(state.active_layer)[edit_cell()];
}

namespace {

// One step of the value control; a repeat of a held button joins the edit
// its first step began.
void change_value(MapEditorState& state, int control, int repeated) {
    std::int32_t& value = active_cells(state.active_layer)[edit_cell()];
    const int step = control == MAP_VALUE_RAISE ? 1 : -1;
    const bool repeat = repeated == 1 && state.holding_value_control == control;
    state.holding_value_control = control;
    if ((step > 0 && value >= TILE_MAX) || (step < 0 && value <= 0))
        return;
    if (!repeat)
        edit_history_record(editor_session.history);
    value += step;
}

}  // namespace

int map_editor_act(MapEditorState& state, int result, int repeated) {
    if (result != MAP_VALUE_LOWER && result != MAP_VALUE_RAISE)
        state.holding_value_control = 0;
    if (result >= MAP_MOVE_FIRST && result <= MAP_MOVE_LAST) {
        const ViewStep step = map_panel_view_step(result);
        editor_view_x += step.dx;
        editor_view_y += step.dy;
    } else if (result >= MAP_TOGGLE_FIRST && result < MAP_TOGGLE_FIRST + LAYER_COUNT) {
        std::int32_t& flag = layer_visible[result - MAP_TOGGLE_FIRST];
        flag = 1 - flag;
    } else if (result >= MAP_ACTIVE_FIRST && result < MAP_ACTIVE_FIRST + LAYER_COUNT) {
        state.active_layer = result - MAP_ACTIVE_FIRST + 1;
    } else if (result == MAP_ACTIVE_COLLISION) {
        state.active_layer = ACTIVE_COLLISION;
    } else if (result == MAP_VALUE_LOWER || result == MAP_VALUE_RAISE) {
        change_value(state, result, repeated);
    } else if (result >= MAP_STAMP_FIRST && result < MAP_STAMP_FIRST + PREFAB_SLOT_COUNT) {
        edit_history_record(editor_session.history);
        place_prefab(edit_cell(), prefab_slots[result - MAP_STAMP_FIRST]);
        // A stamp of zeros only, or over the same tiles, changes nothing.
        edit_history_drop_if_unchanged(editor_session.history);
    } else {
        return 0;
    }
    return 1;
}

void map_editor_key(MapEditorState& state, const EditorKeyPress& press) {
    if ((press.mods & PRESS_MOD_CTRL) == 0)
        return;
    int moved = 0;
    if (press.scancode == KEY_Z)
        moved = edit_history_undo(editor_session.history);
    else if (press.scancode == KEY_Y)
        moved = edit_history_redo(editor_session.history);
    // A button still held after an undo or redo starts a new edit, recorded
    // over the world as it now stands.
    if (moved)
        state.holding_value_control = 0;
}
