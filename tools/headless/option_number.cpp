// Strict decimal numbers for command-line options.
#include "tools/headless/option_number.h"

bool parse_whole_number(const char* text, long low, long high, long* out) {
    if (text == nullptr)
        return false;
    const char* p = text;
    bool negative = false;
    if (*p == '-') {
        negative = true;
        p++;
    }
    if (*p == '\0')
        return false;
    // Twelve digits are far past every range used here and cannot overflow.
    constexpr int MAX_DIGITS = 12;
    long value = 0;
    for (int digits = 0; *p != '\0'; p++, digits++) {
        if (*p < '0' || *p > '9' || digits == MAX_DIGITS)
            return false;
        value = value * 10 + (*p - '0');
    }
    if (negative)
        value = -value;
    if (value < low || value > high)
        return false;
    *out = value;
    return true;
}
