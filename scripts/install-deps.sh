#!/usr/bin/env bash
# Installs what Pelmlog and Vetra need on Debian 12, when it is missing, for one purpose:
#   install-deps.sh run    building and running the four programs (the first README command)
#   install-deps.sh test   that, and the tests, sanitizers, fuzzing, the Windows job and the
#                          package's checks (the second README command)
set -euo pipefail
purpose=${1:-test}
run_packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libproj-dev libgdal-dev
  breeze-icon-theme libqt6svg6 fonts-liberation
  util-linux
  libcpp-httplib-dev
)
test_packages=(
  clang-format clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libxml2-dev libcsv-dev
  xvfb xauth iproute2 systemd
  g++-mingw-w64-x86-64-posix wine wine64 socat
  dpkg-dev file lintian desktop-file-utils appstream help2man
  gdal-bin poppler-utils
  chromium chromium-driver
)
case $purpose in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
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
