// The keyboard queue, waiting for keys, pauses, and handing the visible page to the port.
#include "console/console.hpp"

namespace kvl {

std::string Console::PollKey() {
  if (keys_.empty()) return port_.NextKey(0);
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void Console::WaitForKey(double timeout_seconds) {
  if (!keys_.empty()) return;
  Present();
  std::string key = port_.NextKey(timeout_seconds);
  if (!key.empty()) keys_.push_back(std::move(key));
}

void Console::Pause(double seconds) {
  Present();
  port_.Pause(seconds);
}

// The port only hears of the visible page when a cell of it changed since it was given last,
// so a wait that follows no drawing costs the terminal nothing.
void Console::Present() {
  if (changed_.none()) return;
  port_.Present(VisiblePage(), changed_);
  changed_.reset();
}

}  // namespace kvl
