// Bytes the whole program sends for one cursor move, measured in a benchmark's iterations.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "support/pty_harness.hpp"

namespace kvl::bench {

// Moves the editor's cursor on row between column and the next one, right and left in turn, one
// move per iteration; the counters are the median bytes of a move (so a blink that falls into
// one does not count) and the most.
inline void CountBackAndForthMoves(benchmark::State& state, test::PtySession& session, int row,
                                   int column, std::chrono::milliseconds patience) {
  std::vector<std::size_t> bytes;
  int at = column;
  for (auto _ : state) {
    const int from = at;
    at = at == column ? column + 1 : column;
    bytes.push_back(test::CursorMoveBytes(session, row, from, at, patience));
  }
  std::sort(bytes.begin(), bytes.end());
  state.counters["median_bytes"] = static_cast<double>(bytes[bytes.size() / 2]);
  state.counters["max_bytes"] = static_cast<double>(bytes.back());
}

}  // namespace kvl::bench
