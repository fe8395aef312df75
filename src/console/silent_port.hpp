// A port with no screen, no sound and a still clock, whose keys are given in advance: the
// editor run headless, for kvlrender's pictures, benchmarks and fuzzers.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "console/port.hpp"

namespace kvl {

class SilentPort : public Port {
 public:
  explicit SilentPort(std::deque<std::string> keys = {}) : keys_(std::move(keys)) {}

  void Present(const Page&, const PageChanges&) override {}
  // The next given key; once they are all taken, whatever OutOfKeys says.
  std::string NextKey(double timeout_seconds) override {
    if (keys_.empty()) return OutOfKeys(timeout_seconds);
    std::string key = std::move(keys_.front());
    keys_.pop_front();
    return key;
  }
  double TimeOfDay() override { return 0; }
  void Pause(double) override {}
  void Bell() override {}

 protected:
  // No key: by default none came, at once.
  virtual std::string OutOfKeys(double /*timeout_seconds*/) { return {}; }

 private:
  std::deque<std::string> keys_;
};

}  // namespace kvl
