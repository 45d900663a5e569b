# Shared by the install and package tests (sourced): the files every install
# must hold, the server's command line as its unit gives it, and checks that
# end the test with a clear message. Exit code 77 marks a skipped test.

SKIP_CODE=77

skip() {
    echo "SKIPPED: $*"
    exit "$SKIP_CODE"
}

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# need_tool COMMAND PACKAGE: skips the test when COMMAND is missing.
need_tool() {
    command -v "$1" >/dev/null 2>&1 || skip "$1 is not installed (Debian package $2)"
}

# Every file of an install, relative to its prefix, sorted; the settings
# file under etc/. PLM_HAS_MAP_TOOL=1 when the build has the map tool;
# PLM_SHIPPED_MAPS names the shipped maps (without ".map").
expected_layout() {
    local programs=(pelmira pelmira-server pelmira-bot) p s m
    [ "${PLM_HAS_MAP_TOOL:-0}" = 1 ] && programs+=(pelmira-map)
    {
        for p in "${programs[@]}"; do
            echo "games/$p"
            echo "share/man/man6/$p.6.gz"
        done
        echo share/games/pelmira/PLMdata.dat
        echo share/games/pelmira/PLMglobl.dat
        echo share/games/pelmira/tile_catalogue.txt
        for m in ${PLM_SHIPPED_MAPS:-}; do
            echo "share/games/pelmira/maps/$m.map"
        done
        echo share/applications/pelmira.desktop
        for s in 16 22 24 32 48 64 128 256; do
            echo "share/icons/hicolor/${s}x${s}/apps/pelmira.png"
        done
        echo share/doc/pelmira/README.md
        echo share/doc/pelmira/examples/netlib.cfg
        echo lib/systemd/system/pelmira-server.service
        echo etc/default/pelmira-server
    } | LC_ALL=C sort
}

# same_lists WHAT EXPECTED_FILE ACTUAL_FILE: fails with the difference.
same_lists() {
    local difference
    if ! difference=$(diff "$2" "$3"); then
        fail "$1 differ (< expected, > found):
$difference"
    fi
}

# key_of FILE KEY: the value of the first line KEY=value.
key_of() {
    sed -n "s/^$2=//p" "$1" | head -n 1
}

# unit_command UNIT: the unit's ExecStart as systemd runs it, one word per
# line: an unbraced $VAR is taken from the unit's EnvironmentFile and split
# at white space, as systemd does.
unit_command() {
    local unit=$1 exec_line env_file word name
    exec_line=$(key_of "$unit" ExecStart)
    env_file=$(key_of "$unit" EnvironmentFile)
    [ -n "$exec_line" ] || { echo "no ExecStart in $unit" >&2; return 1; }
    [ -f "$env_file" ] || { echo "EnvironmentFile '$env_file' of $unit does not exist" >&2; return 1; }
    (
        set -f  # words are split, never expanded as file names
        set -a
        # shellcheck disable=SC1090
        . "$env_file"
        set +a
        for word in $exec_line; do
            if [[ $word =~ ^\$([A-Za-z_][A-Za-z0-9_]*)$ ]]; then
                name=${BASH_REMATCH[1]}
                for part in ${!name}; do echo "$part"; done
            else
                echo "$word"
            fi
        done
    )
}

# wait_for_text FILE TEXT SECONDS: 0 once FILE holds TEXT, 1 after SECONDS.
wait_for_text() {
    local tenths
    for ((tenths = 0; tenths < $3 * 10; tenths++)); do
        grep -qF -- "$2" "$1" 2>/dev/null && return 0
        sleep 0.1
    done
    return 1
}

# stop_with_sigterm PID WHAT: sends SIGTERM, waits at most 10 s for the
# process to end and fails unless it ended with 0.
stop_with_sigterm() {
    local pid=$1 what=$2 tenths rc
    kill -TERM "$pid" 2>/dev/null || fail "$what ended before SIGTERM"
    for ((tenths = 0; tenths < 100; tenths++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill -KILL "$pid"
        fail "$what did not end within 10 s of SIGTERM"
    fi
    rc=0
    wait "$pid" || rc=$?
    [ "$rc" -eq 0 ] || fail "$what ended with $rc after SIGTERM, expected 0"
}

# png_size FILE: "W H" from the PNG's header, or nothing when FILE does not
# start with the PNG signature and an IHDR chunk.
png_size() {
    local bytes
    bytes=($(od -An -tu1 -N24 "$1"))
    [ "${#bytes[@]}" -eq 24 ] || return 0
    [ "${bytes[*]:0:8}" = "137 80 78 71 13 10 26 10" ] || return 0
    [ "${bytes[*]:12:4}" = "73 72 68 82" ] || return 0
    echo "$(( (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19] ))" \
         "$(( (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23] ))"
}
