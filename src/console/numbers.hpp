// Every number the editor keeps is single precision; where it becomes a row, column, colour,
// character code, index or byte it is rounded to the nearest integer, ties to even.
#pragma once

#include <cmath>
#include <limits>

namespace kvl {

// Values too large to be any row, colour or code come back as a number every range check refuses.
inline long ToWhole(double value) {
  if (!(std::fabs(value) < 1e15)) return std::numeric_limits<long>::min();
  return std::lrint(value);
}

// The same as an int, for a value already known to be a row, column, board or code.
inline int Whole(double value) {
  return static_cast<int>(ToWhole(value));
}

}  // namespace kvl
