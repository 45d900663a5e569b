#!/usr/bin/env bash
# cmake --install into a temporary prefix: every file in its place and no
# other, the programs runnable from there, the datafiles and manual pages as
# built, icons of their sizes, and the desktop entry, unit and options file
# naming the installed paths. Then the same install under DESTDIR for /usr,
# where the options file goes to /etc.
# install_test.sh SOURCE_DIR BUILD_DIR PREFIX VERSION
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"

source_dir=$1
build_dir=$2
prefix=$3
version=$4
work=$(mktemp -d /tmp/plm-install-test-XXXXXX)
trap 'rm -rf "$work"' EXIT

rm -rf "$prefix"
cmake --install "$build_dir" --prefix "$prefix" >"$work/install.log" 2>&1 ||
    fail "cmake --install failed: $(tail -n 20 "$work/install.log")"

# Every file in its place, and nothing else.
expected_layout >"$work/expected"
(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$work/found"
same_lists "files under $prefix" "$work/expected" "$work/found"

while read -r file; do
    mode=$(stat -c %a "$prefix/$file")
    case $file in
        games/*) want=755 ;;
        *) want=644 ;;
    esac
    [ "$mode" = "$want" ] || fail "$file has mode $mode, expected $want"
done <"$work/expected"

# Every program runs from the prefix: --help, --version, a bad option.
bash "$source_dir/tests/shell/command_lines_test.sh" "$version" "$prefix"/games/* >"$work/command_lines" 2>&1 ||
    fail "installed programs: $(cat "$work/command_lines")"

for datafile in PLMdata.dat PLMglobl.dat tile_catalogue.txt; do
    cmp -s "$build_dir/run/$datafile" "$prefix/share/games/pelmira/$datafile" ||
        fail "installed $datafile differs from the built one"
done
for map in ${PLM_SHIPPED_MAPS:-}; do
    cmp -s "$build_dir/run/$map.map" "$prefix/share/games/pelmira/maps/$map.map" ||
        fail "installed $map.map differs from the built one"
done

# The installed map tool finds the installed tile set by itself and draws
# the installed maps as the built one does.
if [ "${PLM_HAS_MAP_TOOL:-0}" = 1 ]; then
    for map in ${PLM_SHIPPED_MAPS:-}; do
        installed_map="$prefix/share/games/pelmira/maps/$map.map"
        (cd "$work" && env -u DISPLAY "$prefix/games/pelmira-map" render "$installed_map" installed.png &&
            "$build_dir/run/pelmira-map" render "$build_dir/run/$map.map" built.png) >"$work/map.log" 2>&1 ||
            fail "pelmira-map render of $map.map: $(cat "$work/map.log")"
        cmp -s "$work/installed.png" "$work/built.png" || fail "the installed pelmira-map draws $map.map otherwise"
        out=$("$prefix/games/pelmira-map" check "$installed_map" 2>&1) || fail "pelmira-map check $map.map: $out"
    done
fi

for page in "$prefix"/share/man/man6/*.6.gz; do
    name=$(basename "$page" .gz)
    gzip -dc "$page" | cmp -s - "$build_dir/dist/man/$name" || fail "$page is not the made $name compressed"
done

for size in 16 22 24 32 48 64 128 256; do
    icon="$prefix/share/icons/hicolor/${size}x${size}/apps/pelmira.png"
    [ "$(png_size "$icon")" = "$size $size" ] || fail "$icon is not a ${size} x ${size} PNG: '$(png_size "$icon")'"
done

# The files that name installed paths name this prefix's.
desktop="$prefix/share/applications/pelmira.desktop"
[ "$(key_of "$desktop" Exec)" = "$prefix/games/pelmira" ] || fail "desktop entry Exec is '$(key_of "$desktop" Exec)'"
[ "$(key_of "$desktop" TryExec)" = "$prefix/games/pelmira" ] || fail "desktop entry TryExec is wrong"
[ "$(key_of "$desktop" Icon)" = pelmira ] || fail "desktop entry Icon is '$(key_of "$desktop" Icon)'"

unit="$prefix/lib/systemd/system/pelmira-server.service"
[ "$(key_of "$unit" EnvironmentFile)" = "$prefix/etc/default/pelmira-server" ] ||
    fail "unit EnvironmentFile is '$(key_of "$unit" EnvironmentFile)'"
command=$(unit_command "$unit") || fail "the unit's command line cannot be formed"
[ "$(head -n 1 <<<"$command")" = "$prefix/games/pelmira-server" ] || fail "unit ExecStart runs '$(head -n 1 <<<"$command")'"
[ "$(tail -n +2 <<<"$command" | tr '\n' ' ')" = "--players 4 " ] ||
    fail "the options file gives '$(tail -n +2 <<<"$command" | tr '\n' ' ')'"
grep -qF "$prefix/share/doc/pelmira/examples/netlib.cfg" "$prefix/etc/default/pelmira-server" ||
    fail "the options file does not name the installed example configuration"

# A system install, as the package makes it: settings under /etc.
stage="$work/stage"
DESTDIR="$stage" cmake --install "$build_dir" --prefix /usr >"$work/stage.log" 2>&1 ||
    fail "cmake --install under DESTDIR failed: $(tail -n 20 "$work/stage.log")"
expected_layout | sed -e 's|^etc/|/etc/|' -e 's|^\([^/]\)|/usr/\1|' >"$work/expected-usr"
(cd "$stage" && find . \( -type f -o -type l \) | sed 's|^\.||' | LC_ALL=C sort) >"$work/found-usr"
LC_ALL=C sort -o "$work/expected-usr" "$work/expected-usr"
same_lists "files of a /usr install" "$work/expected-usr" "$work/found-usr"
unit="$stage/usr/lib/systemd/system/pelmira-server.service"
[ "$(key_of "$unit" ExecStart)" = '/usr/games/pelmira-server $PELMIRA_SERVER_OPTIONS' ] ||
    fail "a /usr install's unit runs '$(key_of "$unit" ExecStart)'"
[ "$(key_of "$unit" EnvironmentFile)" = /etc/default/pelmira-server ] ||
    fail "a /usr install's unit reads '$(key_of "$unit" EnvironmentFile)'"
[ "$(key_of "$stage/usr/share/applications/pelmira.desktop" Exec)" = /usr/games/pelmira ] ||
    fail "a /usr install's desktop entry runs the wrong program"

echo "installed into $prefix: $(wc -l <"$work/expected") files, each in its place"
