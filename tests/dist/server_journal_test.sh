#!/usr/bin/env bash
# The installed server logs to the journal as its unit makes it: started
# with the unit's command line, its output a journal stream under the unit's
# SyslogIdentifier (what StandardOutput=journal gives), three installed bots
# playing. Every event line and a stats line must reach the journal as an
# entry of its own while the server runs, and SIGTERM must end it with 0.
# The journal daemon runs in a private mount namespace on empty tmpfs
# folders, so the machine's own journal, if any, is not touched.
# server_journal_test.sh PREFIX
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"
[ "$(id -u)" -eq 0 ] || skip "a private journal daemon needs root (mount namespace)"
need_tool unshare util-linux
need_tool systemd-cat systemd
need_tool journalctl systemd
journald=/lib/systemd/systemd-journald
[ -x "$journald" ] || skip "$journald is not installed (Debian package systemd)"

prefix=$1
if [ "${PLM_PRIVATE_MOUNTS:-}" != 1 ]; then
    exec unshare --mount --propagation private env PLM_PRIVATE_MOUNTS=1 bash "$0" "$@"
fi

work=$(mktemp -d /tmp/plm-journal-test-XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT

# A journal of this test's own: /run on tmpfs (its sockets and the volatile
# journal), a configuration that keeps to that and reads no kernel messages.
mount -t tmpfs tmpfs /run
mkdir -p /run/systemd/journal /run/log
cat >"$work/journald.conf" <<'CONF'
[Journal]
Storage=volatile
ReadKMsg=no
ForwardToSyslog=no
ForwardToKMsg=no
ForwardToConsole=no
ForwardToWall=no
CONF
mount --bind "$work/journald.conf" /etc/systemd/journald.conf
"$journald" >"$work/journald.log" 2>&1 &
pids+=($!)
for ((tenths = 0; tenths < 100; tenths++)); do
    [ -S /run/systemd/journal/stdout ] && break
    sleep 0.1
done
[ -S /run/systemd/journal/stdout ] || fail "the journal daemon did not start: $(cat "$work/journald.log")"

unit="$prefix/lib/systemd/system/pelmira-server.service"
identifier=$(key_of "$unit" SyslogIdentifier)
[ -n "$identifier" ] || fail "the unit sets no SyslogIdentifier"
mapfile -t command < <(unit_command "$unit")
[ "${#command[@]}" -gt 0 ] || fail "the unit's command line cannot be formed"
[ "${command[*]:1}" = "--players 4" ] || fail "the options file gives '${command[*]:1}'; this test brings 3 bots"

journal() { journalctl --no-pager -t "$identifier" -o cat 2>/dev/null; }
# journal_has LINE SECONDS: 0 once LINE is an entry of the journal.
journal_has() {
    local tenths
    for ((tenths = 0; tenths < $2 * 10; tenths++)); do
        journal | grep -q -- "$1" && return 0
        sleep 0.1
    done
    return 1
}

systemd-cat -t "$identifier" "${command[@]}" &
server_pid=$!
pids+=("$server_pid")
journal_has "^listening on :24785$" 10 || fail "no listening line in the journal: $(journal)"
for walk in square line still; do
    "$prefix/games/pelmira-bot" 127.0.0.1 --walk "$walk" --seconds 20 >"$work/bot-$walk" 2>&1 &
    pids+=($!)
done
journal_has "^game started with 4 seats$" 20 || fail "no start line in the journal: $(journal)"
# The first stats line comes 10 s after the start; the bots play on.
journal_has "^stats p2 in=" 20 || fail "no stats line in the journal: $(journal)"
kill -0 "$server_pid" 2>/dev/null || fail "the server ended early: $(journal)"
stop_with_sigterm "$server_pid" "the server under the journal"
journal_has "^stopping: signal during the game$" 5 || fail "no stopping line in the journal: $(journal)"

journal >"$work/entries"
for player in 2 3 4; do
    grep -q "^player $player joined from 127.0.0.1:[0-9]*$" "$work/entries" ||
        fail "player $player's join is not an entry of its own: $(cat "$work/entries")"
done
echo "the journal holds the server's lines, one entry each:"
cat "$work/entries"
