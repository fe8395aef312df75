// The command loop: the cursor blink while no key comes, and each key handed to the key map;
// and the repaint of the whole screen.
#include <cmath>

#include "console/numbers.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr double kSecondsPerDay = 86400;
constexpr double kBlinkRestart = 0.5;  // a pass this long after the reference restarts it
constexpr double kBlinkAfter = 1.0;
constexpr double kDrawModeBlinkAfter = 0.7;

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

    if (take_key_) take_key_();
    for (const auto& listener : key_taken_) listener();
  }
}

void Editor::RepaintScreen() {
  RedrawScreen();
  DrawPlayer();
}

}  // namespace kvl
