#!/usr/bin/env bash
# Builds every program (target plm_programs, listed in dist/CMakeLists.txt),
# the datafiles and the shipped maps, and starts the game from its run
# directory on the village (./play.sh --map forest_maze.map for the maze;
# any arguments go to the game instead).
set -euo pipefail
cd "$(dirname "$0")"
. tools/ensure_packages.sh
ensure_packages

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$jobs" --target plm_programs

if [ -z "${DISPLAY:-}" ]; then
    echo "No X display. To play on a virtual one: xvfb-run -s '-screen 0 800x600x24' ./play.sh"
    exit 1
fi
cd build/run
[ $# -eq 0 ] && set -- --map village.map
exec ./pelmira "$@"
