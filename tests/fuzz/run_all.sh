#!/usr/bin/env bash
# Runs every fuzz target of a build for FUZZ_SECONDS (30 by default) each,
# starting from its seeds in tests/fuzz/corpus/<name>/, and fails on the
# first finding (crash, sanitizer report, leak, time-out) or on a target
# that does not end in time. New inputs go to a scratch copy of the corpus,
# so the seeds in the repository stay as they are.
# Usage: tests/fuzz/run_all.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: run_all.sh BUILD_DIR}
seconds=${FUZZ_SECONDS:-30}
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

targets=(reliable_update accept_peer check_connect address config)
for name in "${targets[@]}"; do
    binary="$build/tests/fuzz/${name}_fuzz"
    [ -x "$binary" ] || { echo "missing fuzz target: $binary" >&2; exit 1; }
    corpus="$scratch/corpus/$name"
    artifacts="$scratch/artifacts/$name"
    mkdir -p "$corpus" "$artifacts"
    cp "$here/corpus/$name"/* "$corpus"/
    echo "-- $name: ${seconds} s"
    status=0
    # libFuzzer stops itself after max_total_time; the outer timeout is the
    # bound should it not.
    timeout --kill-after=10 $((seconds + 60)) "$binary" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$corpus" \
        >"$scratch/$name.log" 2>&1 || status=$?
    tail -n 12 "$scratch/$name.log"
    if [ "$status" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
        echo "fuzz target $name failed (exit $status); findings:" >&2
        for f in "$artifacts"/*; do
            [ -e "$f" ] || continue
            echo "  $f" >&2
            od -A d -t x1 "$f" | head -n 8 >&2
        done
        grep -E "ERROR|SUMMARY|runtime error" "$scratch/$name.log" | head -n 20 >&2 || true
        exit 1
    fi
done
echo "fuzzing: ${#targets[@]} passed, 0 failed"
