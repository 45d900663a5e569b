#!/bin/sh
# The search for games on a LAN of two network namespaces joined by a veth
# pair (run as root): host A runs pelmira-server and a player's game that
# serves (netplay_serving_peer, gathering), host B presses "Search"
# SEARCHES times (discovery_bench). Then the cost of answering with nothing
# asking: the wake-ups per second (context switches, /proc/PID/status) of
# pelmira-server with searches answered and with --no-discovery, each
# alone on host A for SECONDS.
#   bench/discovery/discovery_bench.sh [BUILD_DIR] [SEARCHES] [SECONDS]
set -eu
BUILD=${1:-build}
SEARCHES=${2:-20}
SECONDS_IDLE=${3:-10}
SERVER=$BUILD/tools/server/pelmira-server
PEER=$BUILD/tests/netplay/netplay_serving_peer
BENCH=$BUILD/bench/discovery/discovery_bench
[ -x "$SERVER" ] && [ -x "$PEER" ] && [ -x "$BENCH" ] ||
    { echo "build pelmira-server, netplay_serving_peer and discovery_bench first" >&2; exit 2; }
A=plmdba$$; B=plmdbb$$; VA=plmdva$$; VB=plmdvb$$
OUT=$(mktemp -d /tmp/plm_discovery_bench_XXXXXX)
cleanup() {
    for pid in $(cat "$OUT"/pids 2>/dev/null); do kill "$pid" 2>/dev/null || true; done
    sleep 0.3
    ip netns del "$A" 2>/dev/null || true
    ip netns del "$B" 2>/dev/null || true
    rm -rf "$OUT"
}
trap cleanup EXIT INT TERM
ip netns add "$A" && ip netns add "$B" || { echo "cannot make network namespaces (run as root)" >&2; exit 2; }
ip link add "$VA" type veth peer name "$VB"
ip link set "$VA" netns "$A"; ip link set "$VB" netns "$B"
ip -n "$A" addr add 10.78.0.1/24 broadcast 10.78.0.255 dev "$VA"
ip -n "$B" addr add 10.78.0.2/24 broadcast 10.78.0.255 dev "$VB"
for ns in "$A" "$B"; do ip -n "$ns" link set lo up; done
ip -n "$A" link set "$VA" up; ip -n "$B" link set "$VB" up

wait_for() {
    waited=0
    until grep -q "$2" "$1"; do
        sleep 0.1
        waited=$((waited + 1))
        [ $waited -lt 100 ] || { echo "no '$2' in $1:" >&2; cat "$1" >&2; exit 1; }
    done
}
# The pid of the program under `ip netns exec` (exec keeps the pid).
ip netns exec "$A" "$SERVER" --players 3 --name Bench > "$OUT/server.txt" 2>&1 &
echo $! >> "$OUT/pids"
ip netns exec "$A" "$PEER" Ann meadow.map 3 24795 > "$OUT/peer.txt" 2>&1 &
echo $! >> "$OUT/pids"
wait_for "$OUT/server.txt" "answering searches"
wait_for "$OUT/peer.txt" "gathering"
echo "== $SEARCHES searches from host B, two games on host A"
ip netns exec "$B" "$BENCH" "$SEARCHES" 2
for pid in $(cat "$OUT/pids"); do kill "$pid" 2>/dev/null || true; done
: > "$OUT/pids"
sleep 0.5

switches() { awk '/ctxt_switches/ { n += $2 } END { print n }' "/proc/$1/status"; }
idle_wakeups() {
    ip netns exec "$A" "$SERVER" --players 3 "$@" > "$OUT/idle.txt" 2>&1 &
    pid=$!
    echo $pid >> "$OUT/pids"
    wait_for "$OUT/idle.txt" "game started"
    sleep 1
    before=$(switches $pid)
    sleep "$SECONDS_IDLE"
    after=$(switches $pid)
    kill $pid; wait $pid 2>/dev/null || true
    echo $(( (after - before) / SECONDS_IDLE ))
}
with=$(idle_wakeups)
without=$(idle_wakeups --no-discovery)
echo "== pelmira-server with nobody asking, $SECONDS_IDLE s each"
echo "wake-ups per second, answering searches: $with"
echo "wake-ups per second, --no-discovery:     $without"
