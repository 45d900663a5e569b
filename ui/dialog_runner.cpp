// The dialog runner's passes: restore the game picture, paint the frame and
// every record, take one key for the focused field, present; then the
// presses latched since the last look and the close request, and a wait for
// the next input or frame when they end nothing.
#include "ui/dialog_runner.h"

#include "ui/dialog_context.h"
#include "ui/dialog_input.h"
#include "ui/dialog_session.h"
#include "ui/text_entry.h"
#include "ui/text_list.h"
#include "ui/widgets.h"

char dialog_entry_list[DIALOG_ENTRY_LIST_SIZE];

namespace {

void draw_frame(int x1, int y1, int x2, int y2, const char* title) {
    BITMAP* const target = dialog_target();
    if (target == nullptr)
        return;
    rectfill(target, x1, y1, x2, y2, makecol(0, 0, 0));
    rectfill(target, x1 + 1, y1 + 1, x2 - 1, y2 - 1, makecol(90, 90, 90));
    rectfill(target, x1 + 2, y1 + 2, x2 - 2, y2 - 2, makecol(180, 180, 180));
    draw_backdrop(x1 + 3, y1 + 3, x2 - x1 - 5, y2 - y1 - 5);
    // Title strip.
    rectfill(target, x1 + 2, y1 + 2, x2 - 2, y1 + 13, makecol(180, 180, 180));
    draw_backdrop(x1 + 3, y1 + 3, x2 - x1 - 5, 10);
    textout_ex(target, font, title, x1 + 5, y1 + 5, makecol(255, 255, 255), -1);
}

// Paints every record; the field whose control number is `focus` takes at
// most one queued key first.
void draw_records(DialogLayout layout, std::span<const char> texts, int x1, int y1, int focus) {
    int control = 0;
    int field = 0;
    char text[DIALOG_ITEM_BUFFER];
    DialogRecord r;
    for (std::size_t pos = 0, words; (words = dialog_record_at(layout, pos, r)) != 0;
         pos += words) {
        const int x = x1 + r.x;
        const int y = y1 + r.y;
        control += dialog_record_clickable(r.kind);
        switch (r.kind) {
        case WIDGET_CAPTION:
        case WIDGET_BUTTON:
        case WIDGET_LABEL:
        case WIDGET_LABEL_BUTTON:
            text_list_get(texts.data(), texts.size(), text, sizeof text, r.item);
            if (r.kind == WIDGET_CAPTION)
                draw_caption(x, y, text);
            else if (r.kind == WIDGET_BUTTON)
                draw_button(x, y, text);
            else
                draw_label(x, y, text);
            break;
        case WIDGET_FIELD:
            text_list_get(dialog_entry_list, text, field);
            if (control == focus)
                field_key_input(text, sizeof text);
            text_list_set(text, dialog_entry_list, field);
            field++;
            draw_field(x, y, text);
            break;
        default:  // the two picture kinds
            draw_picture(r.source, r.object, x, y);
            break;
        }
    }
}

}  // namespace

int run_dialog_in(DialogSession& session, DialogLayout layout, std::span<const char> texts, int x1, int y1,
                  int x2, int y2) {
    x1 = dialog_clamp_coord(x1);
    y1 = dialog_clamp_coord(y1);
    x2 = dialog_clamp_coord(x2);
    y2 = dialog_clamp_coord(y2);
    dialog_opening();
    const DialogInput& input = dialog_input();
    input.show_pointer(1);
    input.clear_keybuf();
    int focus = 1;
    int result = 0;

    // Without the saved copy every pass paints over the last one, which
    // looks the same: every widget but a masked picture paints its whole face.
    BITMAP* const target = dialog_target();
    BITMAP* saved = nullptr;
    if (target != nullptr) {
        saved = input.create_bitmap(target->w, target->h);
        if (saved != nullptr)
            blit(target, saved, 0, 0, 0, 0, target->w, target->h);
    }
    text_list_blank(dialog_entry_list, sizeof dialog_entry_list, DIALOG_ENTRY_LIST_SIZE);

    char title[DIALOG_ITEM_BUFFER];
    text_list_get(texts.data(), texts.size(), title, sizeof title, 0);
    // Only a key for the focused field changes what a pass paints; passes
    // that would paint the same picture again are left out.
    bool paint = true;
    for (;;) {
        if (paint) {
            if (saved != nullptr)
                blit(saved, target, 0, 0, 0, 0, saved->w, saved->h);
            draw_frame(x1, y1, x2, y2, title);
            draw_records(layout, texts, x1, y1, focus);
            input.show_pointer(0);
            input.present(target);
            input.show_pointer(1);
            paint = false;
        }

        // Read before the presses are looked at: one that comes while they
        // are ends the wait at once.
        const std::uint32_t seen = latch_events();
        const std::uint32_t now = latch_now_ms();
        result = dialog_pass_presses(session, layout, x1, y1, texts, focus, input.mouse_x(), input.mouse_y(), now);
        if (input.closing())
            result = DIALOG_CLOSED;
        if (result != 0)
            break;
        if (input.keypressed() && dialog_control_is_field(layout, focus)) {
            paint = true;
            continue;
        }
        input.wait_input(seen, dialog_pass_wait_ms(session, now));
    }

    input.show_pointer(0);
    if (saved != nullptr)
        destroy_bitmap(saved);
    return result;
}

int run_dialog(DialogLayout layout, std::span<const char> texts, int x1, int y1, int x2, int y2) {
    DialogSession session;
    dialog_session_begin(session);
    const int result = run_dialog_in(session, layout, texts, x1, y1, x2, y2);
    dialog_session_end(session);
    return result;
}
