#!/usr/bin/env bash
# The Debian packages cpack makes from a build folder, and `cmake --install` with its undoing:
# tests/packaging/packages_test.sh BUILD VERSION. Exit status 77: skipped (no dpkg tools).
set -euo pipefail
build="$1"
version="$2"
# shellcheck source=make_packages.sh
source "$(dirname "$0")/make_packages.sh"
make_packages "$build"
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

made="$(cd "$work" && printf '%s ' ./*.deb)"
arch="$(dpkg --print-architecture)"
[[ $made == "./kvledit_${version}_$arch.deb ./kvlrender_${version}_$arch.deb " ]] ||
  fail "cpack made '$made'"

# check PACKAGE SECTION FILES NEEDS [AVOIDS]: the package's files (not its folders) and fields; its
# Depends, computed from the shared libraries, must match each pattern of NEEDS (grep -E,
# separated by spaces) and not AVOIDS.
check() {
  local package="$1" section="$2" want_files="$3" needs="$4" avoids="${5:-}"
  local deb="$work/${package}_${version}_$arch.deb"
  [[ -f $deb ]] || return 0
  local files
  files="$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | LC_ALL=C sort | paste -sd ' ')"
  [[ $files == "$want_files" ]] || fail "$package holds '$files', want '$want_files'"
  local field name want got
  for field in Package="$package" Version="$version" Section="$section" \
    Maintainer="kvledit developers <kvledit@example.org>" Architecture="$arch"; do
    name="${field%%=*}"
    want="${field#*=}"
    got="$(dpkg-deb -f "$deb" "$name")"
    [[ $got == "$want" ]] || fail "$package: $name is '$got', want '$want'"
  done
  [[ -n $(dpkg-deb -f "$deb" Description | sed -n 2p) ]] || fail "$package: no long description"
  local depends
  depends="$(dpkg-deb -f "$deb" Depends)"
  grep -Eq "(^|, )libc6 " <<<"$depends" || fail "$package: Depends '$depends' lacks libc6"
  local need
  for need in $needs; do
    grep -Eq "$need" <<<"$depends" || fail "$package: Depends '$depends' lacks $need"
  done
  if [[ -n $avoids ]] && grep -Eq "$avoids" <<<"$depends"; then
    fail "$package: Depends '$depends' has $avoids"
  fi
}
share=./usr/share
check kvledit editors "./usr/bin/kvledit $share/bash-completion/completions/kvledit\
 $share/doc/kvledit/changelog.gz $share/doc/kvledit/copyright $share/man/man1/kvledit.1.gz" \
  'libtinfo6|libncursesw6 libvterm0' 'libgd|libansilove'
check kvlrender graphics "./usr/bin/kvlrender $share/bash-completion/completions/kvlrender\
 $share/doc/kvlrender/changelog.gz $share/doc/kvlrender/copyright\
 $share/man/man1/kvlrender.1.gz" 'libansilove1'

# Installed one component at a time (so the build folder's own install_manifest.txt stays) and
# undone again: nothing is left but the folders every prefix has, empty.
prefix="$work/prefix"
for component in kvledit kvlrender; do
  cmake --install "$build" --component "$component" --prefix "$prefix" >/dev/null
  [[ -x $prefix/bin/$component ]] || fail "cmake --install put no $prefix/bin/$component"
done
for component in kvledit kvlrender; do
  cmake -DMANIFEST="$build/install_manifest_$component.txt" -P "$build/uninstall.cmake" >/dev/null
done
left="$(cd "$prefix" && find . -mindepth 1 | LC_ALL=C sort | paste -sd ' ')"
[[ $left == "./bin ./share ./share/man" ]] ||
  fail "after the uninstall $prefix holds '$left'"

[[ $failures -eq 0 ]] || exit 1
echo "packages: kvledit and kvlrender $version as expected"
