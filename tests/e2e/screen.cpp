// Screenshots and live screen samples.
#include "tests/e2e/screen.h"

#include "tests/e2e/process.h"
#include "tests/e2e/temp_dir.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

// Gives the colours on an X display in two ways. take_screenshot runs import as a child process
// and loads the finished picture, which then stays as it was taken. LiveScreen maps the screen
// file and reads it at each call of at, so two calls may see different frames. Both give black
// where they have no pixel, so callers need valid() to tell that from real black; near compares
// colours with some slack.
bool near(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

Rgb Screenshot::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {0, 0, 0};
    // In a picture 640 wide, (2, 1) is pixel 642 and starts at byte 1926.
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Screenshot take_screenshot(const std::string& display) {
    Screenshot shot;
    const std::string dir = make_temp_dir("plm_shot");
    if (dir.empty())
        return shot;
    const std::string file = dir + "/shot.rgb";
    int code = run_tool({"import", "-window", "root", "-crop", "640x480+0+0", "-depth", "8", "rgb:" + file},
                        display_env(display), 10000);
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The raw data has no header to check, so only the exact size, 921600 bytes, shows a complete
    // picture. Otherwise width stays 0 and valid() is false.
    if (code == 0 && bytes.size() == 640u * 480u * 3u) {
        shot.width = 640;
        shot.height = 480;
        shot.rgb = std::move(bytes);
    }
    remove_tree(dir);
    return shot;
}

namespace {

// Words are 4 bytes long, so index 11 reads bytes 44 to 47.
unsigned field(const unsigned char* header, int index) {
    const unsigned char* p = header + 4 * index;  // XWD header words are big-endian
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

}  // namespace

LiveScreen::LiveScreen(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return;
    struct stat st;
    // The highest word read below is 19, ending at byte 79, so this size keeps the header reads
    // inside the mapping.
    if (fstat(fd, &st) == 0 && st.st_size > 100) {
        size_ = static_cast<size_t>(st.st_size);
        map_ = mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    }
    // The mapping stays in place after the descriptor is closed.
    close(fd);
    // MAP_FAILED is not null, so it is turned into null, the one value the destructor tests for.
    if (map_ == MAP_FAILED || map_ == nullptr) {
        map_ = nullptr;
        return;
    }
    const auto* h = static_cast<const unsigned char*>(map_);
    const unsigned header_size = field(h, 0), bits_per_pixel = field(h, 11), ncolors = field(h, 19);
    width_ = static_cast<int>(field(h, 4));
    height_ = static_cast<int>(field(h, 5));
    bytes_per_line_ = static_cast<int>(field(h, 12));
    // The pixels follow the header and a colour table of 12 bytes an entry: a 160-byte header with
    // 256 entries puts them at 3232.
    const size_t offset = header_size + 12u * ncolors;
    // On a refusal base_ stays null, so at gives black, while map_ is kept for the destructor to
    // unmap.
    if (bits_per_pixel != 32 || field(h, 7) != 0 /* LSB first */ ||
        offset + static_cast<size_t>(bytes_per_line_) * height_ > size_)
        return;
    base_ = h + offset;
}

LiveScreen::~LiveScreen() {
    if (map_ != nullptr)
        munmap(map_, size_);
}

Rgb LiveScreen::at(int x, int y) const {
    if (base_ == nullptr || x < 0 || y < 0 || x >= width_ || y >= height_)
        return {0, 0, 0};
    // 0x00RRGGBB stored least significant byte first.
    const volatile unsigned char* p = base_ + static_cast<size_t>(y) * bytes_per_line_ + 4 * x;
    // The volatile pointer forces a fresh read each time, as the X server changes these bytes from
    // outside. Bytes 30 20 10 00 give red 10, green 20, blue 30.
    return {p[2], p[1], p[0]};
}
