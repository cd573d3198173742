#!/usr/bin/env bash
# Installs what is missing, builds, and starts Pelmlog.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
exec ./build/default/src/app/pelmlog "$@"
