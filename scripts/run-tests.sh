#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs every test: once normally,
# once under AddressSanitizer and UndefinedBehaviorSanitizer; then proves the core builds and
# passes its tests with Qt absent.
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
