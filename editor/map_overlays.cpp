// Drawing the whole map and the palette, and the wait for their click.
#include "editor/map_overlays.h"

#include "editor/editor_session.h"
#include "editor/map_overview.h"
#include "editor/tile_palette.h"
#include "game/draw_item.h"
#include "game/program.h"
#include "ui/dialog_input.h"
#include "ui/dialog_session.h"
#include "ui/press_latch.h"

#include <allegro.h>

namespace {

// Every cell of the map at full size, drawn as the renderer draws the
// visible layers, into `picture`. draw_item draws into the back buffer, so
// the back buffer names the picture meanwhile.
void draw_whole_map(BITMAP* picture) {
    // Nothing between this swap and the restore at the end returns early. An added return would
    // leave back_buffer on a bitmap that show_whole_map destroys straight afterwards.
    BITMAP* const screen_picture = back_buffer;
    back_buffer = picture;
    clear_to_color(picture, makecol(0, 0, 0));
    const int w = world_map.width;
    const int cells = w * world_map.height;
    // Layers go from 1 upwards, so tiles of a higher layer cover those below.
    for (int layer = 1; layer <= LAYER_COUNT; layer++) {
        if (layer_visible[layer - 1] != 1)
            continue;
        const TileLayer& tiles = world_layer(layer);
        // On layer 1 tile 0 is drawn like any other; on the layers above it marks an empty cell
        // and is skipped. With w = 20, i = 45 is column 5, row 2.
        for (int i = 0; i < cells; i++)
            if (layer == 1 || tiles[i] != 0)
                draw_item(tileset_data, tiles[i], CELL_SIZE * (i % w), CELL_SIZE * (i / w));
    }
    back_buffer = screen_picture;
}

}  // namespace

int wait_overlay_click(int key, int* x, int* y) {
    PressReader reader;
    // Each way out of the loop is a break, so press_reader_end below is reached for every result.
    press_reader_begin(reader);
    const DialogInput& input = dialog_input();
    if (back_buffer != nullptr) {
        input.show_pointer(0);
        input.present(back_buffer);
    }
    input.show_pointer(1);
    int result = OVERLAY_LEFT;
    for (;;) {
        // Taken before the presses are checked; taken after them, it would already cover a press
        // that arrived in between and was not looked at.
        const std::uint32_t seen = latch_events();
        PressInfo press;
        // The click is checked before the keys, so it wins when both are waiting. Only here are *x
        // and *y written.
        if (next_press(reader, PRESS_MOUSE_LEFT, &press)) {
            take_press(reader, PRESS_MOUSE_LEFT);
            *x = press.x;
            *y = press.y;
            result = OVERLAY_CLICK;
            break;
        }
        // The sum makes all three calls run, so waiting presses of each key are taken; || would
        // stop at the first hit.
        if (take_presses(reader, KEY_ESC) + take_presses(reader, key) + take_presses(reader, KEY_TILDE) > 0)
            break;
        if (input.closing()) {
            result = OVERLAY_CLOSED;
            break;
        }
        input.wait_input(seen, DIALOG_IDLE_PASS_MS);
    }
    input.show_pointer(0);
    press_reader_end(reader);
    return result;
}

void show_whole_map(MapEditorState&) {
    const OverviewLayout l = overview_layout(world_map.width, world_map.height, editor_view_x, editor_view_y);
    if (l.cell <= 0)
        return;
    if (back_buffer != nullptr) {
        // A 20 x 20 map is drawn at 640 x 640 here and shrunk to 440 x 440, at 22 pixels per cell.
        BITMAP* full = create_bitmap(CELL_SIZE * l.columns, CELL_SIZE * l.rows);
        if (full == nullptr)
            return;
        draw_whole_map(full);
        rectfill(back_buffer, l.map.x1 - 4, l.map.y1 - 4, l.map.x2 + 4, l.map.y2 + 4, makecol(0, 0, 0));
        stretch_blit(full, back_buffer, 0, 0, full->w, full->h, l.x, l.y, l.cell * l.columns, l.cell * l.rows);
        destroy_bitmap(full);
        // A view wholly off the map is stored as 0 to -1 and gets no outline.
        if (l.view.x2 >= l.view.x1) {
            rect(back_buffer, l.view.x1, l.view.y1, l.view.x2, l.view.y2, makecol(255, 255, 0));
            rect(back_buffer, l.view.x1 + 1, l.view.y1 + 1, l.view.x2 - 1, l.view.y2 - 1, makecol(0, 0, 0));
        }
    }
    int x = 0, y = 0;
    // On that 20 x 20 map, x = 150 is column (150 - 100) / 22 = 2. A click beside the map leaves
    // the view alone.
    if (wait_overlay_click(KEY_M, &x, &y) == OVERLAY_CLICK)
        overview_view_at(l, x, y, &editor_view_x, &editor_view_y);
}

void show_tile_palette(MapEditorState& state) {
    if (back_buffer != nullptr) {
        const PalettePlace first = palette_place(0), last = palette_place(PALETTE_TILES - 1);
        rectfill(back_buffer, first.x - 6, first.y - 18, first.x + PALETTE_PITCH * PALETTE_COLUMNS + 2,
                 last.y + CELL_SIZE + 6, makecol(0, 0, 0));
        textout_ex(back_buffer, font, "Tiles: click one to set the marker's cell (Esc: none)", first.x,
                   first.y - 14, makecol(255, 255, 255), -1);
        for (int tile = 0; tile < PALETTE_TILES; tile++) {
            const PalettePlace p = palette_place(tile);
            draw_item(tileset_data, tile, p.x, p.y);
        }
    }
    int x = 0, y = 0;
    if (wait_overlay_click(KEY_T, &x, &y) != OVERLAY_CLICK)
        return;
    const int tile = palette_tile_at(x, y);
    // Tile 0 is a valid choice, hence >= 0; a negative result changes nothing.
    if (tile >= 0)
        map_editor_set_value(state, tile);
}
