// The map editor's loop: each pass draws the map, runs the panel and acts.
#include "editor/map_editor.h"

#include "editor/editor_dialogs.h"
#include "editor/editor_session.h"
#include "editor/editor_status.h"
#include "editor/map_editor_panel.h"
#include "editor/map_files.h"
#include "editor/map_overlays.h"
#include "editor/player_box.h"
#include "editor/prefab_editor.h"
#include "editor/tile_catalogue.h"
#include "game/frame_pacing.h"
#include "game/frame_state.h"
#include "game/program.h"
#include "game/renderer.h"
#include "ui/dialog_runner.h"
#include "ui/message_box.h"
#include "world/map_image.h"

#include <allegro.h>

#include <cstdio>

namespace {

// The map as last loaded, saved or found when the editor opened.
MapImage kept_map;
// Loaded again by each map_editor_panel_begin; draw_status hands it to format_editor_status for
// the text under the picture.
TileCatalogue catalogue;

// Moves the baseline that map_has_unsaved_changes compares with. Call it only once the world and
// the file agree, or at opening; otherwise Load Map would drop edits without asking.
void keep_map() {
    map_image_take(kept_map);
}

bool file_exists(const char* name) {
    std::FILE* f = std::fopen(name, "rb");
    if (f == nullptr)
        return false;
    std::fclose(f);
    return true;
}

void load_map_prompt() {
    if (map_has_unsaved_changes() && confirm_discard_changes() != 1)
        return;
    char name[TYPED_NAME_SIZE];
    if (!ask_file_name(LOAD_MAP_DIALOG, name))
        return;
    // Recorded before load_map, which overwrites the world, so that a load can be undone like any
    // other edit. The baseline stays at the loaded map, so undoing the load makes the map count as
    // changed.
    edit_history_record(editor_session.history);
    if (load_map(name) == 0)
        keep_map();
    // A refused load leaves the world as it was: nothing to undo.
    edit_history_drop_if_unchanged(editor_session.history);
}

void save_map_prompt() {
    char name[TYPED_NAME_SIZE];
    if (!ask_file_name(SAVE_MAP_DIALOG, name))
        return;
    if (file_exists(name) && confirm_overwrite(name) != 1)
        return;
    // The collision grid goes between layers 4 and 5. The layers share one type, so swapping two
    // of them would still compile and write a wrong file. The baseline moves only on success:
    // after a failed save the map still counts as unsaved.
    if (save_map(name, world_map, world_layer(2), world_layer(3), world_layer(4), collision_grid,
                 world_layer(5), world_layer(6)) == 0)
        keep_map();
}

// The marked rectangle (or the marker's cell) outlined where it is drawn.
void draw_selection(const MapEditorState& state) {
    // With nothing marked this is the marker's cell alone, so `selecting` is tested as well and no
    // outline is drawn then. Width 0 means the marked rectangle has no cell on the map.
    const CellRect r = editor_selection(state);
    if (state.selecting == 0 || r.width == 0)
        return;
    VisitedCell cells[MAP_CAPACITY];
    const int count = world_visit(world_map, editor_view_x, editor_view_y, cells);
    const int colour = makecol(255, 255, 0);
    for (int k = 0; k < count; k++) {
        // The index counts row by row: with a map 22 wide, index 47 is column 3, row 2 (47 = 2 *
        // 22 + 3).
        const int c = cells[k].index % world_map.width, row = cells[k].index / world_map.width;
        if (c < r.column || c >= r.column + r.width || row < r.row || row >= r.row + r.height)
            continue;
        const int x = cells[k].screen_x, y = cells[k].screen_y;
        // Each cell draws only the sides that lie on the rectangle's border, so the outline
        // follows the cells wherever the view puts them. A rectangle of one cell gets all four
        // sides.
        if (c == r.column)
            vline(back_buffer, x, y, y + CELL_SIZE - 1, colour);
        if (c == r.column + r.width - 1)
            vline(back_buffer, x + CELL_SIZE - 1, y, y + CELL_SIZE - 1, colour);
        if (row == r.row)
            hline(back_buffer, x, y, x + CELL_SIZE - 1, colour);
        if (row == r.row + r.height - 1)
            hline(back_buffer, x, y + CELL_SIZE - 1, x + CELL_SIZE - 1, colour);
    }
}

// While the collision grid is edited: its blocked cells outlined in red, and
// where a player standing on the marker's cell is drawn (a cell higher than
// the cell itself).
void draw_collision_view(const MapEditorState& state) {
    if (state.active_layer != ACTIVE_COLLISION)
        return;
    VisitedCell cells[MAP_CAPACITY];
    const int count = world_visit(world_map, editor_view_x, editor_view_y, cells);
    const int red = makecol(255, 0, 0);
    for (int k = 0; k < count; k++)
        if (collision_grid[cells[k].index] != 0) {
            const int x = cells[k].screen_x, y = cells[k].screen_y;
            // Inset by one pixel on each side: neighbouring blocked cells keep a gap of two
            // pixels, and the selection's outline, on the cell's outermost pixels, stays visible.
            rect(back_buffer, x + 1, y + 1, x + CELL_SIZE - 2, y + CELL_SIZE - 2, red);
            line(back_buffer, x + 1, y + 1, x + CELL_SIZE - 2, y + CELL_SIZE - 2, red);
        }
    // A marker past the map's edge stands on no cell, so no player box is drawn.
    const MarkerCell m = editor_marker();
    if (m.on_map == 0)
        return;
    const ScreenBox b = player_box(m.column, m.row, editor_view_x, editor_view_y);
    const int white = makecol(255, 255, 255);
    rect(back_buffer, b.x1, b.y1, b.x2, b.y2, white);
    textout_ex(back_buffer, font, "player", b.x1, b.y1 - 9, white, -1);
}

void draw_status(const MapEditorState& state) {
    EditorStatus lines;
    format_editor_status(state, catalogue, lines);
    // The black box keeps the map from showing through, since the text is drawn with background
    // -1, which is transparent.
    rectfill(back_buffer, EDITOR_STATUS_X1, EDITOR_STATUS_Y1, EDITOR_STATUS_X2, EDITOR_STATUS_Y2, makecol(0, 0, 0));
    for (int k = 0; k < EDITOR_STATUS_LINES; k++)
        textout_ex(back_buffer, font, lines[k], EDITOR_STATUS_X, EDITOR_STATUS_Y + EDITOR_STATUS_PITCH * k,
                   makecol(255, 255, 255), -1);
}

// Later calls paint over earlier ones: the world first, then the collision marks, the selection,
// and the text on top. Needs a back buffer; map_editor_pass checks for it.
void draw_editor_picture(const MapEditorState& state) {
    clear_bitmap(back_buffer);
    draw_world(world_map, world_layer(2), world_layer(3), world_layer(4), world_layer(5),
               world_layer(6), editor_view_x, editor_view_y, layer_visible);
    draw_collision_view(state);
    draw_selection(state);
    char status[64];
    format_status_line(status, sizeof status);
    textout_ex(back_buffer, font, status, STATUS_LINE_X, STATUS_LINE_Y, STATUS_LINE_COLOUR, -1);
    draw_status(state);
}

// The panel's view buttons and value buttons repeat while held.
constexpr std::uint64_t repeating_controls() {
    // Layer switches, stamps and the file buttons are left out, so holding one of them acts once.
    std::uint64_t bits = dialog_control_bit(MAP_VALUE_LOWER) | dialog_control_bit(MAP_VALUE_RAISE);
    for (int c = MAP_MOVE_FIRST; c <= MAP_MOVE_LAST; c++)
        bits |= dialog_control_bit(c);
    return bits;
}

int run_panel(const MapEditorState& state, DialogSession& panel) {
    // Built anew for every run, because the tile picture depends on the edit cell's value, which
    // the last pass may have changed.
    const MapPanelLayout layout = map_panel_layout(current_value(state));
    return run_dialog_in(panel, layout, map_panel_texts(), MAP_PANEL_X1, MAP_PANEL_Y1, MAP_PANEL_X2,
                         MAP_PANEL_Y2);
}

// Entry k belongs to MAP_EDITOR_KEYS[k], so the four arrows must stay first in that list.
std::array<PressRepeat, MAP_EDITOR_REPEATING_KEYS> arrow_repeats;

void key_action(MapEditorState& state, const EditorKeyPress& press) {
    const int show = map_editor_key(state, press);
    if (show == EDITOR_SHOW_OVERVIEW)
        show_whole_map(state);
    else if (show == EDITOR_SHOW_PALETTE)
        show_tile_palette(state);
}

// The key presses waiting for the panel's reader, oldest first, then the
// repeats of held arrows.
void take_editor_keys(MapEditorState& state, DialogSession& panel) {
    int scancode = 0;
    PressInfo press;
    // Each queued press carries the modifiers held as it went down, so a Ctrl+Z still undoes if
    // Ctrl was released before this pass.
    while (take_oldest_press(panel.presses, MAP_EDITOR_KEYS, &scancode, &press))
        key_action(state, {scancode, press.mods});
    // Read after the queue is emptied, since showing the whole map or the palette can wait for a
    // click. Repeats use the modifiers held now, not those of the first press.
    const std::uint32_t now = latch_now_ms();
    for (int k = 0; k < MAP_EDITOR_REPEATING_KEYS; k++)
        if (press_repeat_due(panel.presses, MAP_EDITOR_KEYS[k], arrow_repeats[k], now))
            key_action(state, {MAP_EDITOR_KEYS[k], latch_mods()});
}

}  // namespace

void format_status_line(char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), "Map X = %i, Map Y = %i",
                  static_cast<int>(world_map.width), static_cast<int>(world_map.height));
}

const std::array<int, 13> MAP_EDITOR_KEYS = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_Z, KEY_Y, KEY_F,
                                             KEY_C,    KEY_V,     KEY_P,  KEY_M,    KEY_T, KEY_ESC};

int confirm_overwrite(const char* name) {
    char text[96];
    // The name is cut to 36 characters. With the 24 around it and the final zero that makes 61 at
    // most, so the closing 0xAC always fits in the 96.
    std::snprintf(text, sizeof text, "%.36s exists.~Write over it?\xAC", name);
    return message_box("Save map", text, MESSAGE_YES_NO) == 1 ? 1 : 0;
}

int confirm_discard_changes() {
    return message_box("Load map", "The map has unsaved~changes. Load another~and lose them?\xAC", MESSAGE_YES_NO) == 1
               ? 1
               : 0;
}

int map_has_unsaved_changes() {
    // Compares the maps themselves instead of keeping a flag, so edits undone back to the baseline
    // no longer count as changes.
    return map_image_matches(kept_map, world_model) ? 0 : 1;
}

void map_editor_panel_begin(DialogSession& panel) {
    panel.repeating = repeating_controls();
    panel.end_keys = MAP_EDITOR_KEYS;
    arrow_repeats = {};
    panel.end_key_repeats = arrow_repeats;
    dialog_session_begin(panel);
    keep_map();
    tile_catalogue_load(tile_catalogue_file(), catalogue);
}

int map_editor_pass(MapEditorState& state, DialogSession& panel) {
    if (back_buffer != nullptr)
        draw_editor_picture(state);
    const int result = run_panel(state, panel);
    int go_on = 1;
    // map_editor_act gets the result first; the switch sees only what it declined.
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
    // Runs on the closing pass too, so keys already waiting are still acted on. After a load they
    // act on the new map.
    take_editor_keys(state, panel);
    return go_on;
}

void map_editor() {
    MapEditorState state;
    DialogSession panel;
    map_editor_panel_begin(panel);
    // The session outlives this function, unlike `state`, so the undo steps of an earlier run must
    // be cleared here.
    edit_history_clear(editor_session.history);
    editor_active = 1;
    while (map_editor_pass(state, panel))
        wait_for_frame();
    editor_active = 0;
    dialog_session_end(panel);
}
