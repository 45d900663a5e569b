#!/usr/bin/env bash
# The player-state exchange as the game runs it: a server and its clients,
# each a process running the real tick at 100 ticks a second (the server
# as pelmira-server runs it: also whenever a client's packet arrives), on
# 127.0.0.1, in network namespaces whose loopback drops 1, 5 and 20 % of
# UDP packets, and on 127.0.0.1 with every player dropping 20 % of the
# packets it reads in runs of 2 to 5 ("20 % runs"). Prints per client the
# exchange rounds per second and the age of each remote state it holds
# (median, 99th percentile, max), in ticks of 10 ms, sampled every tick
# while everyone walks; then per link the fewest rounds per second of any
# client and the largest 99th percentile and maximum of any remote state.
#
#   bench/netplay/tick_bench.sh [BUILD_DIR] [SECONDS] [PLAYER_COUNTS] [ROLE]
#
# Defaults: build, 20 seconds of walking per run, "3 8" (a game of 3
# players, then one of 8), role server (ROLE host: the server ticks only
# every 10 ms, as a player's game hosting does). The namespace runs need
# root (ip netns, nft); without it they are reported as skipped.
# With PLM_TICK_TALK=1 in the environment every player also carries a
# 36-character name and says a chat line every 50 ms, and the server hands
# out its map: each client then reports the round at which the map arrived
# and the milliseconds since its first answer, and the lines heard.
set -euo pipefail

build=${1:-build}
seconds=${2:-20}
player_counts=${3:-3 8}
role=${4:-server}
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

# report LABEL: one line per client and remote state from the players'
# reports, and the summary line of the link.
summaries=""
report() {
    local label=$1 id
    for id in $(seq 2 "$players"); do
        awk -v label="$label" -v id="$id" '
            $1 == "rounds" { rate = $3 / $4 }
            $1 == "view" { printf "%-10s client %d  rounds/s %6.1f  state of player %d: age median %4d  p99 %4d  max %4d ticks (%d samples)\n", label, id, rate, $3, $5, $6, $7, $4 }
            $1 == "talk" { printf "%-10s client %d  chat lines said %d, heard %d\n", label, id, $3, $4 }
            $1 == "map" { printf "%-10s client %d  map message of %d bytes at round %d, %d ms after its first answer\n", label, id, $5, $3, $4 }
        ' "$out/$id"
    done
    local summary
    summary=$(cat "$out"/* | awk -v label="$label" -v players="$players" '
        $1 == "rounds" { rate = $3 / $4; if (fewest == "" || rate < fewest) fewest = rate }
        $1 == "view" && $2 != 1 { if ($6 > p99) p99 = $6; if ($7 > max) max = $7 }
        $1 == "map" { maps++; if ($3 < 0) late = 1; else if ($3 > map_round) map_round = $3; if ($4 > map_ms) map_ms = $4 }
        END {
            printf "%d players  %-10s  fewest rounds/s %6.1f  largest p99 %4d  largest max %4d ticks", players, label, fewest, p99, max
            if (maps > 0) {
                if (late) printf "  map: missing at a client"
                else printf "  map at round %d at the latest, %d ms", map_round, map_ms
            }
            printf "\n"
        }')
    summaries="$summaries$summary"$'\n'
}

# play LABEL PREFIX...: the server and the clients, started by PREFIX (empty
# or "ip netns exec NAME").
play() {
    local label=$1 id address
    shift
    rm -f "$out"/*
    if [ $# -eq 0 ]; then
        "$peer" "$role" - "$players" 1 "$walk" "$run" >"$out/1" &
        for _ in $(seq 100); do
            grep -q '^listening' "$out/1" 2>/dev/null && break
            sleep 0.05
        done
        address="127.0.0.1:$(awk '/^listening/ { print $2 }' "$out/1")"
    else
        "$@" "$peer" "$role" "" "$players" 1 "$walk" "$run" >"$out/1" &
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

for players in $player_counts; do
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
    export PLM_RUN_LOSS=20
    play "20 % runs"
    unset PLM_RUN_LOSS
done
echo "summary (server role: $role; ticks of 10 ms)"
printf '%s' "$summaries"
