// Copies to the screen that skip unchanged rows, and the picture log.
#include "game/present.h"

#include "game/program.h"
#include "ui/dialog_input.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Rounds the depth up to whole bytes: at 15 bits (15 + 7) / 8 = 2, so 640 pixels take 1280 bytes.
size_t row_bytes(BITMAP* bitmap, int width) {
    return static_cast<size_t>(width) * static_cast<size_t>((bitmap_color_depth(bitmap) + 7) / 8);
}

struct SamplePoint {
    int x, y;
};

struct SamplePoints {
    int count = 0;
    SamplePoint at[PRESENT_POINT_MAX];
};

BITMAP* shown = nullptr;  // what the screen shows, when it can be compared
int copies_since_full = 0;
std::atomic<int> copy_whole{1};  // set from the display switch callback's thread too

FILE* present_log = nullptr;
unsigned long present_seq = 0;
SamplePoints log_points;

DialogInput dialog_output;  // Allegro's dialog input with the copy to the screen replaced

// "X,Y X,Y ...": false for anything else or more than PRESENT_POINT_MAX points.
bool parse_points(const char* text, SamplePoints& points) {
    // Points read before a malformed one stay in the list, so after false it must be parsed again
    // before use.
    points.count = 0;
    const char* p = text;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            p++;
        if (*p == '\0')
            return points.count > 0;
        // Tested only when another point begins, so a full list with trailing blanks still passes.
        if (points.count == PRESENT_POINT_MAX)
            return false;
        char* end = nullptr;
        errno = 0;
        const long x = std::strtol(p, &end, 10);
        if (end == p || *end != ',' || errno != 0 || x < 0 || x > 9999)
            return false;
        p = end + 1;
        const long y = std::strtol(p, &end, 10);
        if (end == p || errno != 0 || y < 0 || y > 9999 || (*end != '\0' && *end != ' ' && *end != '\t'))
            return false;
        p = end;
        points.at[points.count++] = {static_cast<int>(x), static_cast<int>(y)};
    }
}

// snprintf returns the length it wanted, not what fitted. The loop ends once that total reaches
// size, so room cannot wrap below zero and a long record is just cut short.
void format_record(BITMAP* picture, const char* tag, const SamplePoints& points, char* out, int size) {
    int used = std::snprintf(out, static_cast<size_t>(size), "%s %08x", tag, picture_checksum(picture));
    const int depth = bitmap_color_depth(picture);
    for (int i = 0; i < points.count && used >= 0 && used < size; i++) {
        const SamplePoint& s = points.at[i];
        const size_t room = static_cast<size_t>(size - used);
        if (s.x >= picture->w || s.y >= picture->h) {
            used += std::snprintf(out + used, room, " %d,%d=-", s.x, s.y);
            continue;
        }
        const int c = getpixel(picture, s.x, s.y);
        used += std::snprintf(out + used, room, " %d,%d=%02x%02x%02x", s.x, s.y, getr_depth(depth, c),
                              getg_depth(depth, c), getb_depth(depth, c));
    }
}

void write_record(BITMAP* picture, const char* tag) {
    // A point takes at most 17 characters, as in " 9999,9999=ffffff", so 24 for each leaves room
    // to spare.
    char line[64 + 24 * PRESENT_POINT_MAX];
    format_record(picture, tag, log_points, line, sizeof line);
    std::fprintf(present_log, "%lu %s\n", ++present_seq, line);
    std::fflush(present_log);
}

// memcmp of rows means something only for memory bitmaps of one depth, and a picture smaller than
// the screen would be read past its end.
bool comparable(BITMAP* picture) {
    return shown != nullptr && is_memory_bitmap(picture) && bitmap_color_depth(picture) == bitmap_color_depth(shown) &&
           picture->w >= SCREEN_W_PX && picture->h >= SCREEN_H_PX;
}

bool row_differs(BITMAP* picture, int y) {
    const size_t bytes = row_bytes(shown, SCREEN_W_PX);
    return std::memcmp(picture->line[y], shown->line[y], bytes) != 0;
}

// Screen and shown get the same rows; if shown missed a copy, later comparisons would skip rows
// that are stale on the screen.
void copy_rows(BITMAP* picture, int first, int count) {
    blit(picture, screen, 0, first, 0, first, SCREEN_W_PX, count);
    if (shown != nullptr)
        blit(picture, shown, 0, first, 0, first, SCREEN_W_PX, count);
}

void copy_to_screen(BITMAP* picture) {
    if (screen == nullptr)
        return;
    // exchange reads and clears the request in one step, so one made by another thread just
    // afterwards stays set for the next picture. The counter also counts pictures without changes:
    // after a whole copy, 31 may be compared and the 32nd is copied whole.
    const bool whole = copy_whole.exchange(0) == 1 || ++copies_since_full >= PRESENT_FULL_COPY_EVERY;
    if (whole || !comparable(picture)) {
        copies_since_full = 0;
        copy_rows(picture, 0, SCREEN_H_PX);
        return;
    }
    // One band from the first to the last changed row.
    int first = 0;
    while (first < SCREEN_H_PX && !row_differs(picture, first))
        first++;
    if (first == SCREEN_H_PX)
        return;
    // If only rows 100 and 300 changed, rows 100 to 300 are copied, 201 in all. Row first is known
    // to differ, so the search can stop there.
    int last = SCREEN_H_PX - 1;
    while (last > first && !row_differs(picture, last))
        last--;
    copy_rows(picture, first, last - first + 1);
}

void present_dialog(BITMAP* picture) {
    present_picture(picture, "dialog");
}

}  // namespace

// Goes through the line pointers row by row, and hashes only the bytes of the visible width.
unsigned picture_checksum(BITMAP* picture) {
    if (picture == nullptr || !is_memory_bitmap(picture))
        return 0;
    const size_t bytes = row_bytes(picture, picture->w);
    unsigned sum = 2166136261u;
    for (int y = 0; y < picture->h; y++) {
        const unsigned char* row = picture->line[y];
        for (size_t i = 0; i < bytes; i++) {
            sum ^= row[i];
            sum *= 16777619u;
        }
    }
    return sum;
}

int present_record(BITMAP* picture, const char* tag, const char* points, char* out, int size) {
    SamplePoints parsed;
    if (picture == nullptr || tag == nullptr || out == nullptr || size <= 0 || points == nullptr ||
        !parse_points(points, parsed))
        return -1;
    format_record(picture, tag, parsed, out, size);
    return 0;
}

void start_presenting() {
    shown = create_bitmap(SCREEN_W_PX, SCREEN_H_PX);
    // create_bitmap leaves the contents undefined, so the first picture must not be compared with
    // them.
    copy_whole = 1;
    copies_since_full = 0;
    // After a switch back to the game a full-screen display may have lost its picture.
    set_display_switch_callback(SWITCH_IN, present_forget);
    // The whole table is copied first, so only the copy to the screen changes and the other
    // entries stay Allegro's.
    dialog_output = ALLEGRO_DIALOG_INPUT;
    dialog_output.present = present_dialog;
    set_dialog_input(&dialog_output);

    const char* path = std::getenv("PLM_PRESENT_LOG");
    if (path == nullptr || path[0] == '\0')
        return;
    const char* points = std::getenv("PLM_PRESENT_POINTS");
    if (points == nullptr || !parse_points(points, log_points)) {
        if (points != nullptr)
            std::fprintf(stderr, "PLM_PRESENT_POINTS: \"%s\" is not a list of up to %d X,Y points; using %s\n",
                         points, PRESENT_POINT_MAX, PRESENT_DEFAULT_POINTS);
        // Also reached, without a message, when the variable is unset. Parsing resets the count,
        // which drops whatever a malformed list left behind.
        parse_points(PRESENT_DEFAULT_POINTS, log_points);
    }
    present_log = std::fopen(path, "a");
    if (present_log == nullptr)
        std::fprintf(stderr, "PLM_PRESENT_LOG: cannot open \"%s\": %s; pictures are not recorded\n", path,
                     std::strerror(errno));
}

// The callback and the dialog routing go first, before what they lead to is closed and freed. A
// picture presented later is still copied, always whole, since shown is null.
void stop_presenting() {
    remove_display_switch_callback(present_forget);
    set_dialog_input(nullptr);
    if (present_log != nullptr) {
        std::fclose(present_log);
        present_log = nullptr;
    }
    if (shown != nullptr) {
        destroy_bitmap(shown);
        shown = nullptr;
    }
}

// The copy comes before the record, so a line in the log means that the copying step has already
// run.
void present_picture(BITMAP* picture, const char* tag) {
    if (picture == nullptr)
        return;
    copy_to_screen(picture);
    if (present_log != nullptr)
        write_record(picture, tag);
}

// Leaves the copy counter and any pending whole copy alone, so frames left out bring the next full
// copy no nearer.
void present_kept(BITMAP* picture) {
    if (picture != nullptr && present_log != nullptr)
        write_record(picture, "kept");
}

// Only sets the atomic flag, because the display switch callback may run on another thread; the
// next copy_to_screen does the drawing.
void present_forget() {
    copy_whole = 1;
}

// Looks without clearing: the request stands until a picture is presented while a screen exists.
bool present_wanted() {
    return copy_whole.load() == 1;
}
