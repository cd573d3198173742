#!/usr/bin/env bash
# Installs what is missing, checks the layout of every C++ file, builds with warnings as errors,
# and runs every test: once normally, then checks the Debian package of that build and has GDAL
# read its survey exports, then once under AddressSanitizer and UndefinedBehaviorSanitizer; then
# runs the threaded tests under ThreadSanitizer, proves the core builds and passes its tests with
# Qt absent, runs each fuzz target for a bounded time, and last cross-builds for Windows and runs
# those tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh test
jobs=$(nproc)

# Every tracked C++ file as .clang-format lays it out.
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"
# The installed service unit's score from systemd's security review (ServiceUnit.* above fails
# over 2.0).
grep -h 'Overall exposure level' build/ci/Testing/Temporary/LastTest.log

# The Debian package of that build: lintian, installed with apt, its programs run from /usr/bin,
# its desktop and AppStream entries validated, removed again.
bash scripts/check-package.sh build/ci

# The survey exports as GIS programs read them: GDAL's ogrinfo on every format, geographic, UTM
# and a named grid, each in its coordinate system (about 20 s).
bash scripts/check-gis-exports.sh build/ci/src/cli/pelmlog-headless build/ci/sim/pelmlog-sim

cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan -j"$jobs"
# The ten million numbers written as the C library writes them are checked once, above: they
# test arithmetic, not memory, and would take a sanitized build many minutes.
long_differential='^NumberText\.TenMillionRandomValuesAsTheLibraryWritesThem$'
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan-ubsan -j"$jobs" \
  -E "$long_differential"

# Data races: only the tests that run threads (the reader threads, reconnects, the settings
# file's ports, the socket and log under a running reader, the hint queue, the headless logger
# as a process, the window's panes, plan, status panel and export while the readers run) are
# built and run under ThreadSanitizer, which stops at the first race. Qt is not built with it:
# tests/tsan.supp leaves what Qt's own libraries do unchecked, and nothing else.
tsan_tests='^(PtyPort|SleepingPtyPort|CommsOpen|Readers|ReaderThreads|PortLines|SettingsFilePorts|HintQueue|HeadlessProcess)\.'
tsan_tests+='|^GpsBacklog\.AStallDropsOnlyWhatQueuedUpMeanwhile$'
tsan_tests+='|^Datagram\.ReplacingTheSocketWaitsForASendUnderWay$'
tsan_tests+='|^LogDoc\.EveryLineIsLoggedWhileALongExportRuns$'
tsan_tests+='|^(app_tests|live_window_tests)$'
cmake --preset tsan -DPELMLOG_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset tsan -j"$jobs" --target core_tests headless_process_tests app_tests \
  live_window_tests
TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" ctest --preset tsan -j"$jobs" \
  -R "$tsan_tests"

# The core must not need Qt: configure it with Qt hidden from CMake.
cmake --preset core-only -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DPELMLOG_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset core-only -j"$jobs"
ctest --preset core-only -j"$jobs" -E "$long_differential"

# Fuzz targets: a clang build of the core with libFuzzer, each target run for a bounded time
# from its seeds into a scratch corpus, so the tree stays as it is; as many at once as there are
# cores. A target that finds a fault shows the end of its log and fails the run.
cmake --preset fuzz >/dev/null
fuzz_targets=(
  settings_file_fuzz:settings
  depth_parsers_fuzz:depth_parsers
  depth_string_fuzz:depth_string
  position_fuzz:position
  log_export_fuzz:log_export
  waypoint_file_fuzz:waypoints
  line_plan_fuzz:lines
  vetra_datagram_fuzz:vetra_datagram
  vetra_tst_file_fuzz:vetra_tst
)
cmake --build --preset fuzz -j"$jobs" --target "${fuzz_targets[@]%%:*}"
fuzz_faults=$(mktemp -d)
fuzz_one() {
  local target=${1%%:*} seeds=${1#*:} corpus status=0
  corpus=$(mktemp -d)
  "build/fuzz/fuzz/$target" -max_total_time="${PELMLOG_FUZZ_SECONDS:-20}" -print_final_stats=1 \
    -artifact_prefix="$corpus/" "$corpus" "tests/data/$seeds" >"$corpus.log" 2>&1 || status=$?
  echo "$target: $(grep -E '^stat::(number_of_executed_units|new_units_added)' "$corpus.log" | tr '\n' ' ')"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$corpus.log"
    echo "$target found a fault"
    touch "$fuzz_faults/$target"
    return
  fi
  rm -rf "$corpus" "$corpus.log"
}
for entry in "${fuzz_targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  fuzz_one "$entry" &
done
wait
if [ -n "$(ls -A "$fuzz_faults")" ]; then
  echo "Fuzzing found faults in: $(ls "$fuzz_faults" | tr '\n' ' ')"
  exit 1
fi
rm -rf "$fuzz_faults"

# Windows: the mingw-w64 cross-build, its tests under Wine, and the export compared byte for
# byte with the Linux build.
bash scripts/run-windows-tests.sh
