#!/bin/sh
# A whole game on 127.0.0.1: pelmira-server with 7 seats and 7 bots walking
# squares, for SECONDS of play (default 30). Prints the server's CPU per
# second of play, the bytes per second it sends each client and the rounds
# per second each bot got. Beside the game, over the same seconds, the same
# datagrams between 8 processes over plain UDP sockets (plm_udp_relay: a hub
# answering each spoke's answer at once, spokes ticking every 10 ms): the
# hub's CPU, and the server's CPU as a multiple of the hub's. Both run at
# once so that what the machine does meanwhile touches both alike; CPU is
# the nanoseconds of /proc/PID/task/*/schedstat.
#   bench/server/server_bench.sh [BUILD_DIR] [SECONDS]
# Bytes come from the server's own counts (conn_stats) and the wire format:
# a states message is 4 + 700 bytes, an acknowledgement 8, each in a UDP
# datagram with 28 bytes of IPv4 and UDP headers.
set -eu
BUILD=${1:-build}
SECONDS_OF_PLAY=${2:-30}
SERVER=$BUILD/tools/server/pelmira-server
BOT=$BUILD/tools/bot/pelmira-bot
RELAY=$BUILD/bench/server/plm_udp_relay
[ -x "$SERVER" ] && [ -x "$BOT" ] && [ -x "$RELAY" ] ||
    { echo "build pelmira-server, pelmira-bot and plm_udp_relay first" >&2; exit 2; }
OUT=$(mktemp -d /tmp/plm_server_bench_XXXXXX)
# Under set -e a failing command in the trap ends the script with its status:
# most of the pids have already exited by then, so kill's refusal is expected.
trap 'kill $(cat "$OUT"/pids 2>/dev/null) 2>/dev/null || true; rm -rf "$OUT"' EXIT INT TERM
PORT=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

"$SERVER" --players 7 --port "$PORT" > "$OUT/server.txt" 2>&1 &
SERVER_PID=$!
echo "$SERVER_PID" > "$OUT/pids"
# Joining takes a few seconds (one accept poll a second); the bots run long
# enough to cover it and the whole measurement.
BOT_SECONDS=$((SECONDS_OF_PLAY + 30))
for i in 1 2 3 4 5 6 7; do
    "$BOT" "127.0.0.1:$PORT" --walk square --seconds "$BOT_SECONDS" > "$OUT/bot$i.txt" 2>&1 &
    echo $! >> "$OUT/pids"
    echo $! >> "$OUT/bots"
done

# Nanoseconds on a CPU of every thread of process $1.
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{ n += $1 } END { printf "%.0f\n", n }'; }
# wait_for FILE PATTERN SECONDS MESSAGE: until a line of FILE matches, or
# fails with MESSAGE and the file after SECONDS.
wait_for() {
    waited=0
    until grep -q "$2" "$1"; do
        sleep 0.1
        waited=$((waited + 1))
        [ $waited -lt $(($3 * 10)) ] || { echo "$4" >&2; cat "$1" >&2; exit 1; }
    done
}
wait_for "$OUT/server.txt" "^game started" 60 "the bots did not join within 60 s"

# The relay beside the game: the hub's sockets, then 7 spokes.
# The hub ends by itself a little after the measurement, saying its count.
"$RELAY" hub 7 "$((SECONDS_OF_PLAY + 3))" > "$OUT/hub.txt" 2>&1 &
HUB_PID=$!
echo "$HUB_PID" >> "$OUT/pids"
wait_for "$OUT/hub.txt" "^ports" 10 "the relay hub did not start"
for port in $(sed -n 's/^ports //p' "$OUT/hub.txt"); do
    "$RELAY" spoke "$port" "$((SECONDS_OF_PLAY + 8))" > /dev/null 2>&1 &
    echo $! >> "$OUT/pids"
done
wait_for "$OUT/hub.txt" "^started" 20 "the relay spokes did not reach the hub"
sleep 1

start_cpu=$(cpu_ns "$SERVER_PID")
hub_start=$(cpu_ns "$HUB_PID")
start_stats=$(grep -c "^stats" "$OUT/server.txt" || true)
sleep "$SECONDS_OF_PLAY"
end_cpu=$(cpu_ns "$SERVER_PID")
hub_end=$(cpu_ns "$HUB_PID")
# The stats line of the end of the measurement.
want=$((start_stats + SECONDS_OF_PLAY / 10))
waited=0
until [ "$(grep -c "^stats" "$OUT/server.txt" || true)" -ge "$want" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 150 ] || break
done
kill -TERM "$SERVER_PID"
wait "$SERVER_PID" || true
for pid in $(cat "$OUT/bots"); do kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done

echo "pelmira-server, 8 players (7 bots), $SECONDS_OF_PLAY s of play on 127.0.0.1"
awk -v c="$((end_cpu - start_cpu))" -v s="$SECONDS_OF_PLAY" \
    'BEGIN { printf "server CPU: %.2f %% of one core (%.1f ms per second of play)\n", 100 * c / 1e9 / s, c / 1e6 / s }'
# The stats line covers the whole game; its time is the stats period times
# the lines printed.
grep "^stats" "$OUT/server.txt" | sed -n "${want}p" | tr ';' '\n' | awk -v lines="$want" '
    { for (i = 1; i <= NF; i++) { split($i, kv, "="); v[kv[1]] = kv[2] } ; p = $0; sub(/^stats /, "", p); split(p, w, " ");
      secs = lines * 10;
      out = v["out"]; inn = v["in"]; rs = v["resends"];
      bytes = (out + rs) * (704 + 28) + inn * (8 + 28);
      printf "client %s: %.0f bytes/s sent to it (%d states + %d resends, %d acknowledgements in %d s)\n", w[1], bytes / secs, out, rs, inn, secs }'
for i in 1 2 3 4 5 6 7; do
    grep '"kind":"end"' "$OUT/bot$i.txt" | sed 's/.*"rounds":\([0-9]*\).*"played_ms":\([0-9]*\).*"max_gap_ms":\([0-9]*\).*/\1 \2 \3/' |
        awk -v b="$i" '{ printf "bot %d: %.1f rounds/s over %.1f s, longest wait %d ms\n", b, 1000 * $1 / $2, $2 / 1000, $3 }'
done

wait "$HUB_PID" || true
awk -v c="$((hub_end - hub_start))" -v s="$SECONDS_OF_PLAY" \
    'BEGIN { printf "relay hub CPU: %.2f %% of one core (%.1f ms per second), the same datagrams over plain UDP, over the same seconds\n", 100 * c / 1e9 / s, c / 1e6 / s }'
sed -n 's/^answers \(.*\)/relay answers: \1/p' "$OUT/hub.txt"
awk -v a="$((end_cpu - start_cpu))" -v b="$((hub_end - hub_start))" \
    'BEGIN { if (b > 0) printf "server CPU / relay CPU: %.2f (goal: at most 1.5)\n", a / b; else print "server CPU / relay CPU: relay used no measurable CPU" }'
