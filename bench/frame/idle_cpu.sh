#!/usr/bin/env bash
# The game's CPU use while the player stands still: starts it under a private
# Xvfb, waits for its window, lets it settle and reads its user + system time
# from /proc/PID/stat over a few seconds.
# Usage: bench/frame/idle_cpu.sh [BUILD_DIR] [SECONDS]   (defaults: build, 5)
# Uses the datafiles of BUILD_DIR/run, or the end-to-end tests' own ones when
# the run directory has none.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-5}

for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done
[ -x "$build/run/pelmira" ] || { echo "idle_cpu: build the game first ($build/run/pelmira)" >&2; exit 2; }
data=$build/run
[ -f "$data/PLMdata.dat" ] && [ -f "$data/PLMglobl.dat" ] || data=$build/tests/e2e/fixture
[ -f "$data/PLMdata.dat" ] || { echo "idle_cpu: no datafiles in $build/run or $data" >&2; exit 2; }

work=$(mktemp -d /tmp/plm_idle_XXXXXX)
xvfb_pid= game_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

cp "$build/run/pelmira" "$data/PLMdata.dat" "$data/PLMglobl.dat" "$work/"
(cd "$work" && exec env PATH=/nonexistent ./pelmira >"$work/game.log" 2>&1) &
game_pid=$!
for _ in $(seq 100); do xdotool search --name '^Pelmira$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name '^Pelmira$' >/dev/null 2>&1 || { echo "idle_cpu: no game window" >&2; cat "$work/game.log" >&2; exit 1; }
sleep 2  # past the title fades

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
hz=$(getconf CLK_TCK)
start=$(ticks)
t0=$(date +%s.%N)
sleep "$seconds"
end=$(ticks)
t1=$(date +%s.%N)
awk -v t="$((end - start))" -v hz="$hz" -v a="$t0" -v b="$t1" \
    'BEGIN { printf "idle CPU use of the game: %.1f%% of one core over %.1f s\n", 100 * t / hz / (b - a), b - a }'
