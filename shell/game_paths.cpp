// Telling a build tree's game from an installed one, naming the player's
// folder and choosing each datafile.
#include "shell/game_paths.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Decides whether the program runs from an install and fills GamePaths to match. find_game_paths
// drives the rest: install_data_dir tests for both datafiles, player_folder_from names the
// player's folder, and datafile_path then picks each datafile. The file system is only queried
// here: no folder is made and the working directory stays as it is, so the player's folder may not
// exist yet.
bool is_file(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joined(const std::string& dir, const std::string& name) {
    // An empty dir gives the bare name, which is then relative to the working directory.
    if (dir.empty() || dir.back() == '/')
        return dir + name;
    return dir + "/" + name;
}

bool is_absolute(const char* path) {
    return path != nullptr && path[0] == '/';
}

}  // namespace

std::string program_directory() {
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return "";
    const std::string exe(buffer, static_cast<size_t>(n));
    const size_t slash = exe.rfind('/');
    if (slash == std::string::npos)
        return "";
    // A program at /pelmira gives /, since cutting at slash 0 would give an empty string, which
    // install_data_dir reads as unknown.
    return slash == 0 ? "/" : exe.substr(0, slash);
}

std::string install_data_dir(const std::string& program_dir, const std::string& data_from_programs) {
    if (program_dir.empty())
        return "";
    const std::string dir = joined(program_dir, data_from_programs);
    if (is_file(joined(dir, TILESET_FILE_NAME)) && is_file(joined(dir, GLOBAL_FILE_NAME)))
        return dir;
    return "";
}

int player_folder_from(const char* xdg_data_home, const char* home, std::string* folder, std::string* message) {
    // A relative XDG_DATA_HOME is to be ignored, as an unset one.
    if (is_absolute(xdg_data_home)) {
        *folder = joined(xdg_data_home, PLAYER_FOLDER_NAME);
        return 0;
    }
    if (!is_absolute(home)) {
        *message = home == nullptr || home[0] == '\0'
                       ? "neither XDG_DATA_HOME nor HOME is set, so there is no folder to keep the player's maps in"
                       : std::string("HOME is '") + home + "', not an absolute path, and XDG_DATA_HOME is not set";
        return -1;
    }
    *folder = joined(joined(home, DATA_HOME_BELOW_HOME), PLAYER_FOLDER_NAME);
    return 0;
}

std::string datafile_path(const std::string& player_dir, const std::string& data_dir, const char* name) {
    const std::string own = joined(player_dir, name);
    return is_file(own) ? own : joined(data_dir, name);
}

int find_game_paths(const std::string& program_dir, const std::string& data_from_programs, const char* xdg_data_home,
                    const char* home, GamePaths* paths, std::string* message) {
    // Filled aside and copied out on success, so a failure leaves *paths untouched.
    GamePaths found;
    found.data_dir = install_data_dir(program_dir, data_from_programs);
    if (found.data_dir.empty()) {
        // Bare names, so the datafiles are looked up in the working directory; both folders stay
        // empty.
        found.tileset_file = TILESET_FILE_NAME;
        found.global_file = GLOBAL_FILE_NAME;
        *paths = found;
        return 0;
    }
    found.installed = 1;
    if (player_folder_from(xdg_data_home, home, &found.player_dir, message) != 0)
        return -1;
    found.tileset_file = datafile_path(found.player_dir, found.data_dir, TILESET_FILE_NAME);
    found.global_file = datafile_path(found.player_dir, found.data_dir, GLOBAL_FILE_NAME);
    *paths = found;
    return 0;
}
