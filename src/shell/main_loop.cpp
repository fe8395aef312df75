// The command loop: the cursor blink while no key comes, the arrow keys, and the command table
// that hands every other key to its command; and the repaint of the whole screen.
#include <cmath>
#include <string_view>

#include "console/numbers.hpp"
#include "editor/commands.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kBlinkRestart = 0.5;  // a pass this long after the reference restarts it
constexpr double kBlinkAfter = 1.0;
constexpr double kDrawModeBlinkAfter = 0.7;

// Scan codes of the arrow keys and how each moves the cursor.
struct ArrowKey {
  unsigned char scan_code;
  float row_step;
  float column_step;
};

constexpr ArrowKey kArrowKeys[] = {
    {72, -1, 0},
    {75, 0, -1},
    {77, 0, 1},
    {80, 1, 0},
};

void SwitchFlashingOff(Editor& e) {
  e.Flashing = 0;
  e.ApplyFlashing();
}

void SwitchFlashingOn(Editor& e) {
  e.Flashing = 1;
  e.ApplyFlashing();
}

// Tested in this order; the toggles end the pass so that one key flips its mode only once.
constexpr Command kCommands[] = {
    {" ", nullptr, 0, [](Editor& e) { e.PlaceItem(); }, false},
    {"\t", &EditorState::DrawMode, 0,
     [](Editor& e) {
       e.DrawMode = 1;
       e.PlaceItem();
     },
     kEndsPass},
    {"\t", &EditorState::DrawMode, 1, [](Editor& e) { e.DrawMode = 0; }, kEndsPass},
    {"cC", nullptr, 0, [](Editor& e) { e.ForegroundSelector(); }, false},
    {"vV", nullptr, 0, [](Editor& e) { e.BackgroundSelector(); }, false},
    {"zZ", nullptr, 0,
     [](Editor& e) {
       e.PlacePlayerRequest = 1;
       e.DrawPlayer();
     },
     false},
    {"xX", nullptr, 0, [](Editor& e) { e.ChangePlayerChar(); }, false},
    {"pP", nullptr, 0, [](Editor& e) { e.PatternSelector(); }, false},
    {"qQ", nullptr, 0, [](Editor& e) { e.QuitEditor(); }, kEndsPass},
    {"sS", nullptr, 0, [](Editor& e) { e.SaveWorld(); }, false},
    {"~", nullptr, 0, [](Editor& e) { e.RepaintScreen(); }, false},
    {"f", &EditorState::Flashing, 1, SwitchFlashingOff, kEndsPass},
    {"F", &EditorState::Flashing, 1, SwitchFlashingOff, kEndsPass},
    {"f", &EditorState::Flashing, 0, SwitchFlashingOn, kEndsPass},
    {"F", &EditorState::Flashing, 0, SwitchFlashingOn, kEndsPass},
};

// The extended commands, folder by folder; tried before the main loop's own in extended mode.
std::span<const Command> (*const kExtendedTables[])() = {
    HistoryCommands, BoardCommands, HelpCommands, PickCommands, MoveCommands, BlockCommands,
};

// The arrows, then the command table.
void TakeKey(Editor& e) {
  if (e.LastKey.size() == 2) {
    const auto scan_code = static_cast<unsigned char>(e.LastKey[1]);
    for (const ArrowKey& arrow : kArrowKeys) {
      if (arrow.scan_code != scan_code) continue;
      e.CursorRow += arrow.row_step;
      e.CursorColumn += arrow.column_step;
    }
    e.CursorMoved();
    return;
  }
  for (const Command& command : kCommands) {
    if (!Matches(command, e, e.LastKey)) continue;
    command.action(e);
    if (command.ends_pass) break;
  }
}

}  // namespace

void Editor::MainLoop() {
  // Seconds since the blink reference. Both readings are to the hundredth, so the difference is
  // counted in whole hundredths: that drops what single precision adds to a reference late in
  // the day, which could otherwise look like a step back or leave the difference a hair short
  // of a blink interval. The clock falls back to 0 at midnight; counting a negative difference
  // as a day later keeps the cursor blinking through it.
  auto since_reference = [this] {
    long hundredths = std::lround((console_.TimeOfDay() - BlinkTimerRef) * 100);
    if (hundredths < 0) hundredths += std::lround(kSecondsPerDay * 100);
    return static_cast<double>(hundredths) / 100;
  };

  for (;;) {
    if (LoadStatus == 0) {
      BuildScreen();
      continue;
    }
    if (since_reference() >= kBlinkRestart)
      BlinkTimerRef = static_cast<float>(console_.TimeOfDay());

    bool blinked = false;
    for (;;) {
      const double blink_after = DrawMode == 1 ? kDrawModeBlinkAfter : kBlinkAfter;
      const double elapsed = since_reference();
      if ((DrawMode == 0 || DrawMode == 1) && elapsed >= blink_after) {
        BlinkCursor();
        blinked = true;
        break;
      }
      LastKey = console_.PollKey();
      if (!LastKey.empty()) break;
      // Sleep until a key comes or the blink is due, instead of spinning on the clock.
      console_.WaitForKey(blink_after - elapsed);
    }
    if (blinked) continue;

    PrevCursorRow = CursorRow;
    PrevCursorColumn = CursorColumn;

    if (ExtendedMode != 1) {
      TakeKey(*this);
      continue;
    }
    // Each key is one step of the history; a draw-mode stroke, or a drag of the mouse, stays
    // one step until it ends.
    BeginStep();
    if (const std::optional<MouseReport> mouse = MouseReportOf(LastKey)) {
      TakeMouse(*mouse);
    } else {
      MouseDragging = 0;  // a key ends a drag whose release never came
      if (!TakeExtendedKey()) TakeKey(*this);
    }
    if (DrawMode != 1 && MouseDragging != 1) CommitStep();
    ShowSelection();
    ShowInfoLine();
  }
}

bool Editor::TakeExtendedKey() {
  for (auto table : kExtendedTables) {
    for (const Command& command : table()) {
      if (!Matches(command, *this, LastKey)) continue;
      command.action(*this);
      return true;
    }
  }
  return false;
}

void Editor::RepaintScreen() {
  RedrawScreen();
  DrawPlayer();
}

}  // namespace kvl
