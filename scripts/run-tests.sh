#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: once normally,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then proves the core builds and
# passes its tests with Qt absent, and runs each fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs=$(nproc)

cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
ctest --preset ci -j"$jobs"

cmake --preset asan-ubsan >/dev/null
cmake --build --preset asan-ubsan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --preset asan-ubsan -j"$jobs"

# The core must not need Qt: configure it with Qt hidden from CMake.
cmake --preset core-only -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DPELMLOG_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build --preset core-only -j"$jobs"
ctest --preset core-only -j"$jobs"

# Fuzz targets: a clang build of the core with libFuzzer, each target run for a bounded time
# from its seeds into a scratch corpus, so the tree stays as it is.
cmake --preset fuzz >/dev/null
fuzz_targets=(settings_file_fuzz:settings)
cmake --build --preset fuzz -j"$jobs" --target "${fuzz_targets[@]%%:*}"
for entry in "${fuzz_targets[@]}"; do
  target=${entry%%:*}
  corpus=$(mktemp -d)
  status=0
  "build/fuzz/fuzz/$target" -max_total_time="${PELMLOG_FUZZ_SECONDS:-20}" -print_final_stats=1 \
    -artifact_prefix="$corpus/" "$corpus" "tests/data/${entry#*:}" >"$corpus.log" 2>&1 || status=$?
  echo "$target: $(grep -E '^stat::(number_of_executed_units|new_units_added)' "$corpus.log" | tr '\n' ' ')"
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$corpus.log"
    echo "$target found a fault"
    exit 1
  fi
  rm -rf "$corpus" "$corpus.log"
done
