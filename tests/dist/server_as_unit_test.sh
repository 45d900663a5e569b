#!/usr/bin/env bash
# The installed server started with the command line its unit gives it,
# options from the installed options file: it listens with its game open, and SIGTERM, which
# systemctl stop sends, ends it cleanly with exit code 0.
# server_as_unit_test.sh PREFIX
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"

prefix=$1
work=$(mktemp -d /tmp/plm-unit-run-XXXXXX)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

mapfile -t command < <(unit_command "$prefix/lib/systemd/system/pelmira-server.service")
[ "${#command[@]}" -gt 0 ] || fail "the unit's command line cannot be formed"
"${command[@]}" >"$work/out" 2>&1 &
server_pid=$!
wait_for_text "$work/out" "listening on :24785" 10 ||
    fail "'${command[*]}' did not listen within 10 s: $(cat "$work/out")"
stop_with_sigterm "$server_pid" "${command[*]}"
server_pid=
grep -qx "stopping: signal during the game" "$work/out" || fail "the server printed: $(cat "$work/out")"
echo "'${command[*]}' listened and stopped cleanly on SIGTERM"
