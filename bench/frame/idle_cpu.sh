#!/usr/bin/env bash
# The game's CPU use with nothing happening, in four states: the main menu
# open over the title, the frame loop with the player standing still, the
# pause menu held open and the map editor's panel open. Starts Allegro alone
# (bench/frame/allegro_floor) and the game side by side under a private
# Xvfb, drives the game with xdotool, checks with a screenshot pixel that
# each dialog shows, and in each state sums the time on a processor of all
# threads of each of the two over the same few seconds from
# /proc/PID/task/*/schedstat (nanoseconds; /proc/PID/stat counts 10 ms clock
# ticks, too coarse for a few per cent over a few seconds). Each state is
# given as a multiple of Allegro alone in the same seconds (the goal: at
# most 1.15 times), so a change in the machine's load meanwhile touches both.
# Usage: bench/frame/idle_cpu.sh [BUILD_DIR] [SECONDS]   (defaults: build, 5)
# Uses the datafiles of BUILD_DIR/run, or the end-to-end tests' own ones when
# the run directory has none.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
seconds=${2:-5}

for tool in Xvfb xdotool import; do
    command -v "$tool" >/dev/null || { echo "idle_cpu: $tool is not installed" >&2; exit 2; }
done
[ -x "$build/run/pelmira" ] || { echo "idle_cpu: build the game first ($build/run/pelmira)" >&2; exit 2; }
data=$build/run
[ -f "$data/PLMdata.dat" ] && [ -f "$data/PLMglobl.dat" ] || data=$build/tests/e2e/fixture
[ -f "$data/PLMdata.dat" ] || { echo "idle_cpu: no datafiles in $build/run or $data" >&2; exit 2; }
floor_bin=$build/bench/frame/allegro_floor
[ -x "$floor_bin" ] || { echo "idle_cpu: build Allegro alone first ($floor_bin)" >&2; exit 2; }

work=$(mktemp -d /tmp/plm_idle_XXXXXX)
xvfb_pid= game_pid= floor_pid=
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
    [ -n "$floor_pid" ] && kill -KILL "$floor_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1300x600x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "idle_cpu: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

# Allegro alone first, moved beside the game's window (no window manager:
# the game's window, mapped later, takes the pointer's keys and clicks).
"$floor_bin" >/dev/null 2>&1 &
floor_pid=$!
for _ in $(seq 100); do xdotool search --name '^Allegro floor$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name '^Allegro floor$' windowmove 650 0 >/dev/null 2>&1 ||
    { echo "idle_cpu: no window of Allegro alone" >&2; exit 1; }

cp "$build/run/pelmira" "$data/PLMdata.dat" "$data/PLMglobl.dat" "$work/"
(cd "$work" && exec env PATH=/nonexistent ./pelmira >"$work/game.log" 2>&1) &
game_pid=$!
for _ in $(seq 100); do xdotool search --name '^Pelmira$' >/dev/null 2>&1 && break; sleep 0.1; done
xdotool search --name '^Pelmira$' >/dev/null 2>&1 || { echo "idle_cpu: no game window" >&2; cat "$work/game.log" >&2; exit 1; }

# The colour at (x, y) of the screen as "r g b".
pixel() { import -window root -crop "1x1+$1+$2" -depth 8 rgb:- | od -An -tu1 | xargs; }
# Whether a dialog's frame shows at its top-left corner (x1, y1): black, then
# the dark grey (90) and the light grey (180) inside it.
near() { awk -v a="$1" -v b="$2" 'BEGIN { if (split(a, p, " ") != 3 || split(b, q, " ") != 3) exit 1
    for (i = 1; i <= 3; i++) if (p[i] - q[i] > 12 || q[i] - p[i] > 12) exit 1 }'; }
frame_at() {
    near "$(pixel "$1" "$2")" "0 0 0" && near "$(pixel $(($1 + 1)) $(($2 + 1)))" "90 90 90" &&
        near "$(pixel $(($1 + 2)) $(($2 + 2)))" "180 180 180"
}
wait_frame() {  # x1 y1 shown|gone
    for _ in $(seq 50); do
        if frame_at "$1" "$2"; then [ "$3" = shown ] && return 0; else [ "$3" = gone ] && return 0; fi
        sleep 0.1
    done
    echo "idle_cpu: the dialog at ($1, $2) is not $3" >&2
    exit 1
}
# Nanoseconds on a processor of every thread of process $1 so far.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# Prints the CPU use of the game and of Allegro alone over the same $seconds,
# each as a percentage of one core: "GAME FLOOR".
measure() {
    local g0 f0 g1 f1 t0 t1
    t0=$(date +%s%N); g0=$(cpu_ns "$game_pid"); f0=$(cpu_ns "$floor_pid")
    sleep "$seconds"
    t1=$(date +%s%N); g1=$(cpu_ns "$game_pid"); f1=$(cpu_ns "$floor_pid")
    awk -v g="$((g1 - g0))" -v f="$((f1 - f0))" -v t="$((t1 - t0))" \
        'BEGIN { printf "%.2f %.2f", 100 * g / t, 100 * f / t }'
}
park() { xdotool mousemove 630 300; }  # inside the window, away from every dialog

wait_frame 50 50 shown
sleep 1  # settled, and past the moment Allegro reads pointer moves as relative motion
park
menu=$(measure)

xdotool mousemove 120 85 mousedown 1 sleep 0.015 mouseup 1   # "Start Game"
wait_frame 100 100 shown
xdotool mousemove 160 185 mousedown 1 sleep 0.015 mouseup 1  # "OK" with no name
wait_frame 100 100 gone
park
sleep 1
frames=$(measure)

xdotool keydown --delay 0 F12 sleep 0.045 keyup --delay 0 F12  # one press opens the pause menu
wait_frame 50 50 shown
sleep 0.5
paused=$(measure)

xdotool mousemove 125 140 mousedown 1 sleep 0.015 mouseup 1  # "Level Editor"
wait_frame 50 50 gone
wait_frame 0 0 shown  # the map editor's panel
park
sleep 1
editor=$(measure)

# "GAME% ... FLOOR% ... RATIO x" of one state's "GAME FLOOR".
line() {
    awk -v name="$1" -v m="$2" 'BEGIN { split(m, v, " ")
        printf "  %-19s %6.2f%%   Allegro alone %6.2f%%   %5.2f x\n", name ":", v[1], v[2], (v[2] > 0 ? v[1] / v[2] : 0) }'
}
printf 'idle CPU use, %% of one core over %s s each, the game beside Allegro alone (timer, keyboard,\n' "$seconds"
printf 'mouse, window, doing nothing) in the same seconds, and the game as a multiple of it:\n'
line "main menu open" "$menu"
line "frame loop" "$frames"
line "pause menu open" "$paused"
line "map editor panel" "$editor"
exit 0
