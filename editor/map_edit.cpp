// The map editor's edits, with the undo history they feed.
#include "editor/map_edit.h"

#include "editor/editor_session.h"
#include "editor/flood_fill.h"
#include "editor/map_editor_panel.h"
#include "editor/place_prefab.h"
#include "world/cell_index.h"

#include "ui/press_latch.h"

#include <cstdio>

// Turns the map editor's buttons and keys into changes of the live world and keeps the undo ring
// in step with them. The marker's cell is worked out from the view whenever it is needed, so
// moving the view moves the marker, and the edits ask editor_marker whether it is on the map
// before they use edit_cell. History is recorded before the world changes, and an edit that may
// change nothing offers its record back afterwards. The `chosen` fields carry the last value set
// by hand over to the fill.
int edit_cell() {
    return cell_index(editor_view_x, editor_view_y, world_map.width, world_map.height);
}

MarkerCell editor_marker() {
    return marker_cell(editor_view_x, editor_view_y, world_map.width, world_map.height);
}

// Hands out the live grid, so writing through the result changes the world at once. Layers are
// numbered from 1 here.
std::array<std::int32_t, MAP_CAPACITY>& active_cells(int active_layer) {
    if (active_layer == ACTIVE_COLLISION)
        return collision_grid;
    return world_layer(active_layer);
}

// Doesn't ask whether the marker is on the map; the status lines do so before they call it.
std::int32_t current_value(const MapEditorState& state) {
    return active_cells(state.active_layer)[edit_cell()];
}

namespace {

// One step of the value control; a repeat of a held button joins the edit
// its first step began.
void change_value(MapEditorState& state, int control, int repeated) {
    if (editor_marker().on_map == 0)
        return;
    const int cell = edit_cell();
    std::int32_t& value = active_cells(state.active_layer)[cell];
    const int step = control == MAP_VALUE_RAISE ? 1 : -1;
    // Holding "raise" from 3 to 8 records once, at the first step, so one undo goes back to 3. A
    // repeat of the other control counts as a new edit.
    const bool repeat = repeated == 1 && state.holding_value_control == control;
    state.holding_value_control = control;
    // Returns before the record, so pressing on at a limit adds no empty undo step.
    if ((step > 0 && value >= TILE_MAX) || (step < 0 && value <= 0))
        return;
    // The first step of a run of steps at a cell keeps what the cell held:
    // the region a fill spreads the new value over.
    const bool same_run = state.chosen == 1 && state.chosen_layer == state.active_layer &&
                          state.chosen_cell == cell && state.chosen_value == value;
    // A run outlives the release of the button: raising 3 to 4 and later to 5 keeps chosen_before
    // at 3. It ends when the layer or cell differs or the cell no longer holds chosen_value.
    if (!same_run) {
        state.chosen_before = value;
        state.chosen_layer = state.active_layer;
        state.chosen_cell = cell;
    }
    if (!repeat)
        edit_history_record(editor_session.history);
    value += step;
    state.chosen = 1;
    state.chosen_value = value;
}

void notify(MapEditorState& state, const char* text) {
    std::snprintf(state.notice, sizeof state.notice, "%s", text);
}

// An edit through `change`, kept as one undo step when it changed anything.
template <typename Change>
int recorded(Change change) {
    // `change` must not touch the history itself: the drop compares the world with the state this
    // record kept, and an undo or redo in between would make it keep the record.
    edit_history_record(editor_session.history);
    const int n = change();
    edit_history_drop_if_unchanged(editor_session.history);
    return n;
}

// One cell further: the view moves by 32 pixels as Move (32) moves it, but
// is put where the marker's new cell is drawn as the cells are at the start
// view, so no column or row is skipped where the movement rule's divisions
// change sides at 0.
void arrow(MapEditorState& state, int dc, int dr, int shift) {
    const MarkerCell m = editor_marker();
    // The anchor is the cell the marker stands on before the move, so the first Shift+Right from
    // column 4 marks columns 4 and 5. Later ones leave the anchor alone, and an arrow without
    // Shift ends the mark.
    if (shift != 0 && state.selecting == 0) {
        state.selecting = 1;
        state.anchor_column = m.column;
        state.anchor_row = m.row;
    } else if (shift == 0) {
        state.selecting = 0;
    }
    view_for_cell(m.column + dc, m.row + dr, &editor_view_x, &editor_view_y);
}

}  // namespace

int map_editor_act(MapEditorState& state, int result, int repeated) {
    // Any other control ends the hold, so the next value step makes a record of its own.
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
        // Still 1, as the control was recognised; 0 is kept for results that belong to none of the
        // ranges above.
        if (editor_marker().on_map == 0)
            return 1;
        edit_history_record(editor_session.history);
        place_prefab(edit_cell(), prefab_slots[result - MAP_STAMP_FIRST]);
        // A stamp of zeros only, or over the same tiles, changes nothing.
        edit_history_drop_if_unchanged(editor_session.history);
    } else {
        return 0;
    }
    return 1;
}

int map_editor_fill(MapEditorState& state) {
    const MarkerCell m = editor_marker();
    if (m.on_map == 0) {
        notify(state, "Fill: the marker is off the map");
        return 0;
    }
    const int cell = edit_cell();
    auto& cells = active_cells(state.active_layer);
    // The value must have been chosen on the layer now active, as a tile number and a collision
    // value aren't interchangeable.
    if (state.chosen == 0 || state.chosen_layer != state.active_layer) {
        notify(state, "Fill: choose a value here first");
        return 0;
    }
    // When the marker's cell already holds the new value, its present content can't name the
    // region: with 3 raised to 5, the fill has to spread over the 3s around it. On another cell,
    // or after an undo put the 3 back, the cell itself tells the region.
    const std::int32_t region =
        state.chosen_cell == cell && cells[cell] == state.chosen_value ? state.chosen_before : cells[cell];
    const int n = recorded([&] {
        return flood_fill(cells, world_map.width, world_map.height, cell, region, state.chosen_value);
    });
    char text[48];
    std::snprintf(text, sizeof text, "Filled %d cells with %d", n, static_cast<int>(state.chosen_value));
    notify(state, text);
    return n;
}

CellRect editor_selection(const MapEditorState& state) {
    const MarkerCell m = editor_marker();
    // Without a mark the selection is the marker's own cell, 1 x 1, or width 0 when that is off
    // the map.
    if (state.selecting == 0)
        return cell_rect_between(world_map, m.column, m.row, m.column, m.row);
    return cell_rect_between(world_map, state.anchor_column, state.anchor_row, m.column, m.row);
}

int map_editor_copy(MapEditorState& state, int active_only) {
    int grids = CLIP_ALL_GRIDS;
    // Layer 3 is bit 2 of the clip's grids; the collision grid has the bit after the last layer.
    if (active_only != 0)
        grids = 1 << (state.active_layer == ACTIVE_COLLISION ? CLIP_COLLISION : state.active_layer - 1);
    const int n = map_clip_copy(world_model, editor_selection(state), grids, state.clip);
    char text[48];
    std::snprintf(text, sizeof text, "Copied %d x %d%s", state.clip.width, state.clip.height,
                  active_only != 0 ? ", active layer" : "");
    notify(state, n > 0 ? text : "Nothing to copy");
    return n;
}

int map_editor_paste(MapEditorState& state) {
    const MarkerCell m = editor_marker();
    if (m.on_map == 0 || state.clip.width == 0) {
        notify(state, m.on_map == 0 ? "Paste: the marker is off the map" : "Paste: nothing copied");
        return 0;
    }
    int written = 0;
    // The notice reports cells written, not cells changed: pasting a copy onto itself names its
    // full count, yet its record is taken back and no undo step stays.
    recorded([&] {
        written = map_clip_paste(world_model, state.clip, m.column, m.row);
        return written;
    });
    char text[48];
    std::snprintf(text, sizeof text, "Pasted %d cells", written);
    notify(state, text);
    return written;
}

int map_editor_copy_to_prefab(MapEditorState& state) {
    // Slot 0 is the one shown as prefab 1. It is overwritten without a history record, so undo
    // here doesn't bring the former prefab back.
    if (map_clip_to_prefab(state.clip, prefab_slots[0]) != 0) {
        const bool tiles = (state.clip.grids & ((1 << LAYER_COUNT) - 1)) != 0;
        // The empty clip is asked about first, since it has no tile layers either and would get
        // the wrong notice.
        notify(state, state.clip.width == 0 ? "Prefab: nothing copied"
                      : !tiles              ? "Prefab: copy a tile layer"
                                            : "Prefab: at most 12 x 9, 36 cells");
        return -1;
    }
    notify(state, "Copy is prefab 1");
    return 0;
}

int map_editor_set_value(MapEditorState& state, std::int32_t value) {
    if (editor_marker().on_map == 0 || value < 0 || value > TILE_MAX)
        return 0;
    const int cell = edit_cell();
    std::int32_t& v = active_cells(state.active_layer)[cell];
    const std::int32_t before = v;
    // Leaves before the record, so setting the same value keeps both the redo states and the
    // earlier choice.
    if (before == value)
        return 0;
    edit_history_record(editor_session.history);
    v = value;
    state.holding_value_control = 0;
    state.chosen = 1;
    state.chosen_layer = state.active_layer;
    state.chosen_cell = cell;
    // Always starts a new run, so a fill right after this spreads over what the cell held just
    // before, even if it had been raised step by step until then.
    state.chosen_before = before;
    state.chosen_value = value;
    return 1;
}

int map_editor_key(MapEditorState& state, const EditorKeyPress& press) {
    const bool ctrl = (press.mods & PRESS_MOD_CTRL) != 0;
    const int shift = (press.mods & PRESS_MOD_SHIFT) != 0 ? 1 : 0;
    int moved = 0;
    switch (press.scancode) {
    case KEY_Z:
        if (ctrl)
            moved = edit_history_undo(editor_session.history);
        break;
    case KEY_Y:
        if (ctrl)
            moved = edit_history_redo(editor_session.history);
        break;
    case KEY_LEFT:
        arrow(state, -1, 0, shift);
        break;
    case KEY_RIGHT:
        arrow(state, 1, 0, shift);
        break;
    case KEY_UP:
        arrow(state, 0, -1, shift);
        break;
    case KEY_DOWN:
        arrow(state, 0, 1, shift);
        break;
    case KEY_ESC:
        state.selecting = 0;
        break;
    case KEY_F:
        if (!ctrl)
            map_editor_fill(state);
        break;
    case KEY_C:
        // Shift narrows the copy to the active layer.
        if (ctrl)
            map_editor_copy(state, shift);
        break;
    case KEY_V:
        if (ctrl)
            map_editor_paste(state);
        break;
    case KEY_P:
        if (!ctrl)
            map_editor_copy_to_prefab(state);
        break;
    case KEY_M:
        return ctrl ? EDITOR_KEY_DONE : EDITOR_SHOW_OVERVIEW;
    case KEY_T:
        return ctrl ? EDITOR_KEY_DONE : EDITOR_SHOW_PALETTE;
    default:
        break;
    }
    // A button still held after an undo or redo starts a new edit, recorded
    // over the world as it now stands.
    if (moved)
        state.holding_value_control = 0;
    return EDITOR_KEY_DONE;
}
