// The map editor's loop: each pass draws the map, runs the panel and acts.
#include "editor/map_editor.h"

#include "editor/editor_dialogs.h"
#include "editor/editor_session.h"
#include "editor/map_editor_panel.h"
#include "editor/map_files.h"
#include "editor/prefab_editor.h"
#include "game/frame_pacing.h"
#include "game/frame_state.h"
#include "game/program.h"
#include "game/renderer.h"
#include "ui/dialog_runner.h"

#include <allegro.h>

#include <cstdio>

namespace {

void load_map_prompt() {
    char name[TYPED_NAME_SIZE];
    if (!ask_file_name(LOAD_MAP_DIALOG, name))
        return;
    edit_history_record(editor_session.history);
    load_map(name);
    // A refused load leaves the world as it was: nothing to undo.
    edit_history_drop_if_unchanged(editor_session.history);
}

void save_map_prompt() {
    char name[TYPED_NAME_SIZE];
    if (!ask_file_name(SAVE_MAP_DIALOG, name))
        return;
    save_map(name, world_map, world_layer(2), world_layer(3), world_layer(4), collision_grid,
             world_layer(5), world_layer(6));
}

void draw_editor_picture() {
    clear_bitmap(back_buffer);
    draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
               world_layer(6), editor_view_x, editor_view_y, layer_visible);
    char status[64];
    format_status_line(status, sizeof status);
    textout_ex(back_buffer, font, status, STATUS_LINE_X, STATUS_LINE_Y, STATUS_LINE_COLOUR, -1);
}

// The panel's view buttons and value buttons repeat while held.
constexpr std::uint64_t repeating_controls() {
    std::uint64_t bits = dialog_control_bit(MAP_VALUE_LOWER) | dialog_control_bit(MAP_VALUE_RAISE);
    for (int c = MAP_MOVE_FIRST; c <= MAP_MOVE_LAST; c++)
        bits |= dialog_control_bit(c);
    return bits;
}

int run_panel(const MapEditorState& state, DialogSession& panel) {
    const MapPanelLayout layout = map_panel_layout(current_value(state));
    return run_dialog_in(panel, layout, map_panel_texts(), MAP_PANEL_X1, MAP_PANEL_Y1, MAP_PANEL_X2,
                         MAP_PANEL_Y2);
}

// The key presses waiting for the panel's reader, oldest first.
void take_editor_keys(MapEditorState& state, DialogSession& panel) {
    int scancode = 0;
    PressInfo press;
    while (take_oldest_press(panel.presses, MAP_EDITOR_KEYS, &scancode, &press))
        map_editor_key(state, {scancode, press.mods});
}

}  // namespace

void format_status_line(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "Map X = %i, Map Y = %i",
                  static_cast<int>(world_map.width), static_cast<int>(world_map.height));
}

const std::array<int, 2> MAP_EDITOR_KEYS = {KEY_Z, KEY_Y};

void map_editor_panel_begin(DialogSession& panel) {
    panel.repeating = repeating_controls();
    panel.end_keys = MAP_EDITOR_KEYS;
    dialog_session_begin(panel);
}

int map_editor_pass(MapEditorState& state, DialogSession& panel) {
    if (back_buffer != nullptr)
        draw_editor_picture();
    const int result = run_panel(state, panel);
    int go_on = 1;
    if (!map_editor_act(state, result, panel.repeated)) {
        switch (result) {
        case MAP_CONTINUE:
        case DIALOG_CLOSED:  // the frame loop ends the game after this frame
            go_on = 0;
            break;
        case MAP_LOAD:
            load_map_prompt();
            break;
        case MAP_SAVE:
            save_map_prompt();
            break;
        case MAP_PREFAB_EDIT:
            prefab_editor();
            break;
        default:  // DIALOG_ABORTED, DIALOG_KEY (taken below)
            break;
        }
    }
    take_editor_keys(state, panel);
    return go_on;
}

void map_editor() {
    MapEditorState state;
    DialogSession panel;
    map_editor_panel_begin(panel);
    edit_history_clear(editor_session.history);
    editor_active = 1;
    while (map_editor_pass(state, panel))
        wait_for_frame();
    editor_active = 0;
    dialog_session_end(panel);
}
