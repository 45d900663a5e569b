// Loads one of the game's datafiles from the run directory under the
// headless Allegro at a chosen colour depth, and unloads it again.
#pragma once

#include "tests/support/headless.h"

#include <string>

struct LoadedDatafile {
    DATAFILE* data = nullptr;

    LoadedDatafile(const char* name, int depth) {
        headless_allegro(depth);
        data = load_datafile((std::string(PLM_RUN_DIR) + "/" + name).c_str());
    }
    ~LoadedDatafile() {
        if (data != nullptr)
            unload_datafile(data);
    }
    LoadedDatafile(const LoadedDatafile&) = delete;
    LoadedDatafile& operator=(const LoadedDatafile&) = delete;

    // Number of items before the DAT_END entry.
    int count() const {
        int n = 0;
        while (data != nullptr && data[n].type != DAT_END)
            n++;
        return n;
    }
    BITMAP* bitmap(int n) const { return static_cast<BITMAP*>(data[n].dat); }
};
