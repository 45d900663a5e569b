// Reading a list of layers.
#include "tools/map/layer_list.h"

namespace {

// One layer digit 1 to 6 at *p, moving past it; 0 when there is none.
int take_layer(const char** p) {
    const char c = **p;
    if (c < '1' || c > '0' + LAYER_COUNT) return 0;
    (*p)++;
    return c - '0';
}

}  // namespace

int parse_layer_list(const char* text, LayerFlags* visible) {
    if (text == nullptr) return -1;
    LayerFlags flags{};
    const char* p = text;
    for (;;) {
        const int first = take_layer(&p);
        if (first == 0) return -1;
        int last = first;
        if (*p == '-') {
            p++;
            last = take_layer(&p);
            if (last < first) return -1;
        }
        for (int k = first; k <= last; k++) flags[k - 1] = 1;
        if (*p == '\0') break;
        if (*p != ',') return -1;
        p++;
    }
    *visible = flags;
    return 0;
}
