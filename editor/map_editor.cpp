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
#include "ui/dialog_input.h"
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

// While the panel waits for a click, a press of Ctrl+Z or Ctrl+Y ends its
// run as a close request would, so that the keys act at once; the pass
// then tells the two apart by the program's own close request.
const DialogInput* panel_input_base = nullptr;
EditorKeys panel_keys_before;
EditorKeys panel_keys_seen;  // the press that ended the run, kept for a quick release

int panel_closing() {
    if (panel_input_base->closing() == 1)
        return 1;
    const EditorKeys now = read_editor_keys();
    if ((now.undo == 1 && panel_keys_before.undo != 1) ||
        (now.redo == 1 && panel_keys_before.redo != 1)) {
        panel_keys_seen = now;
        return 1;
    }
    return 0;
}

int run_panel(const MapEditorState& state, const EditorKeys& previous) {
    const MapPanelLayout layout = map_panel_layout(current_value(state));
    const DialogInput& base = dialog_input();
    DialogInput panel_input = base;
    panel_input.closing = panel_closing;
    panel_input_base = &base;
    panel_keys_before = previous;
    panel_keys_seen = EditorKeys{};
    set_dialog_input(&panel_input);
    const int result = run_dialog(layout, map_panel_texts(), MAP_PANEL_X1, MAP_PANEL_Y1,
                                  MAP_PANEL_X2, MAP_PANEL_Y2);
    set_dialog_input(&base);
    return result;
}

}  // namespace

void format_status_line(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "Map X = %i, Map Y = %i",
                  static_cast<int>(world_map.width), static_cast<int>(world_map.height));
}

EditorKeys read_editor_keys() {
    const DialogInput& input = dialog_input();
    const int ctrl = input.key_down(KEY_LCONTROL) || input.key_down(KEY_RCONTROL);
    EditorKeys keys;
    keys.undo = ctrl && input.key_down(KEY_Z) ? 1 : 0;
    keys.redo = ctrl && input.key_down(KEY_Y) ? 1 : 0;
    keys.button_held = input.mouse_b() & 1;
    return keys;
}

int map_editor_pass(MapEditorState& state, EditorKeys& previous) {
    const EditorKeys keys = read_editor_keys();
    if (back_buffer != nullptr)
        draw_editor_picture();
    int result = run_panel(state, previous);
    if (result == DIALOG_CLOSED && dialog_input().closing() != 1)
        result = 0;  // Ctrl+Z or Ctrl+Y ended the run
    int go_on = 1;
    if (!map_editor_act(state, result, keys)) {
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
        default:  // DIALOG_ABORTED, a run ended by the undo keys
            break;
        }
    }
    // Between two runs of the panel: the undo keys, with a press that ended
    // the run even if it is over by now.
    EditorKeys now = read_editor_keys();
    now.undo |= panel_keys_seen.undo;
    now.redo |= panel_keys_seen.redo;
    panel_keys_seen = EditorKeys{};
    map_editor_keys_step(state, now, previous);
    return go_on;
}

void map_editor() {
    MapEditorState state;
    EditorKeys previous = read_editor_keys();
    edit_history_clear(editor_session.history);
    editor_active = 1;
    while (map_editor_pass(state, previous))
        wait_for_frame();
    editor_active = 0;
}
