#!/usr/bin/env bash
# The logger box's service unit as `cmake --install` puts it, rated by systemd's own security
# review without a running systemd: the overall exposure must be 2.0 or less.
#
#   bash unit-exposure.sh UNIT-FILE
set -euo pipefail
unit=$1
if ! command -v systemd-analyze >/dev/null; then
  echo "systemd-analyze is missing: it comes with Debian's systemd package" >&2
  exit 1
fi
# --threshold counts tenths: 20 is an exposure of 2.0.
status=0
timeout 60 systemd-analyze security --offline=true --threshold=20 --no-pager "$unit" || status=$?
if ((status != 0)); then
  echo "$unit: exposure above 2.0, or systemd-analyze failed (status $status)" >&2
fi
exit "$status"
