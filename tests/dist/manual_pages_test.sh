#!/usr/bin/env bash
# Every manual page, as the build makes it, formats without a warning from
# man or groff, names the program of its file and the build's version in its
# title and has a NAME line that whatis can read.
# manual_pages_test.sh MADE_PAGES_DIR VERSION
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"
need_tool man man-db
need_tool groff groff-base
need_tool lexgrog man-db

pages=("$1"/*.6)
[ -f "${pages[0]}" ] || fail "no manual pages in $1"
for page in "${pages[@]}"; do
    name=$(basename "$page" .6)
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null) ||
        fail "man -l $page failed: $warnings"
    [ -z "$warnings" ] || fail "man -l $page warns: $warnings"
    title=$(sed -n 's/^\.TH \([^ ]*\) 6 .*/\1/p' "$page" | sed 's/\\-/-/g')
    [ "$title" = "${name^^}" ] || fail "$page is titled '$title', expected ${name^^} in section 6"
    grep -q "^\.TH [^ ]* 6 \"\" \"Pelmira $2\" " "$page" || fail "$page does not say version $2: $(head -n 1 "$page")"
    whatis_line=$(lexgrog "$page" 2>&1) || fail "lexgrog cannot read the NAME line of $page: $whatis_line"
    [[ $whatis_line == *"\"$name - "* ]] || fail "the NAME line of $page reads: $whatis_line"
done
echo "${#pages[@]} manual pages format without warnings"
