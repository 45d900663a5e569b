// Reading dialog layout records without passing LAYOUT_END or the array's end.
#include "ui/dialog_layout.h"

// Unpacks widget records from a flat array of words, one per call. dialog_record_at takes the
// length from dialog_record_words, and its caller steps on by the returned length until it gets 0.
// A new kind needs its length, its word order and, if it can be clicked, its place in
// dialog_record_clickable.
int dialog_record_words(std::int32_t kind) {
    switch (kind) {
    case WIDGET_CAPTION:
    case WIDGET_BUTTON:
    case WIDGET_LABEL:
    case WIDGET_LABEL_BUTTON:
        return 4;
    case WIDGET_FIELD:
        return 3;
    case WIDGET_PICTURE:
    case WIDGET_PICTURE_BUTTON:
        return 5;
    default:
        return 0;
    }
}

int dialog_record_clickable(std::int32_t kind) {
    return kind == WIDGET_BUTTON || kind == WIDGET_FIELD || kind == WIDGET_LABEL_BUTTON ||
                   kind == WIDGET_PICTURE_BUTTON
               ? 1
               : 0;
}

int dialog_clamp_coord(int value) {
    if (value < -DIALOG_COORD_LIMIT)
        return -DIALOG_COORD_LIMIT;
    if (value > DIALOG_COORD_LIMIT)
        return DIALOG_COORD_LIMIT;
    return value;
}

int dialog_record_at(DialogLayout layout, std::size_t pos, DialogRecord& out) {
    // Cleared first, so words a kind lacks read as 0, and so does the whole record when 0 is
    // returned.
    out = DialogRecord{};
    if (pos >= layout.size())
        return 0;
    const int words = dialog_record_words(layout[pos]);
    // LAYOUT_END has no length either, so it needs no test of its own here.
    if (words == 0)
        return 0;
    // Words are read one at a time, so a LAYOUT_END inside the record stops
    // the reading at that word.
    std::int32_t w[5] = {};
    for (int i = 1; i < words; i++) {
        // No field can therefore hold 65536, the value of LAYOUT_END.
        if (pos + i >= layout.size() || layout[pos + i] == LAYOUT_END)
            return 0;
        w[i] = layout[pos + i];
    }
    out.kind = layout[pos];
    if (out.kind == WIDGET_FIELD) {
        out.x = dialog_clamp_coord(w[1]);
        out.y = dialog_clamp_coord(w[2]);
    } else if (out.kind == WIDGET_PICTURE || out.kind == WIDGET_PICTURE_BUTTON) {
        out.source = w[1];
        out.object = w[2];
        out.x = dialog_clamp_coord(w[3]);
        out.y = dialog_clamp_coord(w[4]);
    } else {
        // The words 0x282, 3, 40, 60 give item 3 at (40, 60) and length 4.
        out.item = w[1];
        out.x = dialog_clamp_coord(w[2]);
        out.y = dialog_clamp_coord(w[3]);
    }
    return words;
}
