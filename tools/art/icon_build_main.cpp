// plm_iconbuild DATA_DIR OUT_DIR: draws the program's icon from the tile set
// of the art sources and writes it in every size desktops use as
// OUT_DIR/NxN/apps/pelmira.png, the icon theme's layout.
#include "tools/art/art_sources.h"
#include "tools/art/icon.h"
#include "tools/art/png_file.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: plm_iconbuild DATA_DIR OUT_DIR\n");
        return 2;
    }
    auto sources = std::make_unique<ArtSources>();
    char error[512];
    if (art_sources_load(argv[1], *sources, error, sizeof error) != 0) {
        std::fprintf(stderr, "plm_iconbuild: %s\n", error);
        return 1;
    }
    RgbaPicture scene;
    if (icon_draw(*sources, scene, error, sizeof error) != 0) {
        std::fprintf(stderr, "plm_iconbuild: %s\n", error);
        return 1;
    }
    for (int size : ICON_SIZES) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[2]) / (edge + "x" + edge) / "apps";
        std::error_code ec;
        std::filesystem::create_directories(dir, ec);
        const std::string path = (dir / "pelmira.png").string();
        if (png_write(path.c_str(), rgba_scale(scene, size, size)) != 0) {
            std::fprintf(stderr, "plm_iconbuild: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
