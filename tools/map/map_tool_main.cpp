// pelmira-map: draws a map file as a PNG picture, checks that the game loads
// one, and builds map files from map sources; without a display.
#include "game/draw_item.h"
#include "game/program.h"
#include "plm_version.h"
#include "tools/headless/command_line.h"
#include "tools/map/map_picture.h"
#include "tools/map/map_source.h"
#include "tools/map/map_tool_options.h"
#include "world/cell_index.h"
#include "world/map_file_codec.h"
#include "world/start_values.h"

#include <allegro.h>
#include <loadpng.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr const char* TILESET_NAME = "PLMdata.dat";
constexpr size_t SOURCE_MAX_BYTES = 1 << 20;  // a map source is a few kilobytes
constexpr int PNG_COMPRESSION_LEVEL = 6;

int say(int code, const std::string& text) {
    std::fprintf(stderr, "pelmira-map: %s\n", text.c_str());
    return code;
}

// Up to `limit` bytes of a file into *bytes; false when it cannot be opened
// or read. Not blocking on open: a pipe with no writer reads as empty.
bool read_file(const std::string& name, size_t limit, std::vector<uint8_t>* bytes) {
    const int fd = open(name.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    std::FILE* file = fdopen(fd, "rb");
    if (file == nullptr) {
        close(fd);
        return false;
    }
    bytes->resize(limit);
    const size_t got = std::fread(bytes->data(), 1, limit, file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    bytes->resize(got);
    return !failed;
}

// The values of the map's first two bytes as the reader sees them: the
// size the file announces, or false when it holds fewer.
bool announced_size(const std::vector<uint8_t>& disk, int* width, int* height) {
    std::array<uint8_t, 2> values;
    if (text_stream_read(disk, values) != 2) return false;
    *width = decode_value(values[0]);
    *height = decode_value(values[1]);
    return true;
}

// Reads the map file `name` as "Load Map" does: MAP_TOOL_DONE with `image`
// filled, MAP_TOOL_REFUSED when the reader refuses it, MAP_TOOL_NO_FILES
// when it cannot be read; *why says what went wrong.
int read_map(const std::string& name, MapImage& image, std::string* why) {
    std::vector<uint8_t> disk;
    // One byte more than the largest map: the reader sees a longer file as
    // what it is, the file's first map and bytes beyond it.
    if (!read_file(name, MAP_FILE_MAX_BYTES + 1, &disk)) {
        *why = name + ": cannot be opened";
        return MAP_TOOL_NO_FILES;
    }
    const int found = read_map_file_bytes(disk, image);
    if (found == DECODE_OK) return MAP_TOOL_DONE;
    int w = 0, h = 0;
    const std::string size = announced_size(disk, &w, &h)
                                 ? std::to_string(w) + " x " + std::to_string(h) + " cells"
                                 : std::string("no size");
    *why = name + ": " + size + ", refused: " + map_refusal_reason(found);
    return MAP_TOOL_REFUSED;
}

std::string program_folder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string full(path, static_cast<size_t>(n));
    const size_t slash = full.rfind('/');
    return slash == std::string::npos ? std::string(".") : full.substr(0, slash);
}

bool file_exists(const std::string& name) {
    return access(name.c_str(), R_OK) == 0;
}

// The tile set's path: in --data DIR, else beside the program, else in the
// installed game's data folder.
std::string tileset_path(const std::string& data_dir) {
    if (!data_dir.empty()) return data_dir + "/" + TILESET_NAME;
    const std::string here = program_folder();
    const std::string beside = here + "/" + TILESET_NAME;
    const std::string installed = here + "/" + PLM_GAMEDATA_FROM_GAMES + "/" + TILESET_NAME;
    return file_exists(beside) || !file_exists(installed) ? beside : installed;
}

int run_check(const MapToolOptions& options) {
    static MapImage image;
    std::string why;
    const int read = read_map(options.input, image, &why);
    if (read == MAP_TOOL_NO_FILES) return say(read, why);
    if (read == MAP_TOOL_REFUSED) {
        std::printf("%s\n", why.c_str());
        return read;
    }
    const int w = image.map.width, h = image.map.height;
    const int start = cell_index(START_X, START_Y, w, h);
    std::printf("%s: %d x %d cells, the game loads it; the start cell (%d, %d) is %s\n", options.input.c_str(), w,
                h, start % w, start / w, image.collision[start] == 0 ? "free" : "blocked");
    return MAP_TOOL_DONE;
}

int run_render(const MapToolOptions& options) {
    static MapImage image;
    std::string why;
    const int read = read_map(options.input, image, &why);
    if (read != MAP_TOOL_DONE) return say(read, why);

    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return say(MAP_TOOL_NO_FILES, std::string("Allegro cannot start: ") + allegro_error);
    // The game's 16-bit mode: tiles are converted to it as the game loads them.
    set_color_depth(16);
    const std::string tiles = tileset_path(options.data_dir);
    tileset_data = load_datafile(tiles.c_str());
    if (tileset_data == nullptr)
        return say(MAP_TOOL_NO_FILES, "the tile set " + tiles + " cannot be loaded (--data DIR names its folder)");
    prepare_items(tileset_data);
    BITMAP* picture = draw_map_picture(image, options.layers, options.collision);
    if (picture == nullptr) return say(MAP_TOOL_NO_FILES, "no memory for the picture");
    // zlib's default level: the add-on's own (the best) takes three times as
    // long for a picture a few per cent smaller.
    _png_compression_level = PNG_COMPRESSION_LEVEL;
    // Written beside the target and moved over it: a failed render leaves
    // whatever was there.
    const std::string partial = options.output + ".part";
    const bool saved = save_png(partial.c_str(), picture, nullptr) == 0 &&
                       std::rename(partial.c_str(), options.output.c_str()) == 0;
    destroy_bitmap(picture);
    release_items(tileset_data);
    unload_datafile(tileset_data);
    tileset_data = nullptr;
    if (!saved) {
        std::remove(partial.c_str());
        return say(MAP_TOOL_NO_FILES, options.output + ": the picture cannot be written");
    }
    return MAP_TOOL_DONE;
}

int run_build(const MapToolOptions& options) {
    std::vector<uint8_t> text;
    if (!read_file(options.input, SOURCE_MAX_BYTES + 1, &text))
        return say(MAP_TOOL_NO_FILES, options.input + ": cannot be opened");
    if (text.size() > SOURCE_MAX_BYTES) return say(MAP_TOOL_REFUSED, options.input + ": too long for a map source");
    static MapImage image;
    std::string why;
    if (parse_map_source(reinterpret_cast<const char*>(text.data()), text.size(), image, &why) != 0)
        return say(MAP_TOOL_REFUSED, options.input + ": " + why);
    static std::array<uint8_t, MAP_FILE_MAX_BYTES> disk;
    const int bytes = write_map_file_bytes(image, disk);
    if (bytes < 0) return say(MAP_TOOL_REFUSED, options.input + ": not a map the game loads");
    // Written beside the target and moved over it: a failed build leaves the old map.
    const std::string partial = options.output + ".part";
    std::FILE* file = std::fopen(partial.c_str(), "wb");
    if (file == nullptr) return say(MAP_TOOL_NO_FILES, options.output + ": cannot be written");
    const bool written = std::fwrite(disk.data(), 1, static_cast<size_t>(bytes), file) == static_cast<size_t>(bytes);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed || std::rename(partial.c_str(), options.output.c_str()) != 0) {
        std::remove(partial.c_str());
        return say(MAP_TOOL_NO_FILES, options.output + ": cannot be written");
    }
    return MAP_TOOL_DONE;
}

}  // namespace

int main(int argc, char** argv) {
    MapToolOptions options;
    std::string message;
    const int parsed = parse_map_tool_options(argc, argv, &options, &message);
    if (parsed == OPTIONS_HELP) {
        std::fputs(map_tool_usage(), stdout);
        return 0;
    }
    if (parsed == OPTIONS_VERSION) {
        std::printf("pelmira-map %s\n", PLM_VERSION);
        return 0;
    }
    if (parsed == OPTIONS_BAD) {
        std::fprintf(stderr, "pelmira-map: %s\nTry 'pelmira-map --help'.\n", message.c_str());
        return OPTIONS_BAD;
    }
    switch (options.command) {
    case MapCommand::RENDER: return run_render(options);
    case MapCommand::BUILD: return run_build(options);
    case MapCommand::CHECK: break;
    }
    return run_check(options);
}
END_OF_MAIN()
