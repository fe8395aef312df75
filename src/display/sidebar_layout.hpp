// Where the sidebar's live parts stand on the screen (rows and columns 1-based): the pattern
// palette and the colour swatches, each two rows of slots with a marker row above the first
// and below the second, the status field and the last-character slot.
#pragma once

namespace kvl {

struct ScreenPlace {
  int row;
  int column;
};

// Slots 0 .. 2 * per_row - 1, the first row's left to right, then the second's.
struct SlotStrip {
  int top;
  int left;
  int per_row;

  constexpr ScreenPlace Slot(int slot) const {
    return {top + slot / per_row, left + slot % per_row};
  }
  // Above the top row for the first row of slots, below the bottom row for the second.
  constexpr ScreenPlace Marker(int slot) const {
    return {slot < per_row ? top - 1 : top + 2, left + slot % per_row};
  }
  // The slot at a screen place, or -1.
  constexpr int SlotAt(int row, int column) const {
    if (row < top || row > top + 1 || column < left || column >= left + per_row) return -1;
    return (row - top) * per_row + (column - left);
  }
};

inline constexpr SlotStrip kPatternSlots{6, 62, 7};    // patterns 0-6, then 7-13
inline constexpr SlotStrip kColourSwatches{6, 71, 8};  // colours 0-7, then 8-15
inline constexpr ScreenPlace kStatusField{4, 65};
inline constexpr ScreenPlace kLastCharSlot = kPatternSlots.Slot(6);
inline constexpr int kSidebarFirstColumn = 60;

}  // namespace kvl
