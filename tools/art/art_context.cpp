// Error keeping, colour lookup and argument parsing for drawing steps.
#include "tools/art/art_context.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

void art_fail(ArtContext& ctx, const char* format, ...) {
    // A failure does not interrupt the running step: its later helper calls still return usable
    // values, and art_draw_item looks at the flag once the step returns. Errors that follow from
    // the first one must not replace its message.
    if (ctx.failed)
        return;
    ctx.failed = true;
    va_list args;
    va_start(args, format);
    std::vsnprintf(ctx.error, sizeof ctx.error, format, args);
    va_end(args);
}

Rgb art_colour(ArtContext& ctx, const char* name) {
    const PaletteEntry* e = ctx.palette ? palette_find(*ctx.palette, name) : nullptr;
    if (e == nullptr) {
        art_fail(ctx, "unknown colour %s", name);
        return {128, 128, 128};
    }
    return e->colour;
}

const char* step_word(const ArtStep& step, int index) {
    if (index < 0 || index >= step.argc)
        return "";
    return step.arg[index];
}

int step_int(ArtContext& ctx, const ArtStep& step, int index, int fallback, int lo, int hi) {
    if (index < 0 || index >= step.argc)
        return fallback;
    int v = 0;
    if (!parse_int(step.arg[index], v) || v < lo || v > hi) {
        // Indexes count from 0 but the message counts from 1, so a bad arg[0] is reported as
        // argument 1.
        art_fail(ctx, "%s: argument %d is '%s', expected %d..%d", step.name, index + 1, step.arg[index], lo, hi);
        return fallback;
    }
    return v;
}

bool art_pixel_map(ArtContext& ctx, const char* name, PixelMap& out) {
    // The name becomes part of a path, so '/' and '.' are refused here: it can then only pick a
    // file directly in the sprites folder.
    for (const char* p = name; *p; p++)
        if (!((*p >= 'a' && *p <= 'z') || (*p >= '0' && *p <= '9') || *p == '_')) {
            art_fail(ctx, "pixel map name '%s': only a-z, 0-9 and _", name);
            return false;
        }
    char path[1024];
    std::snprintf(path, sizeof path, "%s/sprites/%s.txt", ctx.data_dir, name);
    char why[ART_ERROR_LEN];
    // The palette test must come first, since it guards the dereference; `why` is printed only
    // when the loader was called.
    if (ctx.palette == nullptr || pixel_map_load(path, *ctx.palette, out, why, sizeof why) != 0) {
        art_fail(ctx, "%s", ctx.palette ? why : "no palette");
        return false;
    }
    return true;
}
