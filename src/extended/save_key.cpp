// S in extended mode: a world file another program changed is not written over at once. The
// info line says so, and a second S within five seconds writes over it; Q's save question
// still fails as in the plain editor, with the edits kept in a recovery copy.
#include <cmath>

#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kOverwriteWindowMs = 5000;
constexpr int kDayMs = 86'400'000;

int NowMs(Console& console) {
  return static_cast<int>(std::lround(console.TimeOfDay() * 1000)) % kDayMs;
}

}  // namespace

bool ExtendedEditor::OverwriteWindowOpen() {
  if (!state_.disk_warning) return false;
  // Across midnight the time of day starts again from 0.
  const int elapsed = (NowMs(console_) - state_.disk_warning_at_ms + kDayMs) % kDayMs;
  if (elapsed <= kOverwriteWindowMs) return true;
  state_.disk_warning = false;
  return false;
}

void ExtendedEditor::SaveKey() {
  if (console_.ChangedOnDisk(kWorldFileNumber)) {
    if (!OverwriteWindowOpen()) {
      state_.disk_warning = true;
      state_.disk_warning_at_ms = NowMs(console_);
      return;
    }
    e_.OverwriteChangedOnNextSave();
  }
  state_.disk_warning = false;
  e_.SaveWorld();
}

}  // namespace kvl
