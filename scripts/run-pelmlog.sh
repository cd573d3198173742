#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pelmlog: without arguments on the demo (a
# simulated echo sounder and GPS, see scripts/demo.sh), with arguments as `pelmlog ARGS`.
# Only what running needs: the four programs, no tests, benchmarks or fuzz targets (those are
# the test command's).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
cmake --preset programs >/dev/null
cmake --build --preset programs -j"$(nproc)" --target pelmlog pelmlog-headless pelmlog-sim vetra
if (($# == 0)); then
  exec bash scripts/demo.sh build/programs
fi
exec ./build/programs/src/app/pelmlog "$@"
