// Temporary directories for the end-to-end tests, removed when done.
#pragma once

#include <string>
#include <vector>

// A new empty directory under /tmp whose name starts with `prefix`; "" on failure.
std::string make_temp_dir(const std::string& prefix);
// Removes a directory made by make_temp_dir and everything in it.
void remove_tree(const std::string& dir);
// Copies one file; false when it cannot be read or written.
bool copy_file_to(const std::string& from, const std::string& to);

// A run directory for the game: a copy of its binary and the chosen files.
class RunDir {
public:
    // Copies `binary` and each of `files` (full paths) into a new directory.
    RunDir(const std::string& binary, const std::vector<std::string>& files);
    ~RunDir();
    RunDir(const RunDir&) = delete;
    RunDir& operator=(const RunDir&) = delete;

    bool ready() const { return ready_; }
    const std::string& path() const { return dir_; }
    std::string binary() const { return dir_ + "/pelmira"; }

private:
    std::string dir_;
    bool ready_ = false;
};
