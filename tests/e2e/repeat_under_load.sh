#!/usr/bin/env bash
# Runs every end-to-end test RUNS times in a row (default 20) on the machine
# as it is, then RUNS times with every core busy (stress-ng --cpu $(nproc),
# started and stopped by this script), each run with ctest -j$(nproc).
# Prints one line per run and a summary; keeps the output of failed runs in
# BUILD_DIR/e2e_repeat/. Exits 1 when any run failed.
# Usage: tests/e2e/repeat_under_load.sh [BUILD_DIR] [RUNS]   (defaults: build, 20)
# With PLM_E2E_LOCK=FILE each run holds that lock (flock) while it runs, so
# that runs share the machine's fixed UDP ports with other test suites.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
runs=${2:-20}
cores=$(nproc)
lock=${PLM_E2E_LOCK:-}

command -v stress-ng >/dev/null || { echo "repeat_under_load: stress-ng is not installed" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "repeat_under_load: build first ($build)" >&2; exit 2; }
logs=$build/e2e_repeat
rm -rf "$logs"
mkdir -p "$logs"

stress_pid=
stop_stress() {
    if [ -n "$stress_pid" ]; then
        kill -TERM "$stress_pid" 2>/dev/null || true
        wait "$stress_pid" 2>/dev/null || true
        stress_pid=
    fi
}
trap stop_stress EXIT
trap 'exit 130' INT TERM

failed_total=0
# run_series NAME: RUNS runs of the end-to-end tests; prints their results.
run_series() {
    local name=$1 passed=0 i log
    for i in $(seq "$runs"); do
        log=$logs/$name-$i.log
        if ${lock:+flock "$lock"} ctest --test-dir "$build" -L e2e -j"$cores" --output-on-failure >"$log" 2>&1; then
            passed=$((passed + 1))
            echo "$name run $i: passed ($(grep -o 'tests passed, .*' "$log" | head -n1))"
            rm -f "$log"
        else
            echo "$name run $i: FAILED, see $log:"
            grep -E '\*\*\*Failed|\*\*\*Timeout|\(Failed\)|\(Timeout\)' "$log" | sed 's/^/    /' | sort -u
        fi
    done
    echo "$name: $passed of $runs runs passed"
    failed_total=$((failed_total + runs - passed))
}

echo "end-to-end tests, $runs runs each, ctest -j$cores, $cores cores"
echo "load average before the idle runs (other users of the machine): $(cut -d' ' -f1-3 /proc/loadavg)"
run_series idle
# The timeout is a safety net: the trap stops it as soon as the runs end.
stress-ng --cpu "$cores" --timeout 3600s --quiet &
stress_pid=$!
sleep 2
run_series loaded
stop_stress
[ "$failed_total" -eq 0 ]
