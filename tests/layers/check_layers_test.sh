#!/usr/bin/env bash
# The layering check on small made-up trees: it passes a tree whose includes
# and links run down the floors and fails each kind of wrong direction.
set -u
script="$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layers.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# A tree that keeps to its floors: game uses world, shell uses game.
base() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/world" "$work/tree/game" "$work/tree/shell" "$work/tree/tools/bot" "$work/tree/net"
    printf '#include "world/world.h"\n' > "$work/tree/world/world.cpp"
    printf '#pragma once\n' > "$work/tree/world/world.h"
    printf '#include "world/world.h"\n#include <allegro.h>\n' > "$work/tree/game/renderer.cpp"
    printf '#include "game/renderer.h"\n' > "$work/tree/shell/main.cpp"
    printf '#include "net/netlib.h"\n' > "$work/tree/tools/bot/bot_main.cpp"
    printf 'add_library(plm_world STATIC world.cpp)\n' > "$work/tree/world/CMakeLists.txt"
    printf 'add_library(plm_game STATIC renderer.cpp)\ntarget_link_libraries(plm_game PUBLIC plm_world)\n' \
        > "$work/tree/game/CMakeLists.txt"
}

# expect NAME STATUS TEXT: the check ends with STATUS and, on failure, names TEXT.
expect() {
    local name=$1 status=$2 text=$3 out got
    out=$(python3 "$script" --root "$work/tree" --quiet 2>&1)
    got=$?
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL: $name (status $got, wanted $status with '$text')"
        echo "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "ok: $name"
    fi
}

base
expect "a tree that keeps to its floors" 0 "every include and link runs down the floors"

base
printf '#include "shell/main.h"\n' >> "$work/tree/game/renderer.cpp"
expect "an include up a floor" 1 "game/renderer.cpp:3: game must not include shell"

base
printf '#include "game/renderer.h"\n' >> "$work/tree/world/world.cpp"
expect "an include into a floor beside" 1 "world must not include game"

base
printf '#include "tests/support/headless.h"\n' >> "$work/tree/world/world.cpp"
expect "production code using a test helper" 1 "world must not include tests"

base
printf 'add_library(plm_shell STATIC main.cpp)\n' > "$work/tree/shell/CMakeLists.txt"
printf 'target_link_libraries(plm_world PUBLIC plm_shell)\n' >> "$work/tree/world/CMakeLists.txt"
expect "a link up a floor" 1 "world must not link shell (plm_world -> plm_shell)"

base
mkdir -p "$work/tree/extras"
printf '#include "world/world.h"\n' > "$work/tree/extras/thing.cpp"
expect "a folder the table does not know" 1 "extras/thing.cpp: in no folder of the table"

base
printf '#include "world/world.h"\n' > "$work/tree/game/renderer.cpp"
printf '#include "game/renderer.h"\n' >> "$work/tree/world/world.cpp"
expect "a circle of two folders" 1 "circle of includes: game -> world -> game"

base
mkdir -p "$work/tree/net/internal" "$work/tree/tests/net"
printf '#include "net/internal/reliable.h"\n' > "$work/tree/net/reliable.cpp"
printf '#include "net/internal/reliable.h"\n' > "$work/tree/tests/net/reliable_test.cpp"
expect "the library and its own tests see its inside" 0 "every include and link runs down the floors"
printf '#include "net/internal/reliable.h"\n' >> "$work/tree/tools/bot/bot_main.cpp"
expect "a tool reaching into the library" 1 "tools/bot/bot_main.cpp:2: includes net/internal/reliable.h, inside"

base
printf 'set(NETLIB_PUBLIC_HEADERS netlib.h internet_driver.h)\n' > "$work/tree/net/CMakeLists.txt"
expect "a tool on the library's face" 0 "every include and link runs down the floors"
printf '#include "net/drivers/internet.h"\n' >> "$work/tree/tools/bot/bot_main.cpp"
expect "a header beside the library's face" 1 "includes net/drivers/internet.h, not one of the network library's public headers"

if [ "$failures" -ne 0 ]; then
    echo "$failures case(s) failed"
    exit 1
fi
echo "all cases passed"
