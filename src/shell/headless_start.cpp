// The keys of a start-up without a terminal.
#include "shell/headless_start.hpp"

#include <utility>

namespace kvl {

std::deque<std::string> HeadlessStartKeys(std::string_view world_name, std::string banner_key) {
  std::deque<std::string> keys;
  for (const char byte : world_name) keys.emplace_back(1, byte);
  keys.emplace_back("\r");
  keys.push_back(std::move(banner_key));
  return keys;
}

}  // namespace kvl
