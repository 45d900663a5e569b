// Whole numbers typed on a command line, read strictly: digits only, inside
// a range, nothing left over.
#pragma once

// True and *out set when `text` is a decimal number from `low` to `high`
// (an optional leading '-' allowed); false otherwise, *out unchanged.
bool parse_whole_number(const char* text, long low, long high, long* out);
