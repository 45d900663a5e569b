// The number of this process's open file descriptors, for tests that show a
// flood of requests leaves none behind.
#pragma once

#include <dirent.h>

inline int open_descriptors() {
    int n = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir))
            n++;
        closedir(dir);
    }
    return n;
}
