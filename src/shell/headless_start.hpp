// The keys that take start-up to the editing screen when no one is there to type them: for
// kvlrender's pictures, the benchmarks, the fuzzers and the tests, each on a port of its own.
#pragma once

#include <deque>
#include <string>
#include <string_view>

namespace kvl {

// The world's name a byte at a time, Enter, then the key that ends the banner.
std::deque<std::string> HeadlessStartKeys(std::string_view world_name,
                                          std::string banner_key = " ");

}  // namespace kvl
