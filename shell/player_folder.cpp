// Making and entering the player's folder; the first run's copies of the
// shipped maps.
#include "shell/player_folder.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the player's folder, fills it on the first run and makes it the working directory.
// enter_player_folder keeps a fixed order: note whether the folder exists, make it with its
// parents, copy the maps if it was new, then chdir. Folder errors end the call with -1, while a
// map that fails to copy only adds a line to *notes.
constexpr mode_t OWNER_ONLY = 0700;
constexpr mode_t MAP_FILE_MODE = 0644;

std::string reason() {
    return std::strerror(errno);
}

// mkdir -p for an absolute path.
int make_folders(const std::string& path, std::string* message) {
    // Makes each prefix in turn: /a/b gives /a, then /a/b when find returns npos and substr takes
    // the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), OWNER_ONLY) != 0 && errno != EEXIST) {
            *message = "cannot make the folder " + part + ": " + reason();
            return -1;
        }
        if (slash == std::string::npos || slash + 1 == path.size())
            break;
    }
    // mkdir also reports EEXIST for a plain file, so the end result is checked to be a folder.
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        *message = path + " is not a folder";
        return -1;
    }
    return 0;
}

bool has_suffix(const char* name, const char* suffix) {
    const size_t n = std::strlen(name), s = std::strlen(suffix);
    // Strictly longer, so a file named just .map is not taken.
    return n > s && std::strcmp(name + n - s, suffix) == 0;
}

// Copies `from` to `to`, which must not exist yet. 0, or -1 with *message.
int copy_new_file(const std::string& from, const std::string& to, std::string* message) {
    const int in = open(from.c_str(), O_RDONLY);
    if (in < 0) {
        *message = "cannot read " + from + ": " + reason();
        return -1;
    }
    // O_EXCL makes open fail on an existing file, so the unlink below is reached only for a file
    // made here.
    const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, MAP_FILE_MODE);
    if (out < 0) {
        *message = "cannot make " + to + ": " + reason();
        close(in);
        return -1;
    }
    char buffer[8192];
    ssize_t n;
    int result = 0;
    while ((n = read(in, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        // A short write counts as a failure too.
        if (n < 0 || write(out, buffer, static_cast<size_t>(n)) != n) {
            *message = "cannot copy " + from + " to " + to + ": " + reason();
            result = -1;
            break;
        }
    }
    close(in);
    // Some write errors surface only at close; an earlier message is kept.
    if (close(out) != 0 && result == 0) {
        *message = "cannot write " + to + ": " + reason();
        result = -1;
    }
    if (result != 0)
        unlink(to.c_str());  // no half map to load later
    return result;
}

void copy_shipped_maps(const std::string& maps_dir, const std::string& player_dir, std::string* notes) {
    DIR* dir = opendir(maps_dir.c_str());
    if (dir == nullptr)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (!has_suffix(entry->d_name, SHIPPED_MAP_SUFFIX))
            continue;
        const std::string from = maps_dir + "/" + entry->d_name;
        struct stat st;
        if (stat(from.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        std::string message;
        if (copy_new_file(from, player_dir + "/" + entry->d_name, &message) != 0)
            *notes += message + "\n";
    }
    closedir(dir);
}

}  // namespace

int enter_player_folder(const std::string& player_dir, const std::string& maps_dir, std::string* notes,
                        std::string* message) {
    struct stat st;
    // Asked before make_folders, after which it would be true on every success; maps deleted from
    // an existing folder are not copied back.
    const bool existed = stat(player_dir.c_str(), &st) == 0;
    if (make_folders(player_dir, message) != 0)
        return -1;
    if (!existed)
        copy_shipped_maps(maps_dir, player_dir, notes);
    if (chdir(player_dir.c_str()) != 0) {
        *message = "cannot work in " + player_dir + ": " + reason();
        return -1;
    }
    return 0;
}
