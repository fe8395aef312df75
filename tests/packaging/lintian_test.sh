#!/usr/bin/env bash
# The Debian packages as a Debian maintainer checks them: tests/packaging/lintian_test.sh BUILD
# SOURCE VERSION HARDENED makes both packages from the build folder and fails on any lintian
# error or warning, when debian/changelog's latest entry is not VERSION, and, for a build with
# the hardening flags (HARDENED is ON; a debug or sanitizer build has none), on a program
# without them or with the compiler's notes. Exit status 77: skipped (no
# dpkg tools or no lintian on this machine; scripts/deps.sh tests installs both).
set -euo pipefail
build="$1"
tree="$2"
version="$3"
hardened="${4:-ON}"

latest="$(sed -n '1s/^kvledit (\([^)]*\)).*/\1/p' "$tree/debian/changelog")"
if [[ $latest != "$version" ]]; then
  echo "FAIL: debian/changelog's latest entry is '$latest', the project's version $version"
  exit 1
fi
# shellcheck source=make_packages.sh
source "$(dirname "$0")/make_packages.sh"
make_packages "$build" lintian
# Informational tags are shown but pass; errors and warnings fail. Lintian's own remark on
# running as root is no finding about the packages.
status=0
lintian --fail-on error,warning --display-info "$work"/*.deb >"$work/lintian.log" 2>&1 || status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
if [[ $status -ne 0 ]] || grep -q '^[EW]: ' "$work/lintian.log"; then
  echo "FAIL: lintian found errors or warnings (above)"
  exit 1
fi
# The hardening flags and the stripped .comment notes are only informational tags to lintian,
# but the packages promise them.
if [[ $hardened == ON ]] &&
  grep -Eq '^I: .*(hardening-no-|binary-has-unneeded-section)' "$work/lintian.log"; then
  echo "FAIL: a program lacks the hardening or keeps the compiler's notes (above)"
  exit 1
fi
echo "lintian: kvledit and kvlrender $version without error or warning"
