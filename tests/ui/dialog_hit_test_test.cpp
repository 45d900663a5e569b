// Hit boxes of every clickable kind with their strict edges, overlaps,
// control numbering with FIELD_HIT_BASE, and layouts that end early.
#include "tests/support/headless.h"
#include "ui/dialog_hit_test.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

constexpr int X1 = 50, Y1 = 40;  // the dialog's corner in every case

const char TEXTS[] = "Title$ab~abcd~abcdefg\xAC$";  // item 1: a 62 x 28 label

TEST(DialogHitTest, BoxesExcludeTheirEdgesOnAllFourSides) {
    headless_allegro();
    struct Case {
        const char* name;
        std::int32_t record[5];
        int w, h;      // the box
        int value;     // returned inside it
    } cases[] = {
        {"button", {WIDGET_BUTTON, 1, 20, 10, LAYOUT_END}, 100, 30, 1},
        {"field", {WIDGET_FIELD, 20, 10, LAYOUT_END}, 300, 20, FIELD_HIT_BASE + 1},
        {"label button", {WIDGET_LABEL_BUTTON, 1, 20, 10, LAYOUT_END}, 62, 28, 1},
        {"picture button", {WIDGET_PICTURE_BUTTON, 2, 5, 20, 10}, 32, 32, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::int32_t> layout(c.record, c.record + 5);
        layout.push_back(LAYOUT_END);
        const int left = X1 + 20, top = Y1 + 10;
        struct Point { int x, y, value; } points[] = {
            {left + 1, top + 1, c.value},             // first pixel inside
            {left + c.w - 1, top + c.h - 1, c.value}, // last pixel inside
            {left, top + 5, 0},                        // left edge
            {left + c.w, top + 5, 0},                  // right edge
            {left + 5, top, 0},                        // top edge
            {left + 5, top + c.h, 0},                  // bottom edge
            {left - 1, top - 1, 0},
        };
        for (const Point& p : points)
            EXPECT_EQ(dialog_hit_at(layout, X1, Y1, TEXTS, p.x, p.y), p.value)
                << c.name << " at (" << p.x << ", " << p.y << ")";
    }
}

TEST(DialogHitTest, NonClickableKindsAreNeitherHitNorCounted) {
    headless_allegro();
    const std::int32_t layout[] = {
        WIDGET_CAPTION, 1, 0, 0,  WIDGET_LABEL, 1, 0, 0,  WIDGET_PICTURE, 2, 5, 0, 0,
        WIDGET_BUTTON, 1, 200, 0,  // control 1, beside the others
        LAYOUT_END,
    };
    EXPECT_EQ(dialog_hit_at(layout, 0, 0, TEXTS, 10, 10), 0);
    EXPECT_EQ(dialog_hit_at(layout, 0, 0, TEXTS, 210, 10), 1);
}

TEST(DialogHitTest, TheEarlierRecordWinsAnOverlap) {
    headless_allegro();
    struct Case {
        const char* name;
        std::vector<std::int32_t> layout;
        int value;
    } cases[] = {
        {"button over button",
         {WIDGET_BUTTON, 1, 0, 0, WIDGET_BUTTON, 1, 0, 0, LAYOUT_END}, 1},
        {"field over button", {WIDGET_FIELD, 0, 0, WIDGET_BUTTON, 1, 0, 0, LAYOUT_END},
         FIELD_HIT_BASE + 1},
        {"button over field", {WIDGET_BUTTON, 1, 0, 0, WIDGET_FIELD, 0, 0, LAYOUT_END}, 1},
        {"a later button still counts the earlier miss",
         {WIDGET_BUTTON, 1, 300, 300, WIDGET_PICTURE_BUTTON, 2, 0, 0, 0, WIDGET_BUTTON, 1, 0, 0,
          LAYOUT_END},
         2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog_hit_at(c.layout, X1, Y1, TEXTS, X1 + 10, Y1 + 10), c.value) << c.name;
}

// A layout of `count` buttons in a row of 10-pixel steps off the mouse,
// followed by the record under test at (0, 300).
std::vector<std::int32_t> numbered_layout(int count, std::int32_t kind) {
    std::vector<std::int32_t> layout;
    for (int i = 0; i < count; i++)
        layout.insert(layout.end(), {WIDGET_BUTTON, 1, 0, 1000 + 40 * i});
    if (kind == WIDGET_FIELD)
        layout.insert(layout.end(), {WIDGET_FIELD, 0, 300});
    else
        layout.insert(layout.end(), {kind, 1, 0, 300});
    layout.push_back(LAYOUT_END);
    return layout;
}

TEST(DialogHitTest, ControlsAreNumberedInLayoutOrderUpToAndPastFieldHitBase) {
    headless_allegro();
    struct Case {
        int before;  // clickable records before the one under the mouse
        std::int32_t kind;
        int value;
    } cases[] = {
        {0, WIDGET_BUTTON, 1},
        {4, WIDGET_BUTTON, 5},
        {48, WIDGET_BUTTON, 49},                   // the last number that ends a dialog
        {49, WIDGET_BUTTON, 50},                   // the 50th control reads as a field hit
        {49, WIDGET_LABEL_BUTTON, 50},
        {2, WIDGET_FIELD, FIELD_HIT_BASE + 3},
        {49, WIDGET_FIELD, FIELD_HIT_BASE + 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dialog_hit_at(numbered_layout(c.before, c.kind), 0, 0, TEXTS, 10, 310),
                  c.value)
            << c.before << " controls before kind " << c.kind;
}

TEST(DialogHitTest, NoRecordPastTheLayoutsEndIsRead) {
    headless_allegro();
    // The second button lies under the mouse; every case ends the layout before it.
    struct Case {
        const char* name;
        std::vector<std::int32_t> words;
        std::size_t view;  // words the runner is given
    } cases[] = {
        {"LAYOUT_END", {WIDGET_BUTTON, 1, 300, 0, LAYOUT_END, WIDGET_BUTTON, 1, 0, 0}, 9},
        {"an unknown kind", {WIDGET_BUTTON, 1, 300, 0, 999, 0, 0, 0, WIDGET_BUTTON, 1, 0, 0}, 12},
        {"a record cut by LAYOUT_END", {WIDGET_BUTTON, 1, LAYOUT_END, WIDGET_BUTTON, 1, 0, 0}, 7},
        {"the view's end", {WIDGET_BUTTON, 1, 300, 0, WIDGET_BUTTON, 1, 0, 0, LAYOUT_END}, 4},
        {"a record cut by the view's end",
         {WIDGET_BUTTON, 1, 300, 0, WIDGET_BUTTON, 1, 0, 0, LAYOUT_END}, 7},
    };
    for (const Case& c : cases) {
        DialogLayout view(c.words.data(), c.view);
        EXPECT_EQ(dialog_hit_at(view, 0, 0, TEXTS, 10, 10), 0) << c.name;
        EXPECT_EQ(dialog_hit_at(c.words, 0, 0, TEXTS, 310, 10),
                  c.words[2] == 300 ? 1 : 0)
            << c.name << ": the records before the end still count";
    }
}

TEST(DialogHitTest, LabelButtonWithAMissingItemOrNoEndHasTheEmptyBox) {
    headless_allegro();
    const char no_end[] = "Title$abcdefgh$";
    const std::int32_t missing[] = {WIDGET_LABEL_BUTTON, 7, 0, 0, LAYOUT_END};
    const std::int32_t unended[] = {WIDGET_LABEL_BUTTON, 1, 0, 0, LAYOUT_END};
    for (DialogLayout layout : {DialogLayout(missing), DialogLayout(unended)}) {
        EXPECT_EQ(dialog_hit_at(layout, 0, 0, no_end, 5, 11), 1);  // inside 6 x 12
        EXPECT_EQ(dialog_hit_at(layout, 0, 0, no_end, 6, 5), 0);
        EXPECT_EQ(dialog_hit_at(layout, 0, 0, no_end, 5, 12), 0);
    }
}

TEST(DialogHitTest, FarCoordinatesDoNotWrapAround) {
    headless_allegro();
    // Summed in 32 bits, both corners would wrap to about (-2, -2) or (0, 0).
    const std::int32_t far_right[] = {WIDGET_BUTTON, 1, INT32_MAX, INT32_MAX, LAYOUT_END};
    const std::int32_t far_left[] = {WIDGET_BUTTON, 1, INT32_MIN, INT32_MIN, LAYOUT_END};
    EXPECT_EQ(dialog_hit_at(far_right, INT32_MAX, INT32_MAX, TEXTS, 3, 3), 0);
    EXPECT_EQ(dialog_hit_at(far_left, INT32_MIN, INT32_MIN, TEXTS, 3, 3), 0);
}

}  // namespace
