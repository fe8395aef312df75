// S in extended mode: a world file another program changed is not written over at once. The
// info line says so, and a second S within five seconds writes over it. A save that fails
// for any other reason ends nothing either: the info line says why, the edits (and their
// journal) stay, and S tries again. Q's save question still fails as in the plain editor,
// with the edits kept in a recovery copy.
#include <cmath>

#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

constexpr int kOverwriteWindowMs = 5000;
constexpr int kDayMs = 86'400'000;

int NowMs(Console& console) {
  return static_cast<int>(std::lround(console.TimeOfDay() * 1000)) % kDayMs;
}

// Why a save failed, in the few words the info line has room for: the system's own, after
// the file's name ("cannot save ~/W.KVL: No space left on device": "no space left on device").
std::string ShortReason(const RuntimeError& error) {
  if (error.code == kErrorOutOfRange) return "a value out of range";
  std::string words = error.reason.substr(
      error.reason.rfind(": ") == std::string::npos ? 0 : error.reason.rfind(": ") + 2);
  if (words.empty()) return "error " + std::to_string(error.code);
  if (words[0] >= 'A' && words[0] <= 'Z' && (words.size() < 2 || words[1] < 'A' || words[1] > 'Z'))
    words[0] = static_cast<char>(words[0] - 'A' + 'a');
  return words;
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
  // The save itself checks the file, as the plain S does: no look of its own before it.
  if (OverwriteWindowOpen()) e_.OverwriteChangedOnNextSave();
  state_.disk_warning = false;
  try {
    e_.SaveWorld();
    // A failure told for the end would otherwise be the last word on a world that was saved.
    if (state_.save_failure_told) console_.Tell("a later S saved the world after all");
    state_.save_failure_told = false;
    return;
  } catch (const RuntimeError& error) {
    // The status field no longer says the save is under way.
    e_.SaveStatus = 2;
    e_.ShowStatus();
    if (console_.IsOpen(kWorldFileNumber) && console_.CommitFoundChange(kWorldFileNumber)) {
      state_.disk_warning = true;
      state_.disk_warning_at_ms = NowMs(console_);
      return;
    }
    // The whole reason (where an old file was kept, say) is told after the end too, once for
    // a run of S that fail alike.
    const std::vector<std::string>& told = console_.Told();
    if (!error.reason.empty() && (told.empty() || told.back() != error.reason))
      console_.Tell(error.reason);
    state_.save_failure_told = true;
    ShowNotice("cannot save: " + ShortReason(error));
  }
}

}  // namespace kvl
