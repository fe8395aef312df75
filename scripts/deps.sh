#!/usr/bin/env bash
# Installs the Debian packages a build needs, when any is missing: scripts/deps.sh [tests] [fuzz]
#   (nothing)  the two programs: kvledit and kvlrender
#   tests      also the tests and the benchmarks (-DKVL_TESTS=ON, -DKVL_BENCH=ON)
#   fuzz       also the fuzz targets (clang)
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libncurses-dev libvterm-dev libansilove-dev
  zlib1g-dev)
for need in "$@"; do
  case "$need" in
    tests) packages+=(libgtest-dev libgmock-dev libbenchmark-dev libpng-dev dpkg-dev lintian
      ansilove chafa caca-utils) ;;
    fuzz) packages+=(clang libclang-rt-14-dev) ;;
    *)
      echo "deps.sh: unknown build '$need' (choose tests, fuzz or nothing)" >&2
      exit 2
      ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing Debian packages: ${missing[*]}" >&2
if [ "$(id -u)" -eq 0 ]; then
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo apt-get update -q
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
else
  echo "Please install these Debian packages first: ${missing[*]}" >&2
  exit 1
fi
