#!/usr/bin/env bash
# pelmira-map as a map maker runs it, whole processes: `render` of each
# shipped map (start, load the tile set, draw every view, write the PNG),
# `render --collision`, and `check` (start and read the map only) for the
# cost of starting the program. Prints the wall time per run in ms: the
# median and the fastest of RUNS runs, and the picture's size.
# Usage: bench/map/render_bench.sh [BUILD_DIR] [RUNS]   (defaults: build, 30)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-30}
tool=$build/run/pelmira-map
[ -x "$tool" ] || { echo "render_bench: build pelmira-map and plm_maps first ($tool)" >&2; exit 2; }
work=$(mktemp -d /tmp/plm_map_bench_XXXXXX)
trap 'rm -rf "$work"' EXIT

# time_runs LABEL COMMAND...: RUNS runs, one line of results.
time_runs() {
    local label=$1
    shift
    local times=()
    for ((i = 0; i < runs; i++)); do
        local start end
        start=$(date +%s%N)
        "$@" >/dev/null
        end=$(date +%s%N)
        times+=($(((end - start) / 1000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | awk -v label="$label" '
        { t[NR] = $1 }
        END { printf "%-36s median %7.2f ms   fastest %7.2f ms   (%d runs)\n", label, t[int((NR + 1) / 2)] / 1000, t[1] / 1000, NR }'
}

for map in "$build"/run/village.map "$build"/run/forest_maze.map; do
    [ -f "$map" ] || { echo "render_bench: $map is missing (target plm_maps)" >&2; exit 2; }
    name=$(basename "$map")
    time_runs "check $name" "$tool" check "$map"
    time_runs "render $name" "$tool" render "$map" "$work/out.png"
    time_runs "render --collision $name" "$tool" render "$map" "$work/out.png" --collision
    echo "  picture: $(file -b "$work/out.png" | cut -d, -f2 | tr -d ' '), $(stat -c %s "$work/out.png") bytes"
done
