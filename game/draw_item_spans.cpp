// Spans of masked bitmaps: built once from the pixels, drawn row by row.
#include "game/draw_item_spans.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

// One stretch of a row: columns x0 .. x1 - 1 of the bitmap.
struct Stretch {
    // Sixteen bits are enough, since make_item_spans refuses a bitmap wider than 0xffff and x1 is
    // at most the width.
    uint16_t x0, x1;
    bool merged;  // holds mask pixels: merged, not copied
};

struct ItemSpans {
    // Borrowed, and read again at every drawing: the bitmap must outlive the spans, and they hold
    // good only while its mask pixels stay where they were.
    BITMAP* bitmap;
    uint16_t mask;
    // One entry more than there are rows. Rows with 2, 0 and 1 stretches give 0, 2, 2, 3, so an
    // empty row has equal neighbours.
    std::vector<uint32_t> row_first;  // stretches of row y: row_first[y] .. row_first[y + 1] - 1
    std::vector<Stretch> stretches;
};

namespace {

using Pixels8 = uint16_t __attribute__((vector_size(16)));
using Pixels16 = uint16_t __attribute__((vector_size(32)));

bool two_byte_memory_bitmap(BITMAP* bitmap) {
    const int depth = bitmap_color_depth(bitmap);
    return is_memory_bitmap(bitmap) && (depth == 15 || depth == 16);
}

const uint16_t* source_row(const ItemSpans& s, int y) {
    return reinterpret_cast<const uint16_t*>(s.bitmap->line[y]);
}

// Writes every pixel of `from` that is not `mask` over `to`, sixteen or
// eight at a time (sixteen in one step where the processor has AVX2: it is
// inlined into both of draw_item_spans's versions).
__attribute__((always_inline)) inline void merge_pixels(uint16_t* to, const uint16_t* from, int n, uint16_t mask) {
    // Adding the scalar to a zero vector puts the mask colour in all sixteen lanes.
    const Pixels16 masks16 = Pixels16{} + mask;
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        Pixels16 src, dst;
        // Copied through memcpy because a stretch may start at any pixel, so neither address need
        // be aligned for a vector.
        std::memcpy(&src, from + i, sizeof src);
        std::memcpy(&dst, to + i, sizeof dst);
        // The comparison sets a lane to all ones where the source is mask, so the next line keeps
        // the target there and takes the source elsewhere.
        const Pixels16 keep = reinterpret_cast<Pixels16>(src == masks16);
        dst = (dst & keep) | (src & ~keep);
        std::memcpy(to + i, &dst, sizeof dst);
    }
    const Pixels8 masks = Pixels8{} + mask;
    // What is left goes in eights, then singly: 27 pixels are one step of sixteen, one of eight
    // and three single ones. No step reads or writes past n.
    for (; i + 8 <= n; i += 8) {
        Pixels8 src, dst;
        std::memcpy(&src, from + i, sizeof src);
        std::memcpy(&dst, to + i, sizeof dst);
        const Pixels8 keep = reinterpret_cast<Pixels8>(src == masks);
        dst = (dst & keep) | (src & ~keep);
        std::memcpy(to + i, &dst, sizeof dst);
    }
    for (; i < n; i++)
        if (from[i] != mask)
            to[i] = from[i];
}

void add_row(ItemSpans& s, int y) {
    const uint16_t* row = source_row(s, y);
    const int w = s.bitmap->w;
    int x = 0;
    while (x < w) {
        while (x < w && row[x] == s.mask)
            x++;
        if (x == w)
            break;
        // A stretch runs on over mask gaps shorter than SPAN_MERGE_GAP.
        const int start = x;
        // Moves only past a pixel that is not mask, so a stretch begins and ends with a drawn
        // pixel and never includes the mask after its last one.
        int end = x;
        bool merged = false;
        while (x < w) {
            if (row[x] != s.mask) {
                end = ++x;
                continue;
            }
            int gap_end = x;
            while (gap_end < w && row[gap_end] == s.mask)
                gap_end++;
            // A gap that reaches the row's end closes the stretch however short it is, as there is
            // nothing behind it to join.
            if (gap_end == w || gap_end - x >= SPAN_MERGE_GAP)
                break;
            // The gap's mask pixels now lie inside the stretch, and a plain copy would write them
            // over the target.
            merged = true;
            x = gap_end;
        }
        s.stretches.push_back({static_cast<uint16_t>(start), static_cast<uint16_t>(end), merged});
        x = end;
    }
}

}  // namespace

ItemSpans* make_item_spans(BITMAP* bitmap) {
    // Null is an ordinary answer here: callers then draw the bitmap in another way.
    if (bitmap == nullptr || !two_byte_memory_bitmap(bitmap) || bitmap->w > 0xffff)
        return nullptr;
    ItemSpans* s = new (std::nothrow) ItemSpans{};
    if (s == nullptr)
        return nullptr;
    s->bitmap = bitmap;
    s->mask = static_cast<uint16_t>(bitmap_mask_color(bitmap));
    s->row_first.reserve(static_cast<size_t>(bitmap->h) + 1);
    for (int y = 0; y < bitmap->h; y++) {
        s->row_first.push_back(static_cast<uint32_t>(s->stretches.size()));
        add_row(*s, y);
    }
    // Closes the last row, so that drawing can read row_first[r + 1] for it as for the others.
    s->row_first.push_back(static_cast<uint32_t>(s->stretches.size()));
    return s;
}

void destroy_item_spans(ItemSpans* spans) {
    delete spans;
}

// Compiled twice, with the version chosen by the processor at run time; both must write the same
// pixels.
__attribute__((target_clones("avx2", "default")))
void draw_item_spans(BITMAP* target, const ItemSpans* s, int x, int y) {
    if (target == nullptr || s == nullptr || !two_byte_memory_bitmap(target) ||
        bitmap_color_depth(target) != bitmap_color_depth(s->bitmap))
        return;
    int left = 0, top = 0, right = target->w, bottom = target->h;
    if (target->clip) {
        left = std::max(left, target->cl);
        top = std::max(top, target->ct);
        right = std::min(right, target->cr);
        bottom = std::min(bottom, target->cb);
    }
    // The visible part in the bitmap's own columns and rows.
    const int64_t col0 = std::max<int64_t>(0, int64_t{left} - x);
    // With right = 320, a bitmap 32 wide at x = 310 shows its columns 0 to 9, so col1 is 10.
    const int64_t col1 = std::min<int64_t>(s->bitmap->w, int64_t{right} - x);
    const int64_t row0 = std::max<int64_t>(0, int64_t{top} - y);
    const int64_t row1 = std::min<int64_t>(s->bitmap->h, int64_t{bottom} - y);
    if (col0 >= col1 || row0 >= row1)
        return;
    if (col0 == 0 && col1 == s->bitmap->w) {
        // No column clipped (most tiles): every stretch drawn whole.
        for (int64_t r = row0; r < row1; r++) {
            const uint16_t* from = source_row(*s, static_cast<int>(r));
            // x can be added to the row's start at once: col0 == 0 means x is not left of the
            // clipping edge, so the pointer stays within the row.
            uint16_t* to = reinterpret_cast<uint16_t*>(target->line[y + r]) + x;
            for (uint32_t k = s->row_first[r]; k < s->row_first[r + 1]; k++) {
                const Stretch& st = s->stretches[k];
                const int n = st.x1 - st.x0;
                if (st.merged)
                    merge_pixels(to + st.x0, from + st.x0, n, s->mask);
                else if (n == 32)
                    std::memcpy(to + st.x0, from + st.x0, 32 * sizeof(uint16_t));
                else
                    std::memcpy(to + st.x0, from + st.x0, static_cast<size_t>(n) * sizeof(uint16_t));
            }
        }
        return;
    }
    for (int64_t r = row0; r < row1; r++) {
        const uint16_t* from = source_row(*s, static_cast<int>(r));
        // Here x may be negative, so it is added only together with a column that is known to be
        // visible.
        uint16_t* to = reinterpret_cast<uint16_t*>(target->line[y + r]);
        for (uint32_t k = s->row_first[r]; k < s->row_first[r + 1]; k++) {
            const Stretch& st = s->stretches[k];
            // The stretch is cut to the visible columns: 4 to 19 with col0 = 10 becomes 10 to 19.
            // One wholly outside gives a >= b and is skipped.
            const int64_t a = std::max<int64_t>(st.x0, col0);
            const int64_t b = std::min<int64_t>(st.x1, col1);
            if (a >= b)
                continue;
            const int n = static_cast<int>(b - a);
            uint16_t* out = to + (x + a);
            if (st.merged)
                merge_pixels(out, from + a, n, s->mask);
            else if (n == 32)  // a whole tile row: a copy of known size, not a call
                std::memcpy(out, from + a, 32 * sizeof(uint16_t));
            else
                std::memcpy(out, from + a, static_cast<size_t>(n) * sizeof(uint16_t));
        }
    }
}

SpanCounts item_span_counts(const ItemSpans* spans) {
    SpanCounts counts{0, 0};
    if (spans == nullptr)
        return counts;
    for (const Stretch& st : spans->stretches) {
        counts.stretches++;
        counts.merged += st.merged ? 1 : 0;
    }
    return counts;
}
