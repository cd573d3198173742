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
  kill "$socat_pid" "${receiver_pid:-}" 2>/dev/null || true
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

# The real program on the same pair: a sounder line written into the pseudo-terminal at the far
# end reaches pelmlog-headless.exe on COM5 and leaves it as the sounding datagram on loopback.
udp_port=$((20000 + RANDOM % 20000))
socat -u "UDP-RECV:$udp_port,bind=127.0.0.1" "OPEN:$scratch/datagrams,creat,append" &
receiver_pid=$!
wine build/mingw/src/cli/pelmlog-headless.exe --echo-port 5 --sounder-format 0 \
  --dgram-address 127.0.0.1 --dgram-port "$udp_port" --ticks 150 >"$scratch/headless.txt" 2>&1 &
headless_pid=$!
expected="3 12.34   0   0  0.00  2.5 85 24 0"
for _ in $(seq 60); do
  printf '3 12.34 2.5 0.0 0.0 0.0 85 24\r\n' >"$scratch/instrument"
  sleep 0.25
  grep -qF "$expected" "$scratch/datagrams" 2>/dev/null && break
done
wait "$headless_pid" || { cat "$scratch/headless.txt"; exit 1; }
kill "$receiver_pid" 2>/dev/null || true
if ! grep -qF "$expected" "$scratch/datagrams"; then
  echo "pelmlog-headless.exe sent no sounding datagram for the line on COM5"
  tail -c 400 "$scratch/headless.txt"
  exit 1
fi
echo "pelmlog-headless.exe on COM5 sent the sounding datagram: $expected"

# Ctrl+C (Wine passes SIGINT on as the console's Ctrl+C) ends the logger cleanly, log closed.
wine build/mingw/src/cli/pelmlog-headless.exe --log "$scratch/stop.dlo" >"$scratch/stop.txt" 2>&1 &
headless_pid=$!
for _ in $(seq 100); do
  [ -e "$scratch/stop.dlo" ] && break
  sleep 0.1
done
sleep 1
kill -INT "$headless_pid"
for _ in $(seq 100); do
  kill -0 "$headless_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$headless_pid" 2>/dev/null; then
  echo "pelmlog-headless.exe did not end on Ctrl+C"
  kill -KILL "$headless_pid"
  exit 1
fi
wait "$headless_pid" || { echo "pelmlog-headless.exe ended on Ctrl+C with exit code $?"; exit 1; }
echo "pelmlog-headless.exe ended on Ctrl+C with exit code 0"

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
