#!/usr/bin/env bash
# Installs what building and testing Pelmlog and Vetra need on Debian 12, when it is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config clang-format clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libproj-dev nlohmann-json3-dev libxml2-dev libcsv-dev
  breeze-icon-theme libqt6svg6
  fonts-liberation xvfb xauth iproute2 util-linux systemd
  g++-mingw-w64-x86-64-posix wine wine64 socat
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
