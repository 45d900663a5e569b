// Map and prefab files on disk: the byte formats of world/map_file_codec.h with
// opening, message boxes and a safe replace.
#pragma once

#include "world/map_file_codec.h"
#include "world/world.h"

// Results of the file operations.
constexpr int FILE_OK = 0;
constexpr int FILE_FAILED = 1;   // cannot be opened, or a write failed
constexpr int FILE_REFUSED = 2;  // read, but not a map or prefab that fits; nothing changed

// Message box texts (label texts, each ended by LABEL_END when shown).
constexpr const char* SAVE_MAP_TITLE = "Save map";
constexpr const char* LOAD_MAP_TITLE = "Load map";
constexpr const char* PREFAB_FILE_TITLE = "WARNING";

// ---- Files ----------------------------------------------------------------
// Names are used as typed, relative to the working directory. Writers put
// the file in place only once every byte is written, so a failed save leaves
// the old file as it was. Every failure shows its message box through the
// file notice.

// Shows a failure: message_box by default. Tests put a recorder in.
using FileNotice = int (*)(const char* title, const char* text, int buttons);
void set_file_notice(FileNotice notice);  // null puts message_box back

// The arrays in file order; callers pass the world's own arrays.
int save_map(const char* name, const WorldMap& header_and_layer1, const TileLayer& layer2,
             const TileLayer& layer3, const TileLayer& layer4, const CollisionGrid& collision,
             const TileLayer& layer5, const TileLayer& layer6);
// Reads and checks the whole file, then replaces the world's map at once;
// without a world, the program's.
int load_map(World& world, const char* name);
int load_map(const char* name);
int save_prefab(const Prefab& words, const char* name);
// Reads into slot `slot` (1 to 6) of the world's prefab slots (without a
// world, the program's); any other slot number is refused without touching
// anything.
int load_prefab(World& world, int slot, const char* name);
int load_prefab(int slot, const char* name);
