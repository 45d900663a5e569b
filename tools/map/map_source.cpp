// Reading map sources line by line into a map.
#include "tools/map/map_source.h"

#include "world/map_file_codec.h"
#include "world/world.h"

#include <array>
#include <string_view>

namespace {

// Reads a map source in one pass over its lines. parse_map_source cuts the text into lines and
// hands each to read_grid_row while a grid is open, and otherwise, comments aside, to
// read_directive. Both keep their progress in one SourceReader: a grid header opens a grid and its
// last row closes it. The size must come before the first grid, and a key before the first row
// that uses it. The first error ends the reading, and the caller's image is written only once the
// whole source has passed.
constexpr int NO_KEY = -1;
constexpr int COLLISION_GRID = 0;  // a grid's target: 0 the collision grid, 1 to 6 a layer

struct SourceReader {
    MapImage image{};
    // Must be filled with NO_KEY before the first line is read: zeros would make each character a
    // key for tile 0.
    std::array<int, 256> keys;  // tile number of each key character, or NO_KEY
    bool have_size = false;
    bool given[LAYER_COUNT + 1] = {};  // per grid target, whether the source drew it
    // 0 already means the collision grid here, so "no grid" needs a value outside 0 to 6.
    int grid = NO_KEY;                 // the grid being read, or NO_KEY between grids
    int grid_rows = 0;                 // rows of it read so far
    int grid_line = 0;                 // the line its header stands on
    int line = 0;
    std::string* message;
};

int fail(SourceReader& r, const std::string& why) {
    *r.message = "line " + std::to_string(r.line) + ": " + why;
    return -1;
}

std::string grid_name(int grid) {
    return grid == COLLISION_GRID ? std::string("the collision grid") : "layer " + std::to_string(grid);
}

// Layer 1 lies in the map itself, layers 2 to 6 in upper[0] to upper[4]: layer 4 gives upper[2].
int32_t* grid_cells(MapImage& image, int grid) {
    if (grid == COLLISION_GRID) return image.collision.data();
    if (grid == 1) return image.map.layer1.data();
    return image.upper[grid - 2].data();
}

// The words of a directive line, at most `capacity`; their number.
int split_words(std::string_view text, std::string_view* words, int capacity) {
    int n = 0;
    size_t i = 0;
    while (i < text.size() && n < capacity) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) i++;
        if (i >= text.size()) break;
        size_t end = i;
        while (end < text.size() && text[end] != ' ' && text[end] != '\t') end++;
        words[n++] = text.substr(i, end - i);
        i = end;
    }
    return n;
}

// A whole number from `low` to `high`, or false.
bool number_in(std::string_view word, long low, long high, long* out) {
    // Nine digits reach 999999999 at most, so v cannot overflow even a 32-bit long. A sign is
    // refused as a non-digit; leading zeros pass.
    if (word.empty() || word.size() > 9) return false;
    long v = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
    }
    if (v < low || v > high) return false;
    *out = v;
    return true;
}

int read_grid_row(SourceReader& r, std::string_view text) {
    const int w = r.image.map.width;
    // Inside a grid each line is a row, so a blank line, a comment or a trailing space fails here.
    // The width is counted in bytes.
    if (static_cast<int>(text.size()) != w)
        return fail(r, "row " + std::to_string(r.grid_rows + 1) + " of " + grid_name(r.grid) + " has " +
                           std::to_string(text.size()) + " cells, the map is " + std::to_string(w) + " wide");
    int32_t* cells = grid_cells(r.image, r.grid) + r.grid_rows * w;
    for (int c = 0; c < w; c++) {
        // A plain char may be negative and would then index before the start of keys.
        const unsigned char ch = static_cast<unsigned char>(text[c]);
        if (r.grid == COLLISION_GRID) {
            if (ch != COLLISION_BLOCKED && ch != COLLISION_FREE)
                return fail(r, std::string("the collision grid holds '") + text[c] + "' in column " +
                                   std::to_string(c + 1) + "; only '#' (blocked) and '.' (free) mark it");
            cells[c] = ch == COLLISION_BLOCKED ? 1 : 0;
        } else {
            if (r.keys[ch] == NO_KEY)
                return fail(r, std::string("'") + text[c] + "' in column " + std::to_string(c + 1) +
                                   " of " + grid_name(r.grid) + " is no key");
            cells[c] = r.keys[ch];
        }
    }
    // Closing the grid here makes the next line a directive again, without an end marker in the
    // source.
    if (++r.grid_rows == r.image.map.height) r.grid = NO_KEY;
    return 0;
}

int start_grid(SourceReader& r, int grid) {
    // Rows are measured against the width, and the height tells where the grid ends, so neither
    // can be read without the size.
    if (!r.have_size) return fail(r, grid_name(grid) + " before the map's size");
    if (r.given[grid]) return fail(r, grid_name(grid) + " is drawn twice");
    r.given[grid] = true;
    r.grid = grid;
    r.grid_rows = 0;
    r.grid_line = r.line;
    return 0;
}

int read_directive(SourceReader& r, std::string_view text) {
    // Four words are enough to catch a surplus one: "size 26 25 7" gives n = 4 and is refused. A
    // key's name may be longer, as words past the fourth are dropped.
    std::string_view words[4];
    const int n = split_words(text, words, 4);
    if (n == 0) return 0;
    long a = 0, b = 0;
    if (words[0] == "size") {
        if (r.have_size) return fail(r, "the size is given twice");
        // 999 only bounds each number; map_size_valid then judges the pair and has a reason of its
        // own.
        if (n != 3 || !number_in(words[1], 1, 999, &a) || !number_in(words[2], 1, 999, &b))
            return fail(r, "'size' needs a width and a height, such as 'size 26 25'");
        if (!map_size_valid(static_cast<int32_t>(a), static_cast<int32_t>(b)))
            return fail(r, "a map of " + std::to_string(a) + " x " + std::to_string(b) +
                               " cells: " + map_refusal_reason(DECODE_BAD_SIZE));
        r.image.map.width = static_cast<int32_t>(a);
        r.image.map.height = static_cast<int32_t>(b);
        r.have_size = true;
        return 0;
    }
    if (words[0] == "key") {
        if (n < 3 || words[1].size() != 1 || !number_in(words[2], 0, FILE_VALUE_MAX, &a))
            return fail(r, "'key' needs one character and a tile number from 0 to " +
                               std::to_string(FILE_VALUE_MAX) + ", such as 'key ~ 19 water'");
        const unsigned char ch = static_cast<unsigned char>(words[1][0]);
        // '.' may be a key although it also marks free cells, because the collision grid never
        // looks into keys.
        if (ch == COLLISION_BLOCKED) return fail(r, "'#' cannot be a key: it starts comments");
        if (r.keys[ch] != NO_KEY) return fail(r, std::string("the key '") + words[1][0] + "' is given twice");
        r.keys[ch] = static_cast<int>(a);
        return 0;
    }
    if (words[0] == "layer") {
        if (n != 2 || !number_in(words[1], 1, LAYER_COUNT, &a))
            return fail(r, "'layer' needs a layer number from 1 to 6");
        return start_grid(r, static_cast<int>(a));
    }
    if (words[0] == "collision") {
        if (n != 1) return fail(r, "'collision' stands alone on its line");
        return start_grid(r, COLLISION_GRID);
    }
    return fail(r, "'" + std::string(words[0]) + "' is not one of size, key, layer, collision");
}

}  // namespace

int parse_map_source(const char* text, size_t length, MapImage& image, std::string* message) {
    static SourceReader r;  // 18 KB: kept off the stack
    // The static reader still holds the previous call's state, so all of it is reset before keys
    // and message are set.
    r = SourceReader{};
    r.keys.fill(NO_KEY);
    r.message = message;
    size_t at = 0;
    while (at < length) {
        size_t end = at;
        while (end < length && text[end] != '\n') end++;
        std::string_view line(text + at, end - at);
        // Steps over the newline. A newline at the very end therefore starts no extra empty line,
        // and a last line without one is still read.
        at = end + 1;
        r.line++;
        // With CRLF line ends the '\r' would otherwise count as one more cell of a row.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Tested before comments: a collision row may begin with '#', which means blocked there.
        if (r.grid != NO_KEY) {
            if (read_grid_row(r, line) != 0) return -1;
            continue;
        }
        if (!line.empty() && line[0] == '#') continue;
        if (read_directive(r, line) != 0) return -1;
    }
    if (r.grid != NO_KEY) {
        // The text has run out, so the message points to the grid's header instead of the last
        // line.
        r.line = r.grid_line;
        return fail(r, grid_name(r.grid) + " ends after " + std::to_string(r.grid_rows) + " of " +
                           std::to_string(r.image.map.height) + " rows");
    }
    if (!r.have_size) {
        *message = "no 'size' line: the source gives no map";
        return -1;
    }
    image = r.image;
    return 0;
}
