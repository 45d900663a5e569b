// The editors' panels and prompts as layouts: the Map Editor panel's records,
// texts and control numbers, the Prefab Editor panel built from a prefab and
// the file prompts, read back through the toolkit's own record reader and hit test.
#include "editor/editor_dialogs.h"
#include "editor/map_editor_panel.h"
#include "editor/prefab_editor_panel.h"
#include "tests/support/headless.h"
#include "ui/dialog_hit_test.h"
#include "ui/dialog_layout.h"
#include "ui/text_list.h"
#include "world/world.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Reads a layout from word 0 to the place where the reader finds no further record. end_word, when
// given, receives the index of the word that stopped the walk, so a caller can check that it is
// LAYOUT_END and not a record the reader gave up on.
std::vector<DialogRecord> records(DialogLayout layout, std::size_t* end_word = nullptr) {
    std::vector<DialogRecord> out;
    DialogRecord r;
    std::size_t pos = 0;
    // dialog_record_at fills r and returns the record's length in words, which is also the step to
    // the next record. A length of 0 ends the loop before r is stored.
    for (std::size_t words; (words = dialog_record_at(layout, pos, r)) != 0; pos += words)
        out.push_back(r);
    if (end_word != nullptr)
        *end_word = pos;
    return out;
}

// Text n of a panel's list; in these panels item 0 is the frame's title. The text is fetched into
// a local buffer and returned as a string, so the result outlives the call.
std::string item(std::span<const char> texts, int n) {
    char text[DIALOG_ITEM_BUFFER];
    text_list_get(texts.data(), texts.size(), text, sizeof text, n);
    return text;
}

// The control number the toolkit's hit test gives one pixel inside a
// record's top-left corner (frame corner x1, y1).
int control_at(DialogLayout layout, std::span<const char> texts, int x1, int y1, const DialogRecord& r) {
    // Record positions are relative to the frame, so the frame corner is added before probing.
    // With a frame at (100, 100), a record at (5, 30) is probed at (107, 132).
    return dialog_hit_at(layout, x1, y1, texts, x1 + r.x + 2, y1 + r.y + 2);
}

TEST(MapEditorPanel, RecordsTextsAndControls) {
    headless_allegro();
    const MapPanelLayout words = map_panel_layout(0);
    const DialogLayout layout(words);
    const std::span<const char> texts = map_panel_texts();
    std::size_t end = 0;
    const std::vector<DialogRecord> rs = records(layout, &end);
    // The loop below indexes rows by record number, so a wrong count has to stop the test here.
    ASSERT_EQ(rs.size(), 45u);
    EXPECT_EQ(layout[end], LAYOUT_END);

    // Record by record: kind, item (or object), x, y and control (0 for none).
    struct Row { std::int32_t kind; int item; int x, y, control; const char* text; };
    // Control numbers follow the order of the clickable records; captions, labels and the plain
    // picture take none. Record 4 is a caption, so record 5, "Left", is control 4. Texts are
    // shared: items 5 to 8 serve three sets of arrows and items 12 to 17 three rows of digits, so
    // a text alone does not identify a control.
    const Row rows[] = {
        {WIDGET_BUTTON, 1, 10, 30, 1, "Continue"}, {WIDGET_BUTTON, 2, 10, 70, 2, "Load Map"},
        {WIDGET_BUTTON, 3, 10, 110, 3, "Save Map"}, {WIDGET_CAPTION, 4, 52, 350, 0, "Move (32)"},
        {WIDGET_BUTTON, 5, 2, 420, 4, "Left"}, {WIDGET_BUTTON, 6, 102, 420, 5, "Right"},
        {WIDGET_BUTTON, 7, 52, 390, 6, "Up"}, {WIDGET_BUTTON, 8, 52, 450, 7, "Down"},
        {WIDGET_CAPTION, 9, 488, 350, 0, "Move (3)"}, {WIDGET_BUTTON, 5, 438, 420, 8, "Left"},
        {WIDGET_BUTTON, 6, 538, 420, 9, "Right"}, {WIDGET_BUTTON, 7, 488, 390, 10, "Up"},
        {WIDGET_BUTTON, 8, 488, 450, 11, "Down"}, {WIDGET_CAPTION, 10, 488, 2, 0, "Move (1)"},
        {WIDGET_BUTTON, 5, 438, 72, 12, "Left"}, {WIDGET_BUTTON, 6, 538, 72, 13, "Right"},
        {WIDGET_BUTTON, 7, 488, 42, 14, "Up"}, {WIDGET_BUTTON, 8, 488, 102, 15, "Down"},
        {WIDGET_LABEL, 11, 125, 5, 0, "Layer Toggle\xAC"},
        {WIDGET_LABEL_BUTTON, 12, 125, 20, 16, "1\xAC"}, {WIDGET_LABEL_BUTTON, 13, 140, 20, 17, "2\xAC"},
        {WIDGET_LABEL_BUTTON, 14, 155, 20, 18, "3\xAC"}, {WIDGET_LABEL_BUTTON, 15, 170, 20, 19, "4\xAC"},
        {WIDGET_LABEL_BUTTON, 16, 185, 20, 20, "5\xAC"}, {WIDGET_LABEL_BUTTON, 17, 200, 20, 21, "6\xAC"},
        {WIDGET_LABEL, 18, 250, 5, 0, "Active Layer\xAC"},
        {WIDGET_LABEL_BUTTON, 12, 250, 20, 22, "1\xAC"}, {WIDGET_LABEL_BUTTON, 13, 265, 20, 23, "2\xAC"},
        {WIDGET_LABEL_BUTTON, 14, 280, 20, 24, "3\xAC"}, {WIDGET_LABEL_BUTTON, 15, 295, 20, 25, "4\xAC"},
        {WIDGET_LABEL_BUTTON, 16, 310, 20, 26, "5\xAC"}, {WIDGET_LABEL_BUTTON, 17, 325, 20, 27, "6\xAC"},
        {WIDGET_LABEL_BUTTON, 19, 340, 20, 28, "C\xAC"},
        {WIDGET_PICTURE_BUTTON, 0, 10, 240, 29, nullptr}, {WIDGET_PICTURE_BUTTON, 1, 74, 240, 30, nullptr},
        {WIDGET_PICTURE, 0, 42, 240, 0, nullptr}, {WIDGET_CAPTION, 20, 10, 210, 0, "Current Tile"},
        {WIDGET_LABEL, 21, 370, 5, 0, "Place prefabs\xAC"},
        {WIDGET_LABEL_BUTTON, 12, 370, 20, 31, "1\xAC"}, {WIDGET_LABEL_BUTTON, 13, 385, 20, 32, "2\xAC"},
        {WIDGET_LABEL_BUTTON, 14, 400, 20, 33, "3\xAC"}, {WIDGET_LABEL_BUTTON, 15, 415, 20, 34, "4\xAC"},
        {WIDGET_LABEL_BUTTON, 16, 430, 20, 35, "5\xAC"}, {WIDGET_LABEL_BUTTON, 17, 445, 20, 36, "6\xAC"},
        {WIDGET_BUTTON, 22, 10, 150, 37, "Prefab Edit"},
    };
    ASSERT_EQ(std::size(rows), rs.size());
    int controls = 0;
    for (std::size_t i = 0; i < rs.size(); i++) {
        const Row& want = rows[i];
        const DialogRecord& r = rs[i];
        EXPECT_EQ(r.kind, want.kind) << "record " << i + 1;
        EXPECT_EQ(r.x, want.x) << "record " << i + 1;
        EXPECT_EQ(r.y, want.y) << "record " << i + 1;
        // A null text marks a picture row. Its second column is then the object number, and the
        // record is checked for object and source instead of item and text.
        if (want.text != nullptr) {
            EXPECT_EQ(r.item, want.item) << "record " << i + 1;
            EXPECT_EQ(item(texts, r.item), want.text) << "record " << i + 1;
        } else {
            EXPECT_EQ(r.object, want.item) << "record " << i + 1;
            // The picture of the current tile comes from the tile set, while the two picture
            // buttons beside it come from source 2.
            EXPECT_EQ(r.source, want.kind == WIDGET_PICTURE ? SOURCE_TILESET : 2) << "record " << i + 1;
        }
        // Rows with control 0 are not probed; the count after the loop ties the numbered rows to
        // MAP_PANEL_CONTROLS.
        if (want.control != 0) {
            controls++;
            EXPECT_EQ(control_at(layout, texts, MAP_PANEL_X1, MAP_PANEL_Y1, r), want.control) << "record " << i + 1;
        }
    }
    EXPECT_EQ(controls, MAP_PANEL_CONTROLS);
    EXPECT_EQ(item(texts, 0), "Map Editor");
}

TEST(MapEditorPanel, PictureShowsTheValueAndViewButtonsStep) {
    for (int value : {0, 17, 74}) {
        const MapPanelLayout words = map_panel_layout(value);
        const std::vector<DialogRecord> rs = records(DialogLayout(words));
        ASSERT_EQ(rs.size(), 45u);
        // Index 35 is record 36 of the table in the test above, the one plain picture between the
        // tile buttons and the "Current Tile" caption.
        EXPECT_EQ(rs[35].kind, WIDGET_PICTURE);
        EXPECT_EQ(rs[35].object, value);
        // Nothing else changes with the value.
        MapPanelLayout other = map_panel_layout(value == 0 ? 1 : 0);
        // The other layout is built with a different value (1 when value is 0, otherwise 0) and
        // then has this single word patched. Equality of the whole array then proves that
        // MAP_PANEL_VALUE_WORD is the one word that depends on the value.
        other[MAP_PANEL_VALUE_WORD] = value;
        EXPECT_EQ(other, words);
    }
    // Left and Up give positive steps, Right and Down negative ones, in the sizes named by the
    // captions: 32, 3 and 1. Controls 3 and 16 lie just outside the range 4 to 15 and, like -1,
    // must give no step.
    struct Step { int control, dx, dy; } steps[] = {
        {4, 32, 0}, {5, -32, 0}, {6, 0, 32}, {7, 0, -32}, {8, 3, 0}, {9, -3, 0},
        {10, 0, 3}, {11, 0, -3}, {12, 1, 0}, {13, -1, 0}, {14, 0, 1}, {15, 0, -1},
        {3, 0, 0}, {16, 0, 0}, {-1, 0, 0},
    };
    for (const Step& s : steps) {
        const ViewStep v = map_panel_view_step(s.control);
        EXPECT_EQ(v.dx, s.dx) << "control " << s.control;
        EXPECT_EQ(v.dy, s.dy) << "control " << s.control;
    }
}

// The panel as the prefab editor runs it: layout, texts, frame corner.
struct PrefabPanel {
    PrefabPanelTexts texts;
    // A copy of the records as they were when this panel was built; it stays valid after another
    // panel is built into prefab_layout.
    std::vector<DialogRecord> rs;
    // Number of cells the panel shows, and so the highest cell control; 0 when the size cannot be
    // shown.
    int n = 0;

    // The panel of slot `slot` of the program's world, as the editor builds it.
    PrefabPanel(int slot, int selected) {
        prefab_panel_texts_init(texts);
        // Slots count from 1 here, so slot 1 is prefab_slots[0].
        n = build_prefab_layout(slot, selected);
        read_records();
    }
    // The panel of a prefab of the test's own, into the same layout.
    PrefabPanel(const Prefab& prefab, int selected) {
        prefab_panel_texts_init(texts);
        // The target is the same global prefab_layout that the slot constructor reads back, so
        // read_records and control serve both constructors.
        n = build_prefab_panel(prefab, selected, prefab_layout);
        read_records();
    }
    void read_records() {
        std::size_t end = 0;
        rs = records(DialogLayout(prefab_layout), &end);
        // Runs for each panel built, so sizes that cannot be shown must also leave a properly
        // ended layout.
        EXPECT_EQ(prefab_layout[end], LAYOUT_END);
    }
    // Hit-tests the shared prefab_layout, not rs, so it is meaningful only for the panel built
    // last. Once a second panel exists, calling this on the first one would test against the
    // second one's layout.
    int control(const DialogRecord& r) const {
        return control_at(DialogLayout(prefab_layout), texts, PREFAB_PANEL_X1, PREFAB_PANEL_Y1, r);
    }
    // The text of the record shown at (x, y), "" when there is none.
    std::string text_at(int x, int y) const {
        // Matches the exact position and takes the first hit. The kind test keeps out picture
        // records, whose item is not a text, and also label buttons, which have to be found
        // another way.
        for (const DialogRecord& r : rs)
            if (r.x == x && r.y == y && (r.kind == WIDGET_LABEL || r.kind == WIDGET_BUTTON))
                return item(texts, r.item);
        return "";
    }
    // Cells are picture buttons, so a plain picture can only be the selection marker. The pointer
    // leads into rs and lasts as long as the panel; null means that no cell is marked.
    const DialogRecord* marker() const {
        for (const DialogRecord& r : rs)
            if (r.kind == WIDGET_PICTURE)
                return &r;
        return nullptr;
    }
};

TEST(PrefabEditorPanel, StartUpPrefabControlsAndTexts) {
    headless_allegro();
    world_reset();
    const PrefabPanel p(1, 1);
    // The cell loop below reads the first eight records by index, which relies on cells coming
    // first in the layout.
    ASSERT_EQ(p.n, 8);
    // Cells 1 to 8, two columns of four rows, each its tile from the tile set.
    const int tiles[] = {56, 57, 58, 59, 60, 61, 62, 63};
    for (int k = 1; k <= 8; k++) {
        const DialogRecord& r = p.rs[k - 1];
        EXPECT_EQ(r.kind, WIDGET_PICTURE_BUTTON) << "cell " << k;
        EXPECT_EQ(r.source, SOURCE_TILESET) << "cell " << k;
        EXPECT_EQ(r.object, tiles[k - 1]) << "cell " << k;
        // Cells run row by row with a pitch of 34 pixels. Cell 7 of this two-column prefab has k -
        // 1 = 6, so column 0 and row 3, which puts it at (10, 122).
        EXPECT_EQ(r.x, 10 + 34 * ((k - 1) % 2)) << "cell " << k;
        EXPECT_EQ(r.y, 20 + 34 * ((k - 1) / 2)) << "cell " << k;
        EXPECT_EQ(p.control(r), k);
    }
    // The fixed controls, found by position: 9 Exit, 10 and 11 the tile
    // buttons, 12 the collision toggle, 13 to 15 New, Load, Save, 16 to 21
    // the layer buttons.
    struct Fixed { int x, y, control; const char* text; } fixed[] = {
        {10, 340, 9, "Exit"}, {436, 170, 10, nullptr}, {470, 170, 11, nullptr},
        {190, 340, 12, "Toggle Collision:\xAC"}, {420, 20, 13, "New"}, {420, 70, 14, "Load"},
        {420, 120, 15, "Save"}, {420, 230, 16, "1\xAC"}, {435, 230, 17, "2\xAC"}, {450, 230, 18, "3\xAC"},
        {465, 230, 19, "4\xAC"}, {480, 230, 20, "5\xAC"}, {495, 230, 21, "6\xAC"},
    };
    int clickable = 0;
    for (const DialogRecord& r : p.rs)
        clickable += dialog_record_clickable(r.kind);
    // Eight cells plus thirteen fixed controls. The count would expose an extra clickable record
    // that the search by position below does not look for.
    EXPECT_EQ(clickable, 8 + 13);
    for (const Fixed& f : fixed) {
        const DialogRecord* found = nullptr;
        // Searching by position keeps the test independent of where the fixed records stand in the
        // layout; their order still shows in the control numbers checked afterwards.
        for (const DialogRecord& r : p.rs)
            if (r.x == f.x && r.y == f.y && dialog_record_clickable(r.kind))
                found = &r;
        ASSERT_NE(found, nullptr) << "control " << f.control;
        EXPECT_EQ(p.control(*found), f.control);
        // The two tile buttons are pictures and have no text to compare.
        if (f.text != nullptr) {
            EXPECT_EQ(item(p.texts, found->item), f.text) << "control " << f.control;
        }
    }
    EXPECT_EQ(item(p.texts, 0), "Prefab Editor");
    // Cell 1: no collision, layer 6; the marker over it.
    EXPECT_EQ(p.text_at(190, 360), "Off\xAC");
    EXPECT_EQ(p.text_at(420, 255), "Currently:\xAC");
    EXPECT_EQ(p.text_at(420, 275), "6\xAC");
    ASSERT_NE(p.marker(), nullptr);
    EXPECT_EQ(p.marker()->object, 7);
    EXPECT_EQ(p.marker()->x, 10);
    EXPECT_EQ(p.marker()->y, 20);
}

TEST(PrefabEditorPanel, SelectionCollisionAndLayerShown) {
    headless_allegro();
    // A marker outside the codes the cases write, since 0 and negative numbers are themselves
    // under test.
    constexpr int KEEP = 1000;
    struct Case {
        const char* name;
        int selected;
        int layer_code;  // written into the selected cell first; KEEP leaves it
        const char* collision;
        const char* layer_text;
        int marker_x, marker_y;  // -1: no marker
    } cases[] = {
        {"cell 7 blocks, layer 5", 7, KEEP, "On\xAC", "5\xAC", 10, 122},
        {"cell 4, layer 6", 4, KEEP, "Off\xAC", "6\xAC", 44, 54},
        {"layer code 0 shows the label again", 2, 0, "Off\xAC", "Currently:\xAC", 44, 20},
        {"a code from a file beyond 6", 2, 9, "Off\xAC", "Currently:\xAC", 44, 20},
        {"a negative code", 2, -7, "Off\xAC", "Currently:\xAC", 44, 20},
        {"a selection past the cells", 12, KEEP, "Off\xAC", "Currently:\xAC", -1, -1},
        {"no selection", 0, KEEP, "Off\xAC", "Currently:\xAC", -1, -1},
    };
    // Codes outside 1 to 6 must not pick an arbitrary text: 0, 9 and -7 all fall back to
    // "Currently:". Selections 0 and 12 lie outside the eight cells and must give no marker,
    // collision "Off" and the same fallback.
    for (const Case& c : cases) {
        Prefab prefab = default_prefab();
        // The cases without a real cell use KEEP, so no layer word is computed for a cell that
        // does not exist.
        if (c.layer_code != KEEP)
            prefab[prefab_layer_word(c.selected)] = c.layer_code;
        const PrefabPanel p(prefab, c.selected);
        EXPECT_EQ(p.n, 8) << c.name;
        EXPECT_EQ(p.text_at(190, 360), c.collision) << c.name;
        EXPECT_EQ(p.text_at(420, 275), c.layer_text) << c.name;
        if (c.marker_x < 0) {
            EXPECT_EQ(p.marker(), nullptr) << c.name;
        } else {
            ASSERT_NE(p.marker(), nullptr) << c.name;
            EXPECT_EQ(p.marker()->x, c.marker_x) << c.name;
            EXPECT_EQ(p.marker()->y, c.marker_y) << c.name;
        }
    }
}

TEST(PrefabEditorPanel, EmptyNewPrefabShowsGlobalItemZero) {
    headless_allegro();
    world_reset();
    // A reference, so the edits below reach the slot that PrefabPanel(1, 1) builds from.
    Prefab& slot = prefab_slots[0];
    slot.fill(0);
    // Words 0 and 1 are width and height. They are set after the fill, which would otherwise leave
    // a prefab of no cells.
    slot[0] = 3;
    slot[1] = 2;
    const PrefabPanel p(1, 1);
    ASSERT_EQ(p.n, 6);
    const int xs[] = {10, 44, 78}, ys[] = {20, 54};
    for (int k = 1; k <= 6; k++) {
        const DialogRecord& r = p.rs[k - 1];
        EXPECT_EQ(r.source, 0) << "cell " << k;  // global_data
        EXPECT_EQ(r.object, 0) << "cell " << k;
        EXPECT_EQ(r.x, xs[(k - 1) % 3]) << "cell " << k;
        EXPECT_EQ(r.y, ys[(k - 1) / 3]) << "cell " << k;
    }
    // Layer 1 shows tile 0 from the tile set; a tile shows on any layer.
    slot[prefab_layer_word(2)] = 1;
    // Cells 1 and 2 both hold tile 0 and differ only in layer code, 0 against 1. That code alone
    // moves cell 2 from global item 0 to the tile set.
    slot[prefab_layer_word(3)] = 4;
    slot[prefab_tile_word(3)] = 9;
    // The panel is a picture of the slot at build time, so the edits show only in a newly built
    // one.
    const PrefabPanel q(1, 1);
    EXPECT_EQ(q.rs[0].source, 0);
    EXPECT_EQ(q.rs[1].source, SOURCE_TILESET);
    EXPECT_EQ(q.rs[2].source, SOURCE_TILESET);
    EXPECT_EQ(q.rs[2].object, 9);
    EXPECT_EQ(q.control(q.rs[5]), 6);
    EXPECT_EQ(q.text_at(10, 340), "Exit");
}

TEST(PrefabEditorPanel, SizesThePanelCannotShowKeepOnlyTheFixedControls) {
    headless_allegro();
    struct Case { const char* name; std::int32_t w, h; int n; } cases[] = {
        {"36 cells in 4 rows of 9", 9, 4, 36},
        {"12 columns", 12, 3, 36},
        {"9 rows", 1, 9, 9},
        {"37 cells", 37, 1, 0},
        {"13 columns would cover New", 13, 1, 0},
        {"10 rows would cover Exit", 1, 10, 0},
        {"340 cells fill a slot", 20, 17, 0},
        {"far too many cells for the layout", 200, 200, 0},
        {"no cells", 0, 4, 0},
        {"negative width", -3, 2, 0},
        {"negative both", -6, -6, 0},
    };
    // The cases pin three limits: 36 cells, 12 columns and 9 rows. Column 13 would start at 10 +
    // 34 * 12 = 418 and run into New at 420; row 10 would start at 20 + 34 * 9 = 326 and run into
    // Exit at 340. The size -6 x -6 multiplies to 36, so a check of the product alone would let it
    // through.
    for (const Case& c : cases) {
        Prefab prefab = default_prefab();
        prefab[0] = c.w;
        prefab[1] = c.h;
        // Overwrites what the previous case left, so that stale records or an old end word cannot
        // make this case pass.
        prefab_layout.fill(0x7777);
        const PrefabPanel p(prefab, 1);
        EXPECT_EQ(p.n, c.n) << c.name;
        // Seventeen fixed records, thirteen of them clickable, are present whatever the size. The
        // marker adds one when there are cells, because cell 1 is selected.
        EXPECT_EQ(p.rs.size(), static_cast<std::size_t>(c.n + 17 + (c.n > 0 ? 1 : 0))) << c.name;
        // Exit is control n + 1 and nothing covers it.
        EXPECT_EQ(dialog_hit_at(DialogLayout(prefab_layout), PREFAB_PANEL_X1, PREFAB_PANEL_Y1, p.texts,
                                PREFAB_PANEL_X1 + 50, PREFAB_PANEL_Y1 + 355),
                  c.n + 1)
            << c.name;
        // The highest control stays below the field hit base.
        EXPECT_LT(c.n + 13, FIELD_HIT_BASE) << c.name;
    }
}

}  // namespace

namespace {

TEST(EditorPrompts, TitlesFramesLabelsAndButtons) {
    headless_allegro();
    struct Case {
        const DialogForm* form;
        const char* title;
        int x2, y2;  // every prompt's frame starts at (100, 100)
        const char* label;
        int field_x;
        const char* confirm;
        int confirm_control;
    } cases[] = {
        {&LOAD_MAP_DIALOG, "Load Map", 450, 225, "Please enter filename:\xAC", 5, "Load", 2},
        {&SAVE_MAP_DIALOG, "Save Map", 450, 225, "Please enter filename:\xAC", 5, "Save", 2},
        {&LOAD_PREFAB_DIALOG, "Load prefab", 450, 225, "Enter filename:\xAC", 10, "Load", 2},
        {&SAVE_PREFAB_DIALOG, "Save prefab", 450, 225, "Enter filename:\xAC", 10, "Save", 2},
        {&NEW_PREFAB_DIALOG, "New prefab", 450, 265, "Enter Width:\xAC", 10, "Create", 3},
    };
    // In each form the label comes first, the first field second and the two buttons last. The
    // confirming button is control 2 after one field and 3 in the New prefab form, which asks for
    // a height as well and is 40 pixels taller.
    for (const Case& c : cases) {
        EXPECT_EQ(item(c.form->texts, 0), c.title);
        EXPECT_EQ(c.form->x1, 100);
        EXPECT_EQ(c.form->y1, 100);
        EXPECT_EQ(c.form->x2, c.x2) << c.title;
        EXPECT_EQ(c.form->y2, c.y2) << c.title;
        const std::vector<DialogRecord> rs = records(c.form->layout);
        // Label, field and two buttons are the least a prompt can have, and the indexing below
        // needs them.
        ASSERT_GE(rs.size(), 4u) << c.title;
        EXPECT_EQ(item(c.form->texts, rs[0].item), c.label) << c.title;
        EXPECT_EQ(rs[1].kind, WIDGET_FIELD) << c.title;
        EXPECT_EQ(rs[1].x, c.field_x) << c.title;
        // The confirming button and "Cancel" beside it, by hit test.
        const DialogRecord& confirm = rs[rs.size() - 2];
        const DialogRecord& cancel = rs[rs.size() - 1];
        EXPECT_EQ(control_at(c.form->layout, c.form->texts, 100, 100, confirm), c.confirm_control) << c.title;
        EXPECT_EQ(item(c.form->texts, confirm.item), c.confirm) << c.title;
        EXPECT_EQ(control_at(c.form->layout, c.form->texts, 100, 100, cancel), c.confirm_control + 1) << c.title;
        EXPECT_EQ(item(c.form->texts, cancel.item), "Cancel") << c.title;
    }
    // The loop checks only the first label of a form, so the second one is checked here.
    EXPECT_EQ(item(NEW_PREFAB_DIALOG.texts, 2), "Enter Height:\xAC");
    // These constants must equal the Cancel numbers the hit test gave above, one more than the
    // confirming button: 2 + 1 and 3 + 1.
    EXPECT_EQ(FILE_DIALOG_CANCEL, 3);
    EXPECT_EQ(NEW_PREFAB_CANCEL, 4);
}

TEST(EditorPrompts, TypedNumbers) {
    // Leading spaces and one sign are accepted, then digits up to the first other character, so
    // "9x" is 9. Without a digit directly after the sign the result is 0, as for "- 5". Values
    // beyond 32 bits stop at the nearest limit; the lowest is written as -2147483647 - 1 because
    // 2147483648 does not fit an int.
    struct Case { const char* text; std::int32_t value; } cases[] = {
        {"3", 3}, {"  12", 12}, {"+7", 7}, {"-4", -4}, {"9x", 9}, {"", 0}, {"abc", 0}, {"- 5", 0},
        {"2147483647", 2147483647}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(typed_number(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
