// A Port for tests: a script of keys and idle periods, a manual clock, and a record of what
// was presented and rung.
#pragma once

#include <cstddef>
#include <deque>
#include <initializer_list>
#include <string>

#include "console/port.hpp"

namespace kvl::test {

// Thrown when the program asks for a key after the script is used up. Deliberately not a
// RuntimeError, so it passes the editor's own handlers and ends the run under test.
struct ScriptEnded {};

class ScriptedPort : public Port {
 public:
  // Script building; each returns *this so a script reads as one chain.
  ScriptedPort& Key(std::string key);
  ScriptedPort& Keys(std::initializer_list<std::string> keys);
  ScriptedPort& Keys(const std::deque<std::string>& keys);
  ScriptedPort& Type(const std::string& text);  // one key per byte
  ScriptedPort& Idle(double seconds);
  ScriptedPort& SetTime(double seconds);

  // Throws std::logic_error when a cell not marked changed differs from the page presented
  // before: the console's record of changes must never miss one.
  void Present(const Page& visible, const PageChanges& changed) override;
  std::string NextKey(double timeout_seconds) override;
  double TimeOfDay() override;
  void Pause(double seconds) override;
  void Bell() override { ++bells_; }

  double Clock() const { return clock_; }
  int Presents() const { return presents_; }
  int Bells() const { return bells_; }
  const Page& LastPresented() const { return last_presented_; }
  const PageChanges& LastChanged() const { return last_changed_; }
  bool ScriptDone() const { return script_.empty(); }
  std::size_t ItemsLeft() const { return script_.size(); }

 private:
  struct Item {
    std::string key;  // empty: an idle period
    double idle = 0;
  };

  std::deque<Item> script_;
  double clock_ = 0;
  int presents_ = 0;
  int bells_ = 0;
  Page last_presented_{};
  PageChanges last_changed_;
};

}  // namespace kvl::test
