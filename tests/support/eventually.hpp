// Waiting in a test for what another thread does (the journal's writer): true once condition
// holds, false when it does not within five seconds.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace kvl::test {

inline bool Eventually(const std::function<bool()>& condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

}  // namespace kvl::test
