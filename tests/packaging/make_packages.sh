# Sourced by the package tests: make_packages BUILD TOOL... makes the Debian packages of the
# build folder into $work (a temporary folder removed on exit), after checking that each tool
# is installed; without one the test is skipped (exit status 77).
make_packages() {
  local build="$1" tool
  shift
  for tool in dpkg-deb dpkg-shlibdeps "$@"; do
    if ! command -v "$tool" >/dev/null; then
      echo "skipped: $tool is missing (scripts/deps.sh tests installs it)"
      exit 77
    fi
  done
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    exit 1
  fi
}
