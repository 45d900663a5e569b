// Building the Prefab Editor panel from a prefab.
#include "editor/prefab_editor_panel.h"

#include "game/program.h"
#include "ui/dialog_layout.h"
#include "ui/text_list.h"

#include <cstddef>

std::array<std::int32_t, PREFAB_LAYOUT_WORDS> prefab_layout{};

namespace {

constexpr int SOURCE_GLOBAL = 2;
constexpr int PREFAB_TEXT_ITEMS_BLANK = 100;

// Words of the fixed records and the end word: the most a panel takes
// beyond its cells.
constexpr int FIXED_WORDS = 76;
constexpr int CELL_WORDS = 5;
static_assert(CELL_WORDS * PREFAB_PANEL_MAX_CELLS + FIXED_WORDS <= PREFAB_LAYOUT_WORDS);

// Writes records word by word; it never passes the layout's end, and the
// sizes above keep every panel well inside it.
struct LayoutWriter {
    std::array<std::int32_t, PREFAB_LAYOUT_WORDS>& words;
    std::size_t at = 0;

    void put(std::initializer_list<std::int32_t> record) {
        for (std::int32_t w : record)
            if (at < words.size() - 1)
                words[at++] = w;
    }
    void end() { words[at] = LAYOUT_END; }
};

}  // namespace

bool prefab_fits_panel(std::int32_t width, std::int32_t height) {
    return width >= 1 && height >= 1 && width <= PREFAB_PANEL_MAX_COLUMNS &&
           height <= PREFAB_PANEL_MAX_ROWS && width * height <= PREFAB_PANEL_MAX_CELLS;
}

int prefab_panel_cells(const Prefab& prefab) {
    return prefab_fits_panel(prefab[0], prefab[1]) ? prefab[0] * prefab[1] : 0;
}

int build_prefab_panel(const Prefab& prefab, int selected,
                       std::array<std::int32_t, PREFAB_LAYOUT_WORDS>& layout) {
    const int n = prefab_panel_cells(prefab);
    const int w = n > 0 ? prefab[0] : 1;
    LayoutWriter out{layout};
    for (int k = 1; k <= n; k++) {
        const int layer = prefab[prefab_layer_word(k)];
        const int tile = prefab[prefab_tile_word(k)];
        const int c = (k - 1) % w, r = (k - 1) / w;
        // An empty cell on layers 2 to 6 shows global item 0.
        const int source = (layer == 1 || tile != 0) ? SOURCE_TILESET : 0;
        out.put({WIDGET_PICTURE_BUTTON, source, tile, PREFAB_CELL_X0 + PREFAB_CELL_PITCH * c,
                 PREFAB_CELL_Y0 + PREFAB_CELL_PITCH * r});
    }
    const bool has_selection = selected >= 1 && selected <= n;
    const int collision = has_selection ? prefab[prefab_collision_word(n, selected)] : 0;
    const int layer = has_selection ? prefab[prefab_layer_word(selected)] : 0;

    out.put({WIDGET_BUTTON, 1, 10, 340});  // Exit
    out.put({WIDGET_PICTURE_BUTTON, SOURCE_GLOBAL, ITEM_BUTTON_LOWER, 436, 170});
    out.put({WIDGET_PICTURE_BUTTON, SOURCE_GLOBAL, ITEM_BUTTON_RAISE, 470, 170});
    if (has_selection) {
        const int c = (selected - 1) % w, r = (selected - 1) / w;
        out.put({WIDGET_PICTURE, SOURCE_GLOBAL, ITEM_EDITOR_MARKER,
                 PREFAB_CELL_X0 + PREFAB_CELL_PITCH * c, PREFAB_CELL_Y0 + PREFAB_CELL_PITCH * r});
    }
    out.put({WIDGET_LABEL_BUTTON, 2, 190, 340});  // Toggle Collision:
    out.put({WIDGET_LABEL, collision == 1 ? PREFAB_TEXT_ON : PREFAB_TEXT_OFF, 190, 360});
    out.put({WIDGET_BUTTON, 5, 420, 20});   // New
    out.put({WIDGET_BUTTON, 6, 420, 70});   // Load
    out.put({WIDGET_BUTTON, 7, 420, 120});  // Save
    out.put({WIDGET_LABEL, 8, 420, 210});   // Change layer
    for (int code = 1; code <= 6; code++)
        out.put({WIDGET_LABEL_BUTTON, PREFAB_TEXT_DIGIT_FIRST + code - 1, 420 + 15 * (code - 1), 230});
    out.put({WIDGET_LABEL, PREFAB_TEXT_CURRENTLY, 420, 255});
    // Codes 1 to 6 show their digit; 0, and any code a file may bring,
    // show "Currently:" again rather than an item with no text.
    const int shown = (layer >= 1 && layer <= 6) ? PREFAB_TEXT_CURRENTLY + layer : PREFAB_TEXT_CURRENTLY;
    out.put({WIDGET_LABEL, shown, 420, 275});
    out.end();
    return n;
}

int build_prefab_layout(int slot, int selected) {
    if (slot < 1 || slot > PREFAB_SLOT_COUNT)
        slot = 1;
    return build_prefab_panel(prefab_slots[slot - 1], selected, prefab_layout);
}

void prefab_panel_texts_init(PrefabPanelTexts& texts) {
    static constexpr const char* ITEMS[] = {
        "Prefab Editor", "Exit", "Toggle Collision:\xAC", "On\xAC", "Off\xAC", "New", "Load", "Save",
        "Change layer\xAC", "Currently:\xAC", "1\xAC", "2\xAC", "3\xAC", "4\xAC", "5\xAC", "6\xAC",
    };
    text_list_blank(texts.data(), texts.size(), PREFAB_TEXT_ITEMS_BLANK);
    for (int i = 0; i < static_cast<int>(std::size(ITEMS)); i++)
        text_list_set(ITEMS[i], texts.data(), texts.size(), i);
}
