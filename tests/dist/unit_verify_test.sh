#!/usr/bin/env bash
# The installed unit of pelmira-server passes systemd-analyze verify, with
# its Documentation= page looked up among the installed manual pages.
# unit_verify_test.sh PREFIX
set -euo pipefail
. "$(dirname "$0")/dist_checks.sh"
need_tool systemd-analyze systemd
need_tool man man-db

prefix=$1
unit="$prefix/lib/systemd/system/pelmira-server.service"
[ -f "$unit" ] || fail "$unit is missing"
report=$(MANPATH="$prefix/share/man" systemd-analyze verify "$unit" 2>&1) || fail "systemd-analyze verify: $report"
[ -z "$report" ] || fail "systemd-analyze verify warns: $report"
echo "systemd-analyze verify passes $unit"
