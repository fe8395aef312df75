// Parsing away from the caller's memory: the parse runs in a child process with limits on CPU
// time, memory and wall time, and the cells come back through a pipe. A crash, a hang or a
// limit reached there is an ImportError here, and nothing else changes.
#pragma once

#include <cstddef>
#include <functional>

#include "import/import.hpp"

namespace kvl::import {

struct ApartLimits {
  int cpu_seconds = 5;
  int wall_seconds = 10;
  std::size_t memory_bytes = std::size_t{512} << 20;  // not applied under AddressSanitizer
};

// The art parse makes, made in a child process. An ImportError that parse throws comes back
// with its message; any other failure says what became of the child.
Art ParseApart(const std::function<Art()>& parse, const ApartLimits& limits = {});

}  // namespace kvl::import
