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
