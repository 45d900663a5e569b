// Running a dialog given as one value.
#include "ui/dialog_form.h"

#include "ui/dialog_runner.h"

int run_dialog_form(const DialogForm& form) {
    return run_dialog(form.layout, form.texts, form.x1, form.y1, form.x2, form.y2);
}
