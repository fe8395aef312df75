// A scripted port that runs an action when the script is down to a number of items: the world
// changes under the editor, or a failure is set up, between two keys.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>

#include "support/scripted_port.hpp"

namespace kvl::test {

struct HookedPort : ScriptedPort {
  std::size_t fire_at = 0;
  std::function<void()> action;
  std::string NextKey(double timeout_seconds) override {
    if (action && ItemsLeft() == fire_at) std::exchange(action, nullptr)();
    return ScriptedPort::NextKey(timeout_seconds);
  }
};

}  // namespace kvl::test
