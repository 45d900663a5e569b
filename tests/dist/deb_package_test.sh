#!/usr/bin/env bash
# cpack -G DEB: the package holds exactly the install's files under /usr
# (the options file under /etc, marked as a configuration file), needs no
# maintainer scripts, and depends on the Debian package of every library
# the programs link directly (Allegro and libc among them). Leaves the
# package in OUT_DIR for the install test.
# deb_package_test.sh BUILD_DIR OUT_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"
need_tool dpkg-deb dpkg
need_tool dpkg-shlibdeps dpkg-dev
need_tool file file
need_tool readelf binutils

build_dir=$1
out_dir=$2
work=$(mktemp -d /tmp/plm-deb-test-XXXXXX)
trap 'rm -rf "$work"' EXIT

rm -rf "$out_dir"
cpack -G DEB -B "$out_dir" --config "$build_dir/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -n 30 "$work/cpack.log")"
debs=("$out_dir"/pelmira_*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single pelmira_*.deb in $out_dir"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = pelmira ] || fail "package name is '$(dpkg-deb -f "$deb" Package)'"
[ "$(dpkg-deb -f "$deb" Version)" = "0~$3" ] || fail "package version is '$(dpkg-deb -f "$deb" Version)'"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "section is '$(dpkg-deb -f "$deb" Section)'"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] || fail "wrong architecture"

# The files: the install's, under /usr, settings under /etc.
expected_layout | sed -e 's|^etc/|/etc/|' -e 's|^\([^/]\)|/usr/\1|' | LC_ALL=C sort >"$work/expected"
dpkg-deb --fsys-tarfile "$deb" | tar -tvf - >"$work/listing"
awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' "$work/listing" | LC_ALL=C sort >"$work/found"
same_lists "files of the package" "$work/expected" "$work/found"
awk '$2 != "root/root" { print }' "$work/listing" >"$work/not_root"
[ ! -s "$work/not_root" ] || fail "files not owned by root: $(cat "$work/not_root")"

dpkg-deb -e "$deb" "$work/control"
[ "$(cat "$work/control/conffiles")" = /etc/default/pelmira-server ] ||
    fail "conffiles lists: $(cat "$work/control/conffiles" 2>/dev/null)"
for script in preinst postinst prerm postrm; do
    [ ! -e "$work/control/$script" ] || fail "the package has a $script script"
done

# Each library a program loads directly comes from a package in Depends.
depends=$(dpkg-deb -f "$deb" Depends)
dpkg-deb -x "$deb" "$work/root"
for program in "$work"/root/usr/games/*; do
    for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(ldd "$program" | awk -v so="$soname" '$1 == so { print $3 }')
        [ -n "$path" ] && [ -e "$path" ] || fail "$(basename "$program") needs $soname, which is not found"
        owner=
        for candidate in "$path" "$(realpath "$path")" "${path#/usr}" "/usr${path}"; do
            owner=$(dpkg -S "$candidate" 2>/dev/null | head -n 1 | cut -d: -f1) && [ -n "$owner" ] && break
        done
        [ -n "$owner" ] || fail "no Debian package owns $path ($soname)"
        [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
            fail "$(basename "$program") needs $soname from $owner, which Depends lacks: $depends"
    done
done
for package in liballegro4.4 libc6; do
    [[ ", $depends" == *", $package "* ]] || fail "Depends lacks $package: $depends"
done

unit=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/lib/systemd/system/pelmira-server.service)
grep -qx 'ExecStart=/usr/games/pelmira-server $PELMIRA_SERVER_OPTIONS' <<<"$unit" || fail "the unit runs: $(grep ExecStart <<<"$unit")"
grep -qx 'EnvironmentFile=/etc/default/pelmira-server' <<<"$unit" || fail "the unit reads: $(grep EnvironmentFile <<<"$unit")"

echo "$(basename "$deb"): $(wc -l <"$work/expected") files; Depends: $depends"
