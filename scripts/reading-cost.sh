#!/usr/bin/env bash
# Instructions per whole reading, counted by callgrind inside the document's entries: a GGA
# line through OnGpsLine and a native sounding through OnDepthString. Each is run with N and
# with 2N lines and the difference divided by N, so set-up and first-call costs cancel.
# Usage: scripts/reading-cost.sh [BUILD_DIR] [N] [RUNS] [off]
#   off: datagram output turned off; otherwise datagrams go to a listener on 127.0.0.1.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
n=${2:-2000}
runs=${3:-3}
datagrams=()
[ "${4:-}" = off ] && datagrams=(--datagrams off)
binary="$build/bench/reading_cost"
[ -x "$binary" ] || { echo "build $binary first (--target reading_cost)" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Instructions executed inside the entry, over the whole run of LINES lines.
count() {
  local entry=$1 kind=$2 lines=$3
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect="$entry" \
    "$binary" --count "$kind" "$lines" "${datagrams[@]}" >/dev/null 2>&1
  awk '/^summary:/ { print $2 }' "$out/cg"
}

for run in $(seq "$runs"); do
  for reading in "gps pelm::CPelmDoc::OnGpsLine*" "sounding pelm::CPelmDoc::OnDepthString*"; do
    read -r kind entry <<<"$reading"
    once=$(count "$entry" "$kind" "$n")
    twice=$(count "$entry" "$kind" $((2 * n)))
    echo "run $run $kind: $(( (twice - once) / n )) instructions a line" \
      "($once for $n lines, $twice for $((2 * n)))"
  done
done
