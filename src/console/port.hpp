// The console's only way to the outside world: a terminal for real, a script in tests.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace kvl {

class Port {
 public:
  virtual ~Port() = default;

  // Shows the visible page. Called just before the program waits, not after every write, and
  // only when a cell may have changed: changed marks every cell that may differ from the page
  // presented before (all of them the first time); the others are as they were.
  virtual void Present(const Page& visible, const PageChanges& changed) = 0;

  // Waits at most timeout_seconds (0: do not wait) for the next key and returns it as a
  // PC key text: one character, or code 0 followed by a scan code. Empty when none came.
  // A negative timeout waits without limit.
  virtual std::string NextKey(double timeout_seconds) = 0;

  // Seconds since local midnight, to the hundredth.
  virtual double TimeOfDay() = 0;

  // A short real pause (the page has been presented first).
  virtual void Pause(double seconds) = 0;

  virtual void Bell() = 0;
};

}  // namespace kvl
