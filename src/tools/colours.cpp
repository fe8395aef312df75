// The foreground and background selectors with their "F" and "B" markers, and the switch
// between steady and blinking foregrounds.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "editor/commands.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr int kColourCount = 16;
constexpr int kBlinkOffset = 16;  // a foreground of 16-31 is the colour 16 lower, blinking

struct Position {
  int row;
  int column;
};

// The marker position of each colour, next to its swatch: above the top swatch row for 0-7,
// below the bottom one for 8-15.
constexpr Position kColourMarkers[kColourCount] = {
    {5, 71}, {5, 72}, {5, 73}, {5, 74}, {5, 75}, {5, 76}, {5, 77}, {5, 78},
    {8, 71}, {8, 72}, {8, 73}, {8, 74}, {8, 75}, {8, 76}, {8, 77}, {8, 78},
};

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
Position MarkerPosition(Console& console, float value) {
  const long v = ToWhole(value);
  if (v < 0 || v >= 2 * kColourCount) console.RaiseError(kErrorOutOfRange);
  return kColourMarkers[v % kColourCount];
}

void DrawMarker(Console& console, float value, const MarkerLook& look) {
  const Position at = MarkerPosition(console, value);
  WriteCharAt(console, at.row, at.column, look.foreground, look.background, look.text);
}

constexpr int kLastCharPattern = 6;
constexpr int kPatternCount = 14;

constexpr Command kPickCommands[] = {
    {"iI", nullptr, 0, [](Editor& e) { e.PickCell(); }, kEndsPass},
};

}  // namespace

std::span<const Command> PickCommands() {
  return kPickCommands;
}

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

namespace kvl {

// The cell under the cursor becomes the current item: its character in the last-character
// slot, its colours the current ones. The selectors step to them as the keys P, F, C and V
// would, so the markers move exactly as if the user had stepped there.
void Editor::PickCell() {
  const int i = CellIndexAt(console_, CurrentBoard, CursorRow, CursorColumn);
  const float foreground = CellForeground[i];
  const float background = CellBackground[i];
  LastChar = CharText(console_, CellChar[i]);
  ChoosePattern(kLastCharPattern);
  const float flashing = foreground >= kBlinkOffset ? 1 : 0;
  if (Flashing != flashing) {
    Flashing = flashing;
    ApplyFlashing();
  }
  ChooseForeground(foreground);
  ChooseBackground(background);
  ShowStatus();
}

void Editor::ChoosePattern(float pattern) {
  for (int n = 0; n < kPatternCount && CurrentPattern != pattern; ++n) {
    SelectorAdvance = 1;
    PatternSelector();
  }
}

// A foreground of the blinking range is reached only while flashing is on, a steady one only
// while it is off: the selector steps within the range it is in.
void Editor::ChooseForeground(float foreground) {
  for (int n = 0; n < kColourCount && CurrentForeground != foreground; ++n) {
    SelectorAdvance = 1;
    ForegroundSelector();
  }
}

void Editor::ChooseBackground(float background) {
  for (int n = 0; n < kColourCount && CurrentBackground != background; ++n) {
    SelectorAdvance = 1;
    BackgroundSelector();
  }
}

}  // namespace kvl
