#!/usr/bin/env bash
# The package installed on this machine with dpkg -i: every program answers
# --help and --version from /usr/games, the server hosts a short game with the installed bot and stops
# cleanly on SIGTERM; dpkg -r then removes every file but the configuration
# file, which dpkg keeps until the purge (dpkg -P) removes it too.
# Needs root, as CI has; skips otherwise, or when pelmira is installed here
# already (that install is left alone).
# deb_install_test.sh DEB_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
need_tool dpkg dpkg

debs=("$1"/pelmira_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $1 (the package test makes it)"
deb=${debs[0]}
version=$2

# One such test at a time on this machine, whichever tree it runs from.
exec 9>/tmp/plm-deb-install-test.lock
flock -w 600 9 || fail "another package install test held its lock for 10 minutes"
if dpkg-query -W -f='${Status}' pelmira 2>/dev/null | grep -q "ok installed"; then
    skip "pelmira is installed on this machine already; this test would remove it"
fi

work=$(mktemp -d /tmp/plm-deb-install-XXXXXX)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
    if dpkg-query -W -f='${Status}' pelmira 2>/dev/null | grep -q installed; then
        dpkg -P pelmira >/dev/null 2>&1 || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# dpkg_waiting ARGS: dpkg, tried again for up to 5 minutes while another
# package tool holds dpkg's lock.
dpkg_waiting() {
    local tries
    for ((tries = 0; tries < 150; tries++)); do
        if dpkg "$@" >"$work/dpkg.log" 2>&1; then
            return 0
        fi
        grep -qi "lock" "$work/dpkg.log" || return 1
        sleep 2
    done
    return 1
}

dpkg_waiting -i "$deb" || fail "dpkg -i failed: $(cat "$work/dpkg.log")"
dpkg-query -W -f='${Status}' pelmira | grep -q "install ok installed" || fail "pelmira is not installed after dpkg -i"
dpkg -L pelmira >"$work/owned"

bash "$(dirname "$0")/../shell/command_lines_test.sh" "$version" $(grep '^/usr/games/' "$work/owned") \
    >"$work/command_lines" 2>&1 || fail "installed programs: $(cat "$work/command_lines")"
for program in /usr/games/pelmira /usr/games/pelmira-server /usr/games/pelmira-bot; do
    if ldd "$program" | grep -q "not found"; then
        fail "$program lacks libraries: $(ldd "$program" | grep "not found")"
    fi
done
man -w pelmira-server >/dev/null 2>&1 || fail "man does not find the installed page pelmira-server(6)"

# A short game: the installed server and one installed bot on 127.0.0.1.
/usr/games/pelmira-server --players 1 >"$work/server" 2>&1 &
server_pid=$!
pids+=("$server_pid")
wait_for_text "$work/server" "listening on :24785" 10 || fail "the server did not listen: $(cat "$work/server")"
bot_rc=0
timeout 30 /usr/games/pelmira-bot 127.0.0.1 --walk line --seconds 4 >"$work/bot" 2>&1 || bot_rc=$?
[ "$bot_rc" -eq 0 ] || fail "the bot ended with $bot_rc: $(tail -n 5 "$work/bot")"
grep -q "^player 2 joined from 127.0.0.1:" "$work/server" || fail "the server printed: $(cat "$work/server")"
grep -qx "game started with 1 seat" "$work/server" && grep -qx "the 1 seat taken" "$work/server" || fail "the server printed: $(cat "$work/server")"
stop_with_sigterm "$server_pid" "the installed pelmira-server"
pids=()
grep -qx "stopping: signal during the game" "$work/server" || fail "the server printed: $(cat "$work/server")"

# Removal: every file goes; dpkg keeps the configuration file until purged.
conffile=/etc/default/pelmira-server
dpkg_waiting -r pelmira || fail "dpkg -r failed: $(cat "$work/dpkg.log")"
left=()
while read -r path; do
    [ "$path" = "$conffile" ] && continue
    if [ -f "$path" ] || [ -L "$path" ]; then
        left+=("$path")
    fi
done <"$work/owned"
[ "${#left[@]}" -eq 0 ] || fail "dpkg -r left: ${left[*]}"
for dir in /usr/share/games/pelmira /usr/share/doc/pelmira; do
    [ ! -e "$dir" ] || fail "dpkg -r left $dir"
done
[ -f "$conffile" ] || fail "dpkg -r removed the configuration file, which dpkg keeps until a purge"
dpkg_waiting -P pelmira || fail "dpkg -P failed: $(cat "$work/dpkg.log")"
[ ! -e "$conffile" ] || fail "dpkg -P left $conffile"
if dpkg-query -W -f='${Status}' pelmira 2>/dev/null | grep -q installed; then
    fail "dpkg still lists pelmira after the purge"
fi
echo "installed $(basename "$deb") with dpkg -i, served a game from /usr/games, removed it without a trace"
