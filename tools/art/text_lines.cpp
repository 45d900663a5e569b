// Word splitting and strict integer parsing for the art source readers.
#include "tools/art/text_lines.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

// Reads text files as lines of words and turns words into numbers. The file reader splits each
// line into one reused buffer and passes it to the handler, skipping lines without words and
// stopping at the first refusal. Splitting itself never fails: it cuts what does not fit and sets
// too_long, which a handler must check before relying on the words.
void split_words(const char* line, LineWords& out) {
    out.count = 0;
    out.too_long = false;
    const char* p = line;
    while (*p != '\0' && *p != '#' && *p != '\n' && *p != '\r') {
        if (*p == ' ' || *p == '\t') {
            p++;
            continue;
        }
        if (out.count == LINE_WORDS) {
            out.too_long = true;
            return;
        }
        int len = 0;
        while (*p != '\0' && *p != '#' && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') {
            // The last byte is kept for the NUL, so 23 characters fit; the rest of the word is
            // still consumed so that it does not become a second word.
            if (len < WORD_LEN - 1)
                out.word[out.count][len++] = *p;
            else
                out.too_long = true;
            p++;
        }
        out.word[out.count][len] = '\0';
        out.count++;
    }
}

bool parse_int(const char* text, int& out) {
    if (text == nullptr || *text == '\0')
        return false;
    // strtol reports overflow through errno but does not clear it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

int read_word_lines(const char* path, char* error, int error_size, const LineHandler& handle) {
    FILE* f = std::fopen(path, "r");
    if (f == nullptr) {
        std::snprintf(error, error_size, "%s: cannot open", path);
        return -1;
    }
    char line[1024];
    LineWords words;
    int line_no = 0;
    int result = 0;
    while (result == 0 && std::fgets(line, sizeof line, f) != nullptr) {
        line_no++;
        split_words(line, words);
        if (words.count == 0)
            continue;
        char why[256] = {};
        if (!handle(line_no, words, why, sizeof why)) {
            std::snprintf(error, error_size, "%s:%d: %s", path, line_no, why);
            result = -1;
        }
    }
    std::fclose(f);
    return result;
}
