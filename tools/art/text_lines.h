// Splitting a text line into blank-separated words, with '#' comments,
// into fixed buffers: the reader of every art source file.
#pragma once

constexpr int WORD_LEN = 24;     // longest word plus its NUL
constexpr int LINE_WORDS = 64;   // most words on one line

struct LineWords {
    int count = 0;
    char word[LINE_WORDS][WORD_LEN] = {};
    bool too_long = false;  // a word or the word count did not fit
};

// Splits `line` at blanks; text after '#' is ignored.
void split_words(const char* line, LineWords& out);
// Parses a whole decimal int; false for empty, malformed or out-of-range text.
bool parse_int(const char* text, int& out);

#include <functional>

// Reads the text file at `path` line by line and calls `handle` with the
// line number and the words of every line that has any. `handle` returns
// false to stop, with its reason in `why`. Returns 0 when every line was
// taken; -1 otherwise, with "path:line: reason" (or "path: cannot open") in
// `error`.
using LineHandler = std::function<bool(int line_no, const LineWords& words, char* why, int why_size)>;
int read_word_lines(const char* path, char* error, int error_size, const LineHandler& handle);
