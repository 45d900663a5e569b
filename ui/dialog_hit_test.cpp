// Hit testing of a dialog's clickable records against the mouse position.
#include "ui/dialog_hit_test.h"

#include "ui/dialog_input.h"
#include "ui/text_list.h"
#include "ui/widgets.h"

namespace {

// Width and height of a clickable record's box.
void record_box(const DialogRecord& record, std::span<const char> texts, int& w, int& h) {
    switch (record.kind) {
    case WIDGET_BUTTON:
        w = BUTTON_W;
        h = BUTTON_H;
        return;
    case WIDGET_FIELD:
        w = FIELD_W;
        h = FIELD_H;
        return;
    case WIDGET_LABEL_BUTTON: {
        char text[DIALOG_ITEM_BUFFER];
        // A label button has no fixed size, so its text is fetched and measured.
        text_list_get(texts.data(), texts.size(), text, sizeof text, record.item);
        const LabelSize size = label_size(text);
        w = size.width;
        h = size.height;
        return;
    }
    // Only picture buttons get here, since dialog_hit_at skips the kinds that are not clickable.
    default:  // WIDGET_PICTURE_BUTTON
        w = PICTURE_SIZE;
        h = PICTURE_SIZE;
        return;
    }
}

}  // namespace

int dialog_hit_at(DialogLayout layout, int x1, int y1, std::span<const char> texts, int mx,
                  int my) {
    // Record offsets are clamped to the same limit, so corner plus offset stays within 2097152
    // either way.
    x1 = dialog_clamp_coord(x1);
    y1 = dialog_clamp_coord(y1);
    int control = 0;
    DialogRecord record;
    for (std::size_t pos = 0, words; (words = dialog_record_at(layout, pos, record)) != 0;
         pos += words) {
        if (!dialog_record_clickable(record.kind))
            continue;
        // Counted before the box is tested, so numbers depend on layout order alone: in a label, a
        // button and a field, the button is 1 and the field 2, reported as 52.
        control++;
        int w = 0, h = 0;
        record_box(record, texts, w, h);
        const int left = x1 + record.x;
        const int top = y1 + record.y;
        // Both comparisons are strict: with left 100 and width 32, mx from 101 to 131 hits.
        if (left < mx && mx < left + w && top < my && my < top + h)
            return record.kind == WIDGET_FIELD ? FIELD_HIT_BASE + control : control;
    }
    return 0;
}

int dialog_hit_test(DialogLayout layout, int x1, int y1, std::span<const char> texts) {
    const DialogInput& input = dialog_input();
    return dialog_hit_at(layout, x1, y1, texts, input.mouse_x(), input.mouse_y());
}
