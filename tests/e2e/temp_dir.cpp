// Temporary directories and the game's run directory.
#include "tests/e2e/temp_dir.h"

#include <sys/stat.h>

#include <filesystem>
#include <cstdlib>

// Makes, fills and deletes directories under /tmp. RunDir joins the three helpers: its constructor
// makes a directory, copies in the binary and then the files, and sets ready_ only after the last
// copy; its destructor removes the directory even after a partial copy.
std::string make_temp_dir(const std::string& prefix) {
    std::string pattern = "/tmp/" + prefix + "_XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return "";
    return pattern;
}

void remove_tree(const std::string& dir) {
    // This also turns away the empty name RunDir holds when make_temp_dir failed.
    if (dir.rfind("/tmp/", 0) != 0)
        return;  // only what make_temp_dir made
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

bool copy_file_to(const std::string& from, const std::string& to) {
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

RunDir::RunDir(const std::string& binary, const std::vector<std::string>& files) {
    dir_ = make_temp_dir("plm_run");
    if (dir_.empty() || !copy_file_to(binary, this->binary()))
        return;
    chmod(this->binary().c_str(), 0755);
    // Only the last part of each path is kept, so of two files with the same name the later one
    // stays.
    for (const std::string& file : files)
        if (!copy_file_to(file, dir_ + "/" + std::filesystem::path(file).filename().string()))
            return;
    ready_ = true;
}

RunDir::~RunDir() {
    remove_tree(dir_);
}
