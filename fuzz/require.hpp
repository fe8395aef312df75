// The fuzz targets' one check: a broken expectation ends the run with a crash libFuzzer keeps.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace kvl::fuzz {

inline void Require(bool condition, const char* what = "") {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace kvl::fuzz
