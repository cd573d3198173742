#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pelmlog: without arguments on the demo (a
# simulated echo sounder and GPS, see scripts/demo.sh), with arguments as `pelmlog ARGS`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
if (($# == 0)); then
  exec bash scripts/demo.sh build/default
fi
exec ./build/default/src/app/pelmlog "$@"
