#!/usr/bin/env bash
# A survey without a boat: the simulator plays an echo sounder and a GPS on two
# pseudo-terminals, and Pelmlog logs them to a demo log, sending its datagrams to this machine
# only. With a display: the Pelmlog window with Vetra beside it. Without: the headless logger
# in this terminal. Ctrl+C, closing the window, or a kill of this script stops everything the
# demo started. One demo at a time: a second one, while one runs, leaves its log alone and ends.
#
#   bash scripts/demo.sh [BUILD-DIR]     (default build/programs, the first command's build)
#
# PELMLOG_DEMO_DGRAM_PORT changes the datagram port (default 1600, Vetra's).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/programs}
for program in sim/pelmlog-sim src/cli/pelmlog-headless; do
  if [[ ! -x $build/$program ]]; then
    echo "demo: $build/$program is missing; build first (bash scripts/run-pelmlog.sh)" >&2
    exit 1
  fi
done
port=${PELMLOG_DEMO_DGRAM_PORT:-1600}
data=${XDG_DATA_HOME:-$HOME/.local/share}/pelmlog
log=$data/demo.dlo
mkdir -p "$data"
# The lock is held while anything the demo started lives (they inherit it), so a demo whose
# script was killed hard still keeps its log from the next one.
exec {lock}>"$data/demo.lock"
if ! flock -n "$lock"; then
  echo "demo: another demo is running and logging to $log; stop it first (Ctrl+C in its terminal)" >&2
  exit 1
fi
rm -f "$log"
links=$(mktemp -d "${TMPDIR:-/tmp}/pelmlog-demo.XXXXXX")

started=()
finish() {
  trap - EXIT INT TERM
  if ((${#started[@]})); then
    kill "${started[@]}" 2>/dev/null || true
    wait "${started[@]}" 2>/dev/null || true
  fi
  rm -rf "$links"
  echo "demo: the log is $log; export it with: $build/src/cli/pelmlog-headless export $log OUT.s2k"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

"$build/sim/pelmlog-sim" --echo-link "$links/echo" --gps-link "$links/gps" --gps-format GGA \
  --seed 1 >"$links/sim.txt" &
started+=($!)
# The simulator makes the links before it writes its two start-up lines: once both lines are
# there, the links are too and sim.txt is whole.
for _ in $(seq 100); do
  [[ -f $links/sim.txt ]] && (($(wc -l <"$links/sim.txt") >= 2)) && break
  sleep 0.1
done
cat "$links/sim.txt"

options=(--port "1=$links/echo" --echo-port 1 --port "2=$links/gps" --gps-port 2
  --gps-format GGA --dgram-address 127.0.0.1 --dgram-port "$port" --log "$log")
if [[ -n ${DISPLAY:-} || -n ${WAYLAND_DISPLAY:-} ]] && [[ -x $build/src/app/pelmlog ]]; then
  if [[ -x $build/receiver/vetra ]]; then
    "$build/receiver/vetra" --port "$port" &
    started+=($!)
  fi
  "$build/src/app/pelmlog" "${options[@]}" &
else
  echo "demo: no display; the logger runs in this terminal. Ctrl+C stops it."
  "$build/src/cli/pelmlog-headless" "${options[@]}" &
fi
# Waited for in the background: bash runs a trap only once a foreground command has ended, but
# interrupts a wait at once.
started+=($!)
wait $!
