// A masked 15- or 16-bit bitmap kept as spans of rows for fast exact
// drawing: per row, the stretches that hold its non-mask pixels. A stretch
// without a mask pixel is copied whole; one with mask pixels inside (a
// dither, an outline) is merged over the target eight pixels at a time. The
// pixels written are exactly those draw_sprite writes.
#pragma once

#include <allegro.h>

#include <cstdint>

// Mask gaps shorter than this stay inside one stretch.
constexpr int SPAN_MERGE_GAP = 16;

struct ItemSpans;

// The spans of `bitmap`, which must outlive them; null unless it is a 15- or
// 16-bit memory bitmap, or when memory runs out.
ItemSpans* make_item_spans(BITMAP* bitmap);
void destroy_item_spans(ItemSpans* spans);

// Draws the spans' bitmap with its top-left corner at (x, y) of `target`,
// clipped to its clipping rectangle (to the whole bitmap when clipping is
// off). Nothing is drawn unless `target` is a memory bitmap of the same depth.
void draw_item_spans(BITMAP* target, const ItemSpans* spans, int x, int y);

// Number of stretches, and of those with mask pixels inside (for tests).
struct SpanCounts {
    int stretches;
    int merged;
};
SpanCounts item_span_counts(const ItemSpans* spans);
