// Item list reader: numbers, sizes and steps, checked line by line.
#include "tools/art/art_script.h"

#include "tools/art/canvas.h"

#include <cstdio>
#include <cstring>

// "WxH" with both sides 1..the canvas limits.
static bool parse_size(const char* text, int& w, int& h) {
    char left[WORD_LEN] = {};
    const char* x = std::strchr(text, 'x');
    // Leaves room for the terminator: at most WORD_LEN - 1 characters are copied into the zeroed
    // array. "32x48" gives "32" in `left` and "48" after the x.
    if (x == nullptr || x - text >= WORD_LEN)
        return false;
    std::memcpy(left, text, x - text);
    return parse_int(left, w) && parse_int(x + 1, h) && w >= 1 && h >= 1 && w <= CANVAS_MAX_W &&
           h <= CANVAS_MAX_H;
}

// Fills `item` from words[2..]; false when a step has too many arguments.
static bool parse_steps(const LineWords& words, ArtItem& item) {
    item.step_count = 0;
    // Null means that the next word names a new step. In "12 32x32 grass 1 ; path ne", `grass`
    // opens a step and takes 1 as its argument, ';' resets the pointer, and `path` opens the
    // second step with argument `ne`. Repeated or trailing ';' add no empty step.
    ArtStep* step = nullptr;
    for (int i = 2; i < words.count; i++) {
        const char* w = words.word[i];
        if (std::strcmp(w, ";") == 0) {
            step = nullptr;
            continue;
        }
        if (step == nullptr) {
            if (item.step_count == ITEM_MAX_STEPS)
                return false;
            step = &item.step[item.step_count++];
            *step = ArtStep{};
            std::snprintf(step->name, sizeof step->name, "%s", w);
        } else {
            if (step->argc == STEP_MAX_ARGS)
                return false;
            std::snprintf(step->arg[step->argc++], WORD_LEN, "%s", w);
        }
    }
    return item.step_count > 0;
}

int art_script_load(const char* path, ArtScript& out, char* error, int error_size) {
    // Only the count is reset. Items stored before a bad line stay in `out`, so its contents count
    // only when 0 is returned.
    out.count = 0;
    bool seen[SCRIPT_MAX_ITEMS] = {};
    int result = read_word_lines(path, error, error_size, [&](int, const LineWords& words, char* why, int why_size) {
        int n = -1;
        ArtItem item;
        // The order of these tests matters: the word count is checked before any word is read, and
        // n is known to lie in 0..SCRIPT_MAX_ITEMS - 1 before it indexes `seen` and `out.item`.
        if (words.too_long || words.count < 3 || !parse_int(words.word[0], n) || n < 0 ||
            n >= SCRIPT_MAX_ITEMS || !parse_size(words.word[1], item.w, item.h) || !parse_steps(words, item)) {
            std::snprintf(why, why_size,
                          "expected: number (0..%d) WxH step [args] ; step ... (at most %d steps of %d args)",
                          SCRIPT_MAX_ITEMS - 1, ITEM_MAX_STEPS, STEP_MAX_ARGS);
            return false;
        }
        if (seen[n]) {
            std::snprintf(why, why_size, "item %d given twice", n);
            return false;
        }
        seen[n] = true;
        out.item[n] = item;
        // Lines may come in any order, so the count follows the highest number met. Items 0 and 5
        // alone give a count of 6, and the loop below then reports item 1 as missing.
        if (n + 1 > out.count)
            out.count = n + 1;
        return true;
    });
    for (int n = 0; result == 0 && n < out.count; n++)
        if (!seen[n]) {
            std::snprintf(error, error_size, "%s: item %d is missing", path, n);
            result = -1;
        }
    if (result == 0 && out.count == 0) {
        std::snprintf(error, error_size, "%s: no items", path);
        result = -1;
    }
    return result;
}
