// Item placement and the pattern selector: the palette of 14 patterns and its marker.
#include "console/numbers.hpp"
#include "display/sidebar_layout.hpp"
#include "editor/cell_text.hpp"
#include "editor/editor.hpp"
#include "tools/palette.hpp"

namespace kvl {
namespace {

// The character each pattern places; the last-character pattern's entry is unused.
constexpr int PatternTable[kPatternCount] = {219, 178, 177, 176, 32, 206, 0,
                                             4,   132, 157, 3,   6,  159, 8};

constexpr int kDownArrow = 25;  // the marker above the top palette row
constexpr int kUpArrow = 24;    // the marker below the bottom palette row

constexpr int kMarkerForeground = 14;
constexpr int kMarkerBackground = 1;
constexpr int kClearedForeground = 15;

// The current pattern as an index of the tables (error 5 outside them).
int PatternIndex(Console& console, float pattern) {
  const long p = ToWhole(pattern);
  if (p < 0 || p >= kPatternCount) console.RaiseError(kErrorOutOfRange);
  return static_cast<int>(p);
}

}  // namespace

std::string Editor::CurrentItemText() {
  const int pattern = PatternIndex(console_, CurrentPattern);
  return pattern == kLastCharPattern ? LastChar : CharText(console_, PatternTable[pattern]);
}

unsigned char Editor::CurrentItemCode() {
  const std::string item = CurrentItemText();
  return static_cast<unsigned char>(item.empty() ? ' ' : item[0]);
}

void Editor::PlaceItem() {
  ItemChar = CurrentItemText();
  LastChar = ItemChar;
  const int i = CellIndexAt(console_, CurrentBoard, CursorRow, CursorColumn);
  StoreCell(i, static_cast<unsigned char>(ItemChar.empty() ? ' ' : ItemChar[0]), CurrentForeground,
            CurrentBackground, 0);
  ShowStatus();
}

void Editor::PatternSelector() {
  const ScreenPlace old = kPatternSlots.Marker(PatternIndex(console_, CurrentPattern));
  WriteCharAt(console_, old.row, old.column, kClearedForeground, kMarkerBackground, " ");
  if (SelectorAdvance == 1) CurrentPattern += 1;
  if (CurrentPattern == kPatternCount) CurrentPattern = 0;
  const int now = PatternIndex(console_, CurrentPattern);
  const ScreenPlace marker = kPatternSlots.Marker(now);
  WriteCharAt(console_, marker.row, marker.column, kMarkerForeground, kMarkerBackground,
              CharText(console_, now < kPatternSlots.per_row ? kDownArrow : kUpArrow));
}

}  // namespace kvl
