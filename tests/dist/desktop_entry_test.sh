#!/usr/bin/env bash
# The installed desktop entry passes desktop-file-validate, and its icon
# name is found in the installed icon theme.
# desktop_entry_test.sh PREFIX
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"
need_tool desktop-file-validate desktop-file-utils

prefix=$1
desktop="$prefix/share/applications/pelmira.desktop"
[ -f "$desktop" ] || fail "$desktop is missing"
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate warns: $report"
icon=$(key_of "$desktop" Icon)
found=$(find "$prefix/share/icons/hicolor" -path "*/apps/$icon.png" | wc -l)
[ "$found" -gt 0 ] || fail "no icon named $icon in $prefix/share/icons/hicolor"
echo "desktop entry valid, icon $icon in $found sizes"
