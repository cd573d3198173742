#!/usr/bin/env bash
# The Debian package as a survey laptop or a logger box gets it: made by CPack from a build,
# checked by lintian, installed with apt, its programs run from /usr/bin, its desktop entries
# and AppStream entry validated, then removed again, whatever failed on the way.
#
#   bash scripts/check-package.sh [BUILD-DIR]     (default build/ci; the programs must be built)
#
# Installing needs root (the CI runs as root); a machine where pelmlog is already installed
# keeps its installation, and the checks of the installed package are left out there.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
started=$SECONDS
failures=()
fail() {
  echo "check-package: $*" >&2
  failures+=("$*")
}
programs=(pelmlog pelmlog-headless pelmlog-sim vetra)
installed=0

rm -rf "$build/package"
if ! timeout 300 cpack --config "$build/CPackConfig.cmake" -G DEB -B "$build/package" \
  >"$build/cpack.log" 2>&1; then
  cat "$build/cpack.log"
  echo "check-package: cpack failed" >&2
  exit 1
fi
debs=("$build"/package/pelmlog_*.deb)
deb=${debs[0]}
echo "== $deb"
dpkg-deb --field "$deb" Package Version Architecture Maintainer Section Depends Recommends
echo "== its files (dpkg -c)"
dpkg-deb --contents "$deb"
listing=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for program in "${programs[@]}"; do
  for file in "./usr/bin/$program" "./usr/share/man/man1/$program.1.gz"; do
    grep -qx -- "$file" <<<"$listing" || fail "$file is not in the package"
  done
done
for file in ./usr/share/applications/pelmlog.desktop ./usr/share/applications/vetra.desktop \
  ./usr/share/icons/hicolor/scalable/apps/pelmlog.svg \
  ./usr/share/icons/hicolor/scalable/apps/vetra.svg \
  ./usr/share/metainfo/org.example.pelmlog.metainfo.xml \
  ./usr/lib/systemd/system/pelmlog-headless.service \
  ./usr/share/doc/pelmlog/copyright ./usr/share/doc/pelmlog/manual.html; do
  grep -qx -- "$file" <<<"$listing" || fail "$file is not in the package"
done
if grep -E '_test|_tests|_bench|_fuzz' <<<"$listing"; then
  fail "test programs are in the package"
fi

# Errors fail the check; warnings and notes are listed. lintian prefers not to run as root.
echo "== lintian"
chmod a+r "$deb"
as_user=()
if ((EUID == 0)); then as_user=(runuser -u nobody --); fi
if ! timeout 300 "${as_user[@]}" lintian --fail-on error --display-level '>=info' "$deb"; then
  fail "lintian reports errors"
fi

remove() {
  echo "== removing"
  apt-get remove -y -qq pelmlog >/dev/null || true
  if dpkg-query -W -f='${Status}' pelmlog 2>/dev/null | grep -q 'install ok installed' ||
    [[ -e /usr/bin/pelmlog-headless ]]; then
    echo "check-package: pelmlog is still installed" >&2
    return 1
  fi
  echo "pelmlog removed"
}
if ((EUID != 0)); then
  echo "check-package: not root, so the package is not installed here"
elif dpkg-query -W -f='${Status}' pelmlog 2>/dev/null | grep -q 'install ok installed'; then
  echo "check-package: pelmlog is installed on this machine already; it is left as it is and" \
    "the installed package's checks are left out"
else
  echo "== apt-get install ./$(basename "$deb")"
  # Removed again even when a check or the script itself fails.
  trap 'remove || exit 1' EXIT
  installed=1
  export DEBIAN_FRONTEND=noninteractive
  if ! timeout 300 apt-get install -y -qq --no-install-recommends "$PWD/$deb"; then
    fail "the package does not install"
  else
    # Each program answers --help from /usr/bin: its libraries come with the package's
    # Depends. Vetra answers once a window system is up, the offscreen one here.
    for program in "${programs[@]}"; do
      if ! QT_QPA_PLATFORM=offscreen timeout 30 "/usr/bin/$program" --help >/dev/null; then
        fail "/usr/bin/$program --help failed"
      fi
    done
    echo "/usr/bin: ${programs[*]} answer --help"
    desktop-file-validate /usr/share/applications/pelmlog.desktop \
      /usr/share/applications/vetra.desktop || fail "desktop-file-validate"
    appstreamcli validate --no-net /usr/share/metainfo/org.example.pelmlog.metainfo.xml ||
      fail "appstreamcli validate"
    grep -q '^ExecStart=/usr/bin/pelmlog-headless ' /usr/lib/systemd/system/pelmlog-headless.service ||
      fail "the service unit does not start /usr/bin/pelmlog-headless"
    for program in "${programs[@]}"; do
      zcat "/usr/share/man/man1/$program.1.gz" | grep -q '^\.SH DESCRIPTION' ||
        fail "the manual page of $program has no description"
    done
  fi
fi

if ((installed)); then
  trap - EXIT
  remove || fail "pelmlog could not be removed"
fi

echo "package stage: $((SECONDS - started)) s"
if ((${#failures[@]})); then
  printf 'check-package failed: %s\n' "${failures[@]}" >&2
  exit 1
fi
