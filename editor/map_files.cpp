// Opening, reading and writing map and prefab files, and the message boxes
// that tell the user when a file cannot be used.
#include "editor/map_files.h"

#include "ui/message_box.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace {

// Message texts are label texts, ended by LABEL_END (0xAC).
constexpr char CREATE_FAILED_TEXT[] = "Error creating file" "\xAC";
constexpr char WRITE_FAILED_TEXT[] = "Error writing file" "\xAC";
constexpr char MAP_OPEN_FAILED_TEXT[] = "Error opening file. Possible cause:~File does not exist" "\xAC";
constexpr char MAP_BAD_SIZE_TEXT[] =
    "Map not loaded: its size must~be at least 22 x 16 and at~most 650 cells" "\xAC";
constexpr char MAP_TOO_SHORT_TEXT[] = "Map not loaded: the file ends~before all of its cells" "\xAC";
constexpr char PREFAB_OPEN_FAILED_TEXT[] =
    "Error opening file, possible cause:~File doesn't exist" "\xAC";
constexpr char PREFAB_BAD_SIZE_TEXT[] = "Prefab not loaded: it has~more cells than a slot holds" "\xAC";
constexpr char PREFAB_TOO_SHORT_TEXT[] =
    "Prefab not loaded: the file ends~before all of its 1024 values" "\xAC";

// Buffers for one file at a time; the largest file is a full map.
std::array<uint8_t, MAP_FILE_MAX_VALUES> encoded_buffer;
// One byte more than the values can take, so a 13 at the end of what is
// needed still sees the byte after it.
std::array<uint8_t, MAP_FILE_MAX_BYTES + 1> disk_buffer;
MapImage scratch_map;

FileNotice notice = message_box;

void show(const char* title, const char* text) { notice(title, text, MESSAGE_OK); }

enum class WriteResult { ok, cannot_create, write_failed };

bool write_all(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Devices and pipes are written in place: there is nothing to replace.
WriteResult write_in_place(const char* path, std::span<const uint8_t> bytes) {
    // Without a reader a pipe refuses at once instead of holding the editor.
    const int fd = open(path, O_WRONLY | O_TRUNC | O_NONBLOCK);
    if (fd < 0) return WriteResult::cannot_create;
    const bool written = write_all(fd, bytes);
    return close(fd) == 0 && written ? WriteResult::ok : WriteResult::write_failed;
}

// Writes the whole file beside its final name and renames it into place,
// so the old file stays whole until the new one is complete on disk.
WriteResult write_file(const char* name, std::span<const uint8_t> bytes) {
    if (name == nullptr || name[0] == '\0') return WriteResult::cannot_create;
    // Through a symbolic link the file it names is replaced, not the link.
    char path[PATH_MAX];
    struct stat link_info {};
    if (lstat(name, &link_info) == 0 && S_ISLNK(link_info.st_mode)) {
        if (realpath(name, path) == nullptr) return WriteResult::cannot_create;
    } else if (std::snprintf(path, sizeof path, "%s", name) >= static_cast<int>(sizeof path)) {
        return WriteResult::cannot_create;
    }

    mode_t mode;
    struct stat info {};
    if (stat(path, &info) == 0) {
        if (!S_ISREG(info.st_mode)) return write_in_place(path, bytes);
        // A file we could not open for writing is not replaced either.
        const int probe = open(path, O_WRONLY);
        if (probe < 0) return WriteResult::cannot_create;
        close(probe);
        mode = info.st_mode & 07777;
    } else {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }

    char temp[PATH_MAX];
    if (std::snprintf(temp, sizeof temp, "%s.XXXXXX", path) >= static_cast<int>(sizeof temp))
        return WriteResult::cannot_create;
    const int fd = mkstemp(temp);
    if (fd < 0) return WriteResult::cannot_create;
    bool written = write_all(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || rename(temp, path) != 0) {
        unlink(temp);
        return WriteResult::write_failed;
    }
    return WriteResult::ok;
}

// Writes `values` (encoded) through the text-mode stream; a failure shows
// the writer's message box under `title`.
int save_values(const char* name, std::span<const uint8_t> values, const char* title) {
    const int length = text_stream_write(values, disk_buffer);
    const WriteResult result =
        length < 0 ? WriteResult::write_failed
                   : write_file(name, std::span<const uint8_t>(disk_buffer.data(), length));
    if (result == WriteResult::ok) return FILE_OK;
    show(title, result == WriteResult::cannot_create ? CREATE_FAILED_TEXT : WRITE_FAILED_TEXT);
    return FILE_FAILED;
}

// Reads the start of a file, as much as `disk_buffer` holds. Returns the
// number of bytes, or -1 when the file cannot be opened or read.
int read_disk(const char* name) {
    if (name == nullptr) return -1;
    // Not blocking on open: a pipe with no writer reads as an empty file.
    const int fd = open(name, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return -1;
    }
    const size_t got = std::fread(disk_buffer.data(), 1, disk_buffer.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return failed ? -1 : static_cast<int>(got);
}

// read_disk, then the stream decoded into `encoded_buffer`: the number of
// values, or -1.
int read_values(const char* name) {
    const int got = read_disk(name);
    if (got < 0) return -1;
    return text_stream_read(std::span<const uint8_t>(disk_buffer.data(), got), encoded_buffer);
}

}  // namespace

void set_file_notice(FileNotice shown) { notice = shown != nullptr ? shown : message_box; }

int save_map(const char* name, const WorldMap& header_and_layer1, const TileLayer& layer2,
             const TileLayer& layer3, const TileLayer& layer4, const CollisionGrid& collision,
             const TileLayer& layer5, const TileLayer& layer6) {
    MapImage& image = scratch_map;
    image.map = header_and_layer1;
    image.upper = {layer2, layer3, layer4, layer5, layer6};
    image.collision = collision;
    const int count = encode_map(image, encoded_buffer);
    // The world model never holds a size outside the limits; a caller that
    // passes one gets the writer's box rather than a file no reader takes.
    if (count < 0) {
        show(SAVE_MAP_TITLE, WRITE_FAILED_TEXT);
        return FILE_FAILED;
    }
    return save_values(name, std::span<const uint8_t>(encoded_buffer.data(), count), SAVE_MAP_TITLE);
}

int load_map(World& world, const char* name) {
    const int got = read_disk(name);
    if (got < 0) {
        show(LOAD_MAP_TITLE, MAP_OPEN_FAILED_TEXT);
        return FILE_FAILED;
    }
    // The reader a map sent by a network game's host goes through as well.
    const int found = read_map_file_bytes(std::span<const uint8_t>(disk_buffer.data(), got), scratch_map);
    if (found != DECODE_OK) {
        show(LOAD_MAP_TITLE, found == DECODE_BAD_SIZE ? MAP_BAD_SIZE_TEXT : MAP_TOO_SHORT_TEXT);
        return FILE_REFUSED;
    }
    map_image_put(scratch_map, world);
    world_set_map_name(world, name);
    return FILE_OK;
}

int load_map(const char* name) {
    return load_map(world_model, name);
}

int save_prefab(const Prefab& words, const char* name) {
    const int count = encode_prefab(words, encoded_buffer);
    return save_values(name, std::span<const uint8_t>(encoded_buffer.data(), count),
                       PREFAB_FILE_TITLE);
}

int load_prefab(World& world, int slot, const char* name) {
    if (slot < 1 || slot > PREFAB_SLOT_COUNT) return FILE_REFUSED;
    const int count = read_values(name);
    if (count < 0) {
        show(PREFAB_FILE_TITLE, PREFAB_OPEN_FAILED_TEXT);
        return FILE_FAILED;
    }
    Prefab words;
    const int found = decode_prefab(std::span<const uint8_t>(encoded_buffer.data(), count), words);
    if (found != DECODE_OK) {
        show(PREFAB_FILE_TITLE, found == DECODE_BAD_SIZE ? PREFAB_BAD_SIZE_TEXT : PREFAB_TOO_SHORT_TEXT);
        return FILE_REFUSED;
    }
    world.prefab_slots[slot - 1] = words;
    return FILE_OK;
}

int load_prefab(int slot, const char* name) {
    return load_prefab(world_model, slot, name);
}
