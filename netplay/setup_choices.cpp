// Reading the set-up dialogs' typed texts and building the driver list.
#include "netplay/setup_choices.h"

#include "ui/text_list.h"

#include <climits>
#include <cstdio>
#include <cstring>

// Turns text typed into dialogs into numbers and an address, and builds the driver list's text,
// keeping nothing between calls. The driver choice and the player count both go through
// parse_decimal, so text without digits counts as 0 there. The functions that fill a buffer leave
// it alone when it is null or has size 0.
int parse_decimal(const char* text) {
    if (text == nullptr)
        return 0;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        p++;
    int sign = 1;
    if (*p == '+' || *p == '-')
        sign = *p++ == '-' ? -1 : 1;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        // Clamping at each digit keeps the next value * 10 from overflowing. The ceiling is
        // INT_MAX + 1 so that -2147483648 still comes out exact.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;  // only the ends matter beyond here
    }
    value *= sign;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

int driver_choice_offered(const char* typed) {
    return parse_decimal(typed) == DRIVER_ID_WINSOCK_WIN ? 1 : 0;
}

int network_address_from_entry(const char* typed, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return 0;
    size_t n = 0;
    if (typed != nullptr)
        while (typed[n] != '\0' && typed[n] != '\n' && n + 1 < size)
            n++;
    if (n > 0)
        std::memcpy(out, typed, n);
    out[n] = '\0';
    return n > 0 ? 1 : 0;
}

int parse_player_count(const char* typed) {
    const int count = parse_decimal(typed);
    return count < NET_MIN_PLAYERS || count > NET_MAX_PLAYERS ? NET_MIN_PLAYERS : count;
}

void build_driver_list(const DriverNameEntry* names, char* out, size_t size) {
    if (out == nullptr || size == 0)
        return;
    out[0] = '\0';
    size_t used = 0;
    for (const DriverNameEntry* e = names; e != nullptr && e->id != -1; e++) {
        const int n = std::snprintf(out + used, size - used, "%d. %s~", e->id, e->name ? e->name : "");
        // snprintf returns the length it wanted. With size 8, "3. abcdef~" wants 10, so out keeps
        // "3. abcd", used becomes 7 and LABEL_END replaces the 'd'.
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            used = std::strlen(out);  // cut short: the buffer is full
            break;
        }
        used += static_cast<size_t>(n);
    }
    // The last line's '~' (or, cut short, its last byte) ends the label.
    if (used > 0)
        out[used - 1] = static_cast<char>(LABEL_END);
}
