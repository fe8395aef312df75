// Screen cells printed readably in test failures.
#pragma once

#include <ostream>

#include "support/page_text.hpp"

namespace kvl {
inline void PrintTo(const Cell& cell, std::ostream* os) {
  *os << test::Describe(cell);
}
}  // namespace kvl
