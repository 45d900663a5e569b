#!/usr/bin/env bash
# Every program's command line as a person meets it: --help prints a usage
# on standard output and ends with 0, --version prints "NAME VERSION" and
# ends with 0, an unknown option says so on standard error and ends with 2.
# Run without a display, from an empty directory, with HOME in an empty
# folder: none of the three may start anything or make any file. The game
# started without a display ends with 1 and says how to run it.
# command_lines_test.sh VERSION PROGRAM...
set -uo pipefail

version=$1
shift
work=$(mktemp -d /tmp/plm-command-lines-XXXXXX)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}

# run PROGRAM ARG...: the exit code into $code, the outputs into out and err.
# Fails when the run made a file.
run() {
    mkdir -p "$work/cwd" "$work/home"
    (cd "$work/cwd" && env -u DISPLAY -u XDG_DATA_HOME HOME="$work/home" timeout 20 "$@" \
        >"$work/out" 2>"$work/err" </dev/null)
    code=$?
    local made
    made=$(cd "$work" && find cwd home -mindepth 1 | head -n 5)
    [ -z "$made" ] && return
    fail "$(basename "$1") $2 made files: $made"
    rm -rf "$work/cwd" "$work/home"
}

for program in "$@"; do
    name=$(basename "$program")
    program=$(realpath "$program")

    run "$program" --help
    [ "$code" = 0 ] || fail "$name --help ended with $code: $(head -c 300 "$work/err")"
    head -n 1 "$work/out" | grep -q "^Usage:" || fail "$name --help printed: $(head -n 2 "$work/out")"
    grep -q "$name" "$work/out" || fail "$name --help does not name the program"
    grep -q -- "--version" "$work/out" || fail "$name --help does not list --version"
    [ -s "$work/err" ] && fail "$name --help wrote to standard error: $(head -c 300 "$work/err")"

    run "$program" --version
    [ "$code" = 0 ] || fail "$name --version ended with $code"
    [ "$(cat "$work/out")" = "$name $version" ] ||
        fail "$name --version printed '$(head -c 200 "$work/out")', expected '$name $version'"
    [ -s "$work/err" ] && fail "$name --version wrote to standard error: $(head -c 300 "$work/err")"

    run "$program" --no-such-option
    [ "$code" = 2 ] || fail "$name --no-such-option ended with $code, expected 2"
    grep -q -- "--no-such-option" "$work/err" || fail "$name does not name the bad option: $(head -c 300 "$work/err")"
    grep -q -- "$name --help" "$work/err" || fail "$name does not point at --help: $(head -c 300 "$work/err")"
    [ -s "$work/out" ] && fail "$name --no-such-option wrote to standard output: $(head -c 300 "$work/out")"

    if [ "$name" = pelmira ]; then
        mkdir -p "$work/cwd" "$work/home"
        (cd "$work/cwd" && env -u DISPLAY HOME="$work/home" XDG_DATA_HOME="$work/home" timeout 20 "$program" \
            >"$work/out" 2>"$work/err" </dev/null)
        code=$?
        [ "$code" = 1 ] || fail "pelmira without a display ended with $code, expected 1"
        grep -q "DISPLAY is not set.*xvfb-run pelmira" "$work/err" ||
            fail "pelmira without a display does not say how to run it: $(head -c 300 "$work/err")"
        rm -rf "$work/cwd" "$work/home"
    fi
done

[ "$failures" = 0 ] || exit 1
echo "command lines of $# programs as expected"
