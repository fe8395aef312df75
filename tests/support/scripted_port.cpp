// The scripted port: keys and idle periods consumed in order against a manual clock.
#include "scripted_port.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace kvl::test {

ScriptedPort& ScriptedPort::Key(std::string key) {
  script_.push_back({std::move(key), 0});
  return *this;
}

ScriptedPort& ScriptedPort::Keys(std::initializer_list<std::string> keys) {
  for (const auto& key : keys) Key(key);
  return *this;
}

ScriptedPort& ScriptedPort::Keys(const std::deque<std::string>& keys) {
  for (const auto& key : keys) Key(key);
  return *this;
}

ScriptedPort& ScriptedPort::Type(const std::string& text) {
  for (char c : text) Key(std::string(1, c));
  return *this;
}

ScriptedPort& ScriptedPort::Idle(double seconds) {
  if (seconds > 0) script_.push_back({"", seconds});
  return *this;
}

ScriptedPort& ScriptedPort::SetTime(double seconds) {
  clock_ = seconds;
  return *this;
}

void ScriptedPort::Present(const Page& visible, const PageChanges& changed) {
  // Once there is an earlier page, an unmarked cell must equal its cell there; a marked cell that
  // did not change passes.
  if (presents_ > 0) {
    for (std::size_t i = 0; i < visible.cells.size(); ++i) {
      if (!changed[i] && visible.cells[i] != last_presented_.cells[i]) {
        throw std::logic_error("a changed cell was not marked: " + std::to_string(i));
      }
    }
  } else if (!changed.all()) {
    throw std::logic_error("the first page presented was not marked whole");
  }
  // Recorded only after the checks, so a throw leaves the count and the last accepted page as they
  // were.
  ++presents_;
  last_presented_ = visible;
  last_changed_ = changed;
}

std::string ScriptedPort::NextKey(double timeout_seconds) {
  // A poll takes a key that is due now but never lets idle time pass or ends the script.
  if (timeout_seconds == 0 && (script_.empty() || script_.front().key.empty())) return {};
  if (script_.empty()) throw ScriptEnded{};
  Item& front = script_.front();
  if (!front.key.empty()) {
    std::string key = std::move(front.key);
    script_.pop_front();
    return key;
  }
  // A negative timeout waits out the whole period; otherwise the shorter of the two passes.
  // Idle(5) read with a timeout of 2 gives three empty answers, with steps of 2, 2 and 1, and the
  // last removes the item.
  double step = timeout_seconds < 0 ? front.idle : std::min(front.idle, timeout_seconds);
  clock_ += step;
  front.idle -= step;
  if (front.idle <= 0) script_.pop_front();
  return {};
}

double ScriptedPort::TimeOfDay() {
  // Whole hundredths wrap at the 8640000 in a day. fmod keeps the sign, so a clock set below zero
  // needs a day added: -1 becomes -100, then 8639900, giving 86399.
  double day = std::fmod(std::round(clock_ * 100.0), 8640000.0);
  if (day < 0) day += 8640000.0;
  return day / 100.0;
}

void ScriptedPort::Pause(double seconds) {
  if (seconds > 0) clock_ += seconds;
}

}  // namespace kvl::test
