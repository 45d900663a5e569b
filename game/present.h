// Copying finished pictures to the screen: the frame loop, the title fades
// and every dialog pass go through present_picture. Rows that equal what the
// screen already shows are not copied again (the windowed display converts
// every copied row to the X server's depth); a full copy is made every
// PRESENT_FULL_COPY_EVERY pictures and after a display switch, so a screen
// changed behind the game's back is mended.
//
// Test seam: when the environment variable PLM_PRESENT_LOG names a file, every
// picture presented appends one line to it (the file is opened for appending;
// each line is written and flushed whole, so a reader skips a last line that
// has no '\n' yet and reads it later):
//
//   SEQ TAG CHECKSUM X,Y=RRGGBB X,Y=RRGGBB ...
//
//   SEQ       1, 2, 3, ... in presenting order
//   TAG       what presented it: "fade-in", "fade-out" (the title fades),
//             "frame" (one frame of the frame loop), "kept" (a frame of
//             the frame loop that would show what the screen shows already:
//             nothing drawn or copied; CHECKSUM is that of the picture
//             still shown), "dialog" (one pass of any dialog, message boxes
//             included)
//   CHECKSUM  8 hex digits: 32-bit FNV-1a over the picture's rows as stored
//             (2 bytes per pixel at 15 and 16 bits, in memory order); equal
//             pictures give equal sums
//   X,Y=RRGGBB  the colour at each sampled point, 8 bits per channel in hex
//             as Allegro's getr/getg/getb give it (15-bit white reads
//             ffffff); "X,Y=-" for a point outside the picture
//
// The points come from PLM_PRESENT_POINTS, "X,Y X,Y ..." (at most
// PRESENT_POINT_MAX), or PRESENT_DEFAULT_POINTS without it. A file that
// cannot be opened or a malformed point list is reported on standard error;
// the game runs on without a log or with the default points. Without
// PLM_PRESENT_LOG nothing is written and nothing else changes.
#pragma once

#include <allegro.h>

constexpr int PRESENT_FULL_COPY_EVERY = 32;
constexpr int PRESENT_POINT_MAX = 16;
constexpr const char* PRESENT_DEFAULT_POINTS = "320,240";

// Reads the two variables, opens the log and routes the dialog runner's
// copies to the screen through present_picture. Call once the back buffer
// exists.
void start_presenting();
// Closes the log and frees the copy of the last picture; before allegro_exit.
void stop_presenting();

// Copies `picture` (640 x 480) to the screen and records it under `tag`.
void present_picture(BITMAP* picture, const char* tag);

// Records `picture` under "kept" without copying it: a frame left out.
void present_kept(BITMAP* picture);

// The next picture is copied whole (the screen was drawn on directly).
void present_forget();
// True while the screen waits for that whole copy: a loop that leaves out
// unchanged pictures presents its last one again.
bool present_wanted();

// The log line's fields after SEQ for `picture` and `tag` ("TAG CHECKSUM
// X,Y=RRGGBB ..."), for the points parsed from `points`; at most `size` - 1
// characters. Returns 0, or -1 (and writes nothing) when `points` is malformed.
int present_record(BITMAP* picture, const char* tag, const char* points, char* out, int size);

// 32-bit FNV-1a over the rows of a memory bitmap; 0 for any other bitmap.
unsigned picture_checksum(BITMAP* picture);
