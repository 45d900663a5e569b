// Loading the art sources and running an item's drawing steps.
#include "tools/art/art_sources.h"

#include "tools/art/art_ops.h"

#include <cstdio>
#include <cstring>

int art_sources_load(const char* data_dir, ArtSources& out, char* error, int error_size) {
    // The 16 spare characters cover the longest file name added below, "/palette.txt" with 12, and
    // ensure that the copy into out.data_dir is not cut short.
    if (std::strlen(data_dir) + 16 >= sizeof out.data_dir) {
        std::snprintf(error, error_size, "data folder path too long");
        return -1;
    }
    std::snprintf(out.data_dir, sizeof out.data_dir, "%s", data_dir);
    char path[ART_PATH_LEN + 32];
    std::snprintf(path, sizeof path, "%s/palette.txt", data_dir);
    if (palette_load(path, out.palette, error, error_size) != 0)
        return -1;
    std::snprintf(path, sizeof path, "%s/tiles.txt", data_dir);
    if (art_script_load(path, out.tiles, error, error_size) != 0)
        return -1;
    std::snprintf(path, sizeof path, "%s/globals.txt", data_dir);
    return art_script_load(path, out.globals, error, error_size);
}

int art_draw_item(const ArtSources& sources, const ArtScript& script, int number, Canvas& out, char* error,
                  int error_size) {
    if (number < 0 || number >= script.count) {
        std::snprintf(error, error_size, "item %d: no such item", number);
        return -1;
    }
    const ArtItem& item = script.item[number];
    out = canvas_make(item.w, item.h, MASK_RGB);
    // A fresh context for each item, so one item's failure cannot carry over to the next. It only
    // borrows the palette and folder name from `sources`.
    ArtContext ctx;
    ctx.palette = &sources.palette;
    ctx.data_dir = sources.data_dir;
    for (int i = 0; i < item.step_count; i++) {
        const ArtStep& step = item.step[i];
        // Step names are looked up here, not when the list is loaded, so a misspelt one shows up
        // only when its item is drawn.
        ArtOp op = art_op_find(step.name);
        if (op == nullptr)
            art_fail(ctx, "unknown step");
        else
            op(ctx, out, step);
        // Checked after every step: the first failing one ends the item and leaves `out` partly
        // drawn.
        if (ctx.failed) {
            std::snprintf(error, error_size, "item %d, step '%s': %s", number, step.name, ctx.error);
            return -1;
        }
    }
    // Must follow the last step, as any step may put down a colour close to the mask.
    canvas_keep_off_mask(out);
    return 0;
}
