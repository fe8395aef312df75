// The foreground and background selectors with their "F" and "B" markers, and the switch
// between steady and blinking foregrounds.
#include "console/numbers.hpp"
#include "display/sidebar_layout.hpp"
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"
#include "tools/palette.hpp"

namespace kvl {
namespace {

struct MarkerLook {
  const char* text;
  int foreground;
  int background;
};

constexpr MarkerLook kBackgroundMarker = {"B", 3, 1};
constexpr MarkerLook kSteadyForegroundMarker = {"F", 2, 1};
constexpr MarkerLook kBlinkingForegroundMarker = {"F", 18, 1};
constexpr MarkerLook kClearedMarker = {" ", 15, 1};

// Where a background, or a foreground of either range, is marked.
ScreenPlace MarkerPosition(Console& console, float value) {
  const long v = ToWhole(value);
  if (v < 0 || v >= 2 * kColourCount) console.RaiseError(kErrorOutOfRange);
  return kColourSwatches.Marker(static_cast<int>(v % kColourCount));
}

void DrawMarker(Console& console, float value, const MarkerLook& look) {
  const ScreenPlace at = MarkerPosition(console, value);
  WriteCharAt(console, at.row, at.column, look.foreground, look.background, look.text);
}

}  // namespace

void Editor::BackgroundSelector() {
  // A foreground of the same value marks this position too and keeps it; a blinking one does
  // not count as the same.
  if (CurrentForeground != CurrentBackground)
    DrawMarker(console_, CurrentBackground, kClearedMarker);
  if (SelectorAdvance == 1) CurrentBackground += 1;
  if (CurrentBackground >= kColourCount) CurrentBackground = 0;
  DrawMarker(console_, CurrentBackground, kBackgroundMarker);
  if (InForegroundSelector == 0) {
    SelectorAdvance = 0;
    InBackgroundSelector = 1;
    ForegroundSelector();
  }
  ShowStatus();
  SelectorAdvance = 1;
  InForegroundSelector = 0;
}

void Editor::ForegroundSelector() {
  const float k = CurrentForeground;
  const float colour = k >= kBlinkOffset ? k - kBlinkOffset : k;
  if (CurrentBackground != colour) DrawMarker(console_, k, kClearedMarker);
  if (SelectorAdvance == 1) CurrentForeground += 1;
  if (Flashing == 1) {
    if (CurrentForeground > 2 * kColourCount - 1) CurrentForeground = kBlinkOffset;
  } else if (CurrentForeground > kColourCount - 1) {
    CurrentForeground = 0;
  }
  DrawMarker(console_, CurrentForeground,
             Flashing == 1 ? kBlinkingForegroundMarker : kSteadyForegroundMarker);
  if (InBackgroundSelector == 0) {
    SelectorAdvance = 0;
    InForegroundSelector = 1;
    BackgroundSelector();
  }
  ShowStatus();
  SelectorAdvance = 1;
  InBackgroundSelector = 0;
}

void Editor::ApplyFlashing() {
  if (Flashing == 0) CurrentForeground -= kBlinkOffset;
  if (Flashing == 1) CurrentForeground += kBlinkOffset;
  SelectorAdvance = 0;
  ForegroundSelector();
}

// Each colour selector ends by setting SelectorAdvance back to 1, hence the second 0.
void Editor::ShowSelectorMarkers() {
  SelectorAdvance = 0;
  PatternSelector();
  ForegroundSelector();
  SelectorAdvance = 0;
  BackgroundSelector();
}

}  // namespace kvl
