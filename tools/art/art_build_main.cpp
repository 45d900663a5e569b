// plm_artbuild DATA_DIR OUT_DIR: draws every item of the two datafiles from
// the art sources and writes them as OUT_DIR/tiles/tNN.bmp and
// OUT_DIR/global/gNN.bmp, zero-padded so `dat` sorts them into item order.
#include "tools/art/art_sources.h"
#include "tools/art/bmp_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

int write_set(const ArtSources& sources, const ArtScript& script, const char* out_dir, const char* folder,
              char prefix) {
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(out_dir) / folder;
    std::filesystem::create_directories(dir, ec);
    // Pictures of an earlier, longer list would be packed too: remove them.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.path().extension() == ".bmp")
            std::filesystem::remove(entry.path(), ec);
    for (int n = 0; n < script.count; n++) {
        char error[512];
        Canvas c;
        if (art_draw_item(sources, script, n, c, error, sizeof error) != 0) {
            std::fprintf(stderr, "plm_artbuild: %s: %s\n", folder, error);
            return -1;
        }
        char name[16];
        std::snprintf(name, sizeof name, "%c%02d.bmp", prefix, n);
        std::string path = (dir / name).string();
        if (bmp_write(path.c_str(), c) != 0) {
            std::fprintf(stderr, "plm_artbuild: cannot write %s\n", path.c_str());
            return -1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plm_artbuild DATA_DIR OUT_DIR\n");
        return 2;
    }
    auto sources = std::make_unique<ArtSources>();
    char error[512];
    if (art_sources_load(argv[1], *sources, error, sizeof error) != 0) {
        std::fprintf(stderr, "plm_artbuild: %s\n", error);
        return 1;
    }
    if (write_set(*sources, sources->tiles, argv[2], "tiles", 't') != 0 ||
        write_set(*sources, sources->globals, argv[2], "global", 'g') != 0)
        return 1;
    return 0;
}
