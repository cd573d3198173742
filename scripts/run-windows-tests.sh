#!/usr/bin/env bash
# The Windows build: cross-builds the core, the Windows layer, pelmlog-headless.exe and their
# tests with mingw-w64 (warnings as errors), and runs the tests under Wine. The serial tests get
# a null-modem pair: two linked pseudo-terminals (socat) behind the Wine ports COM5 and COM6.
# Then pelmlog-headless.exe must export a logged survey to the same bytes as the Linux build,
# in every format. Needs what scripts/install-deps.sh installs; run-tests.sh runs it last.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)

cmake --preset mingw >/dev/null
cmake --build --preset mingw -j"$jobs"

# A Wine of the build's own, made once; no prompts for add-ons the tests never use.
export WINEPREFIX="$PWD/build/mingw/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  wineboot --init >/dev/null 2>&1
fi

scratch=$(mktemp -d)
socat "pty,raw,echo=0,link=$scratch/logger" "pty,raw,echo=0,link=$scratch/instrument" &
socat_pid=$!
cleanup() {
  kill "$socat_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
for _ in $(seq 50); do
  [ -e "$scratch/logger" ] && [ -e "$scratch/instrument" ] && break
  sleep 0.1
done
ln -sfn "$(readlink -f "$scratch/logger")" "$WINEPREFIX/dosdevices/com5"
ln -sfn "$(readlink -f "$scratch/instrument")" "$WINEPREFIX/dosdevices/com6"
PELMLOG_TEST_COM_PAIR=5,6 ctest --preset mingw

# The same log exported by both builds: byte for byte the same files.
linux_headless=build/ci/src/cli/pelmlog-headless
cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs" --target pelmlog-headless
log=tests/data/logs/simulated-survey.dlo
for format in s2k hex csv geojson gpx; do
  "$linux_headless" export "$log" "$scratch/linux.$format" >/dev/null
  wine build/mingw/src/cli/pelmlog-headless.exe export "$log" "$scratch/windows.$format" >/dev/null
  if ! cmp "$scratch/linux.$format" "$scratch/windows.$format"; then
    echo "pelmlog-headless.exe export to .$format differs from the Linux build"
    exit 1
  fi
done
echo "pelmlog-headless.exe exports $log to the same bytes as the Linux build (s2k, hex, csv, geojson, gpx)"
