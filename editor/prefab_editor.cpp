// The prefab editor's passes and the actions of its panel.
#include "editor/prefab_editor.h"

#include "editor/editor_dialogs.h"
#include "editor/editor_session.h"
#include "editor/map_edit.h"
#include "editor/map_files.h"
#include "ui/dialog_runner.h"
#include "ui/message_box.h"
#include "game/program.h"
#include "ui/dialog_context.h"
#include "ui/text_list.h"

#include <allegro.h>

namespace {

constexpr char FILE_NOT_FOUND_TEXT[] = "File not found" "\xAC";
constexpr char SAVE_FAILED_TEXT[] = "Error saving file" "\xAC";
// The limits repeat the PREFAB_PANEL_MAX_ constants that prefab_fits_panel checks, so the text has
// to change with them.
constexpr char SIZE_REFUSED_TEXT[] =
    "No new prefab: the editor shows~1 to 12 columns, 1 to 9 rows~and at most 36 cells" "\xAC";
constexpr char WARNING_TITLE[] = "Warning!";

// Slots are numbered from 1 in load_prefab and build_prefab_layout but from 0 in the array.
Prefab& slot1() { return prefab_slots[0]; }

void new_prefab(PrefabEditorState& state) {
    const int result = run_dialog_form(NEW_PREFAB_DIALOG);
    if (result == NEW_PREFAB_CANCEL || result == DIALOG_CLOSED)
        return;
    char text[TYPED_NAME_SIZE];
    text_list_get(dialog_entry_list, text, 0);
    const std::int32_t w = typed_number(text);
    text_list_get(dialog_entry_list, text, 1);
    const std::int32_t h = typed_number(text);
    // A size the panel cannot show would leave cells nobody can reach.
    if (!prefab_fits_panel(w, h)) {
        message_box(WARNING_TITLE, SIZE_REFUSED_TEXT, MESSAGE_OK);
        return;
    }
    // Clearing first leaves each cell with layer 0, tile 0 and collision 0, which place_prefab
    // skips. A 4 x 3 prefab then has its layer and tile pairs in words 2 to 25 and its collision
    // values in words 26 to 37.
    state.working.fill(0);
    state.working[0] = w;
    state.working[1] = h;
    state.selected_cell = 1;
}

void load_prefab_prompt(PrefabEditorState& state) {
    char name[TYPED_NAME_SIZE];
    if (!ask_file_name(LOAD_PREFAB_DIALOG, name))
        return;
    if (load_prefab(1, name) == FILE_FAILED)
        message_box(WARNING_TITLE, FILE_NOT_FOUND_TEXT, MESSAGE_OK);
    // load_prefab fills slot 1, not the working copy. Without this line the end of the pass would
    // write the old working copy back over the loaded prefab.
    state.working = slot1();
    // A smaller prefab has no cell of that number.
    if (state.selected_cell > prefab_panel_cells(state.working))
        state.selected_cell = 1;
}

void save_prefab_prompt(const PrefabEditorState& state) {
    char name[TYPED_NAME_SIZE];
    if (!ask_file_name(SAVE_PREFAB_DIALOG, name))
        return;
    if (save_prefab(state.working, name) == FILE_FAILED)
        message_box(WARNING_TITLE, SAVE_FAILED_TEXT, MESSAGE_OK);
}

// Under the panel, what a blocking cell does in the game: the cell a player
// stands on is the one tested, and his picture is drawn a cell above it.
void draw_collision_note() {
    BITMAP* const target = dialog_target();
    if (target == nullptr)
        return;
    const int y = PREFAB_PANEL_Y2 + 6;
    // The note lies below the panel's frame, from y = 434 to 457, so its background is cleared
    // here before the text is drawn.
    rectfill(target, PREFAB_PANEL_X1, y - 2, PREFAB_PANEL_X2, y + 21, makecol(0, 0, 0));
    textout_ex(target, font, PREFAB_COLLISION_NOTE[0], PREFAB_PANEL_X1 + 4, y, makecol(255, 255, 255), -1);
    textout_ex(target, font, PREFAB_COLLISION_NOTE[1], PREFAB_PANEL_X1 + 4, y + 11, makecol(255, 255, 255), -1);
}

}  // namespace

const char* const PREFAB_COLLISION_NOTE[2] = {
    "Collision On: no player can stand on the cell. The game draws",
    "a player a cell above the cell he stands on (see the C layer).",
};

void prefab_editor_open(PrefabEditorState& state) {
    prefab_panel_texts_init(state.texts);
    state.selected_cell = 1;
    // Each pass ends by writing the working copy into slot 1, so it must start from the slot;
    // otherwise the first pass would replace the slot with what an earlier run left here.
    state.working = slot1();
    dialog_session_begin(state.panel);
}

void prefab_editor_close(PrefabEditorState& state) {
    dialog_session_end(state.panel);
}

// `n` must be the count from the layout that produced `result`, because the fixed controls are
// numbered after the cells: with 12 cells, result 15 is 15 - 12 = 3, PREFAB_TILE_RAISE. New and
// Load may change the prefab's size, but only after the result has been decoded.
int prefab_editor_act(PrefabEditorState& state, int n, int result) {
    Prefab& p = state.working;
    const int k = state.selected_cell;
    // Cell edits only for a cell the panel shows.
    const bool cell = k >= 1 && k <= n;
    if (result >= 1 && result <= n) {
        state.selected_cell = result;
        return 1;
    }
    switch (result - n) {
    case PREFAB_EXIT:
        return 0;
    case PREFAB_TILE_LOWER:
        // Lowering stops at 0 and raising at TILE_MAX; at either end the button does nothing
        // rather than wrap round.
        if (cell && p[prefab_tile_word(k)] > 0)
            p[prefab_tile_word(k)]--;
        break;
    case PREFAB_TILE_RAISE:
        if (cell && p[prefab_tile_word(k)] < TILE_MAX)
            p[prefab_tile_word(k)]++;
        break;
    case PREFAB_TOGGLE_COLLISION:
        // The panel shows "On" for 1 alone; any other value turns it on.
        if (cell)
            p[prefab_collision_word(n, k)] = p[prefab_collision_word(n, k)] == 1 ? 0 : 1;
        break;
    case PREFAB_NEW:
        new_prefab(state);
        break;
    case PREFAB_LOAD:
        load_prefab_prompt(state);
        break;
    case PREFAB_SAVE:
        save_prefab_prompt(state);
        break;
    default:
        // Control n + 10 gives 10 - 8 + 1 = layer 3.
        if (cell && result - n >= PREFAB_LAYER_FIRST && result - n <= PREFAB_LAYER_LAST)
            p[prefab_layer_word(k)] = result - n - PREFAB_LAYER_FIRST + 1;
        break;  // DIALOG_ABORTED and anything else: nothing
    }
    return 1;
}

int prefab_editor_pass(PrefabEditorState& state) {
    // Slot 1 equals the working copy between passes.
    const int n = build_prefab_layout(1, state.selected_cell);
    // These numbers move with the cell count, so they are set afresh each pass: 12 cells make the
    // tile buttons controls 14 and 15, and after New or Load they may be others.
    state.panel.repeating = dialog_control_bit(n + PREFAB_TILE_LOWER) | dialog_control_bit(n + PREFAB_TILE_RAISE);
    draw_collision_note();
    const int result = run_dialog_in(state.panel, prefab_layout, state.texts, PREFAB_PANEL_X1, PREFAB_PANEL_Y1,
                                     PREFAB_PANEL_X2, PREFAB_PANEL_Y2);
    // DIALOG_CLOSED ends the run without reaching prefab_editor_act. The copy below still happens,
    // on this path and on Exit.
    const int go_on = result != DIALOG_CLOSED && prefab_editor_act(state, n, result);
    slot1() = state.working;
    return go_on;
}

void prefab_editor() {
    // The state outlives the run, so prefab_editor_open has to reset the selection and the working
    // copy each time.
    PrefabEditorState& state = editor_session.prefab;
    prefab_editor_open(state);
    while (prefab_editor_pass(state)) {
    }
    prefab_editor_close(state);
}
