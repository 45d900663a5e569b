#!/usr/bin/env bash
# The player-state exchange as the game runs it: a server and its clients,
# each a process running the real tick at 100 ticks a second, on 127.0.0.1
# and in network namespaces whose loopback drops 1, 5 and 20 % of UDP
# packets. Prints per client the exchange rounds per second and the age of
# each remote state it holds (median, 99th percentile, max), in ticks of
# 10 ms, sampled every tick while everyone walks.
#
#   bench/netplay/tick_bench.sh [BUILD_DIR] [SECONDS] [PLAYERS]
#
# Defaults: build, 20 seconds of walking per run, 3 players. The loss runs
# need root (ip netns, nft); without it they are reported as skipped.
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
players=${3:-3}
peer=$build/tests/netplay/netplay_tick_peer
if [ ! -x "$peer" ]; then
    echo "no $peer: cmake --build $build --target netplay_tick_peer" >&2
    exit 1
fi
walk=$((seconds * 1000 + 2000))
run=$((walk + 1000))
out=$(mktemp -d)
ns=""
cleanup() {
    if [ -n "$ns" ]; then ip netns del "$ns" 2>/dev/null || true; fi
    rm -rf "$out"
}
trap cleanup EXIT

# report LABEL: one line per client and remote state from the players' reports.
report() {
    local label=$1 id
    for id in $(seq 2 "$players"); do
        awk -v label="$label" -v id="$id" '
            $1 == "rounds" { rate = $3 / $4 }
            $1 == "view" { printf "%-10s client %d  rounds/s %6.1f  state of player %d: age median %4d  p99 %4d  max %4d ticks (%d samples)\n", label, id, rate, $3, $5, $6, $7, $4 }
        ' "$out/$id"
    done
}

# play LABEL PREFIX...: the server and the clients, started by PREFIX (empty
# or "ip netns exec NAME").
play() {
    local label=$1 id address
    shift
    rm -f "$out"/*
    if [ $# -eq 0 ]; then
        "$peer" server - "$players" 1 "$walk" "$run" >"$out/1" &
        for _ in $(seq 100); do
            grep -q '^listening' "$out/1" 2>/dev/null && break
            sleep 0.05
        done
        address="127.0.0.1:$(awk '/^listening/ { print $2 }' "$out/1")"
    else
        "$@" "$peer" server "" "$players" 1 "$walk" "$run" >"$out/1" &
        sleep 0.3
        address="127.0.0.1:24785"
    fi
    for id in $(seq 2 "$players"); do
        "$@" "$peer" client "$address" "$players" "$id" "$walk" "$run" >"$out/$id" &
    done
    if ! wait; then
        echo "$label: a player failed; its output:" >&2
        cat "$out"/* >&2
        return 1
    fi
    report "$label"
}

play "127.0.0.1"
for loss in 1 5 20; do
    ns="plmtickbench$$"
    if ! ip netns add "$ns" 2>/dev/null; then
        ns=""
        echo "${loss} % loss: skipped, no network namespace (needs root)"
        continue
    fi
    ip netns exec "$ns" ip link set lo up
    ip netns exec "$ns" nft add table inet plmloss
    ip netns exec "$ns" nft add chain inet plmloss inp '{ type filter hook input priority 0; }'
    ip netns exec "$ns" nft add rule inet plmloss inp meta l4proto udp numgen random mod 100 '<' "$loss" drop
    play "${loss} % loss" ip netns exec "$ns"
    ip netns del "$ns"
    ns=""
done
