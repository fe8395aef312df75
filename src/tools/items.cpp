// Item placement and the pattern selector: the palette of 14 patterns and its marker.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"

namespace kvl {
namespace {

constexpr int kLastCharPattern = 6;  // places whatever was placed last
constexpr int kPatternCount = 14;

// One pattern: the character it places and where its marker stands next to its palette slot.
struct Pattern {
  int code;  // unused for the last-character pattern
  int marker_row;
  int marker_column;
  int marker_char;
};

constexpr int kDown = 25;  // arrow above the top palette row
constexpr int kUp = 24;    // arrow below the bottom palette row

constexpr Pattern PatternTable[kPatternCount] = {
    {219, 5, 62, kDown}, {178, 5, 63, kDown}, {177, 5, 64, kDown}, {176, 5, 65, kDown},
    {32, 5, 66, kDown},  {206, 5, 67, kDown}, {0, 5, 68, kDown},   {4, 8, 62, kUp},
    {132, 8, 63, kUp},   {157, 8, 64, kUp},   {3, 8, 65, kUp},     {6, 8, 66, kUp},
    {159, 8, 67, kUp},   {8, 8, 68, kUp},
};

constexpr int kMarkerForeground = 14;
constexpr int kMarkerBackground = 1;
constexpr int kClearedForeground = 15;

const Pattern& CurrentEntry(Console& console, float pattern) {
  const long p = ToWhole(pattern);
  if (p < 0 || p >= kPatternCount) console.RaiseError(kErrorOutOfRange);
  return PatternTable[p];
}

}  // namespace

std::string Editor::CurrentItemText() {
  const Pattern& pattern = CurrentEntry(console_, CurrentPattern);
  return ToWhole(CurrentPattern) == kLastCharPattern ? LastChar : CharText(console_, pattern.code);
}

void Editor::PlaceItem() {
  ItemChar = CurrentItemText();
  LastChar = ItemChar;
  const int i = CellIndexAt(console_, CurrentBoard, CursorRow, CursorColumn);
  CellChar[i] = static_cast<unsigned char>(ItemChar.empty() ? ' ' : ItemChar[0]);
  CellForeground[i] = CurrentForeground;
  CellBackground[i] = CurrentBackground;
  CellKind[i] = 0;
  ShowStatus();
}

void Editor::PatternSelector() {
  const Pattern& old = CurrentEntry(console_, CurrentPattern);
  WriteCharAt(console_, old.marker_row, old.marker_column, kClearedForeground, kMarkerBackground,
              " ");
  if (SelectorAdvance == 1) CurrentPattern += 1;
  if (CurrentPattern == kPatternCount) CurrentPattern = 0;
  const Pattern& now = CurrentEntry(console_, CurrentPattern);
  WriteCharAt(console_, now.marker_row, now.marker_column, kMarkerForeground, kMarkerBackground,
              CharText(console_, now.marker_char));
}

}  // namespace kvl
