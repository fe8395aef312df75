// The world against its file, kept up to date from the cells the writers marked.
#include "editor/world_changes.hpp"

#include <cmath>

namespace kvl {
std::uint8_t ClampedByte(float value) {
  const long whole = std::lround(value);
  // Held to the range before the cast, which would otherwise wrap: 300 gives 255 here, not 44.
  return static_cast<std::uint8_t>(whole < 0 ? 0 : whole > 255 ? 255 : whole);
}

std::uint32_t PackedCell(const EditorState& state, int i) {
  return std::uint32_t{ClampedByte(state.CellChar[i])} |
         std::uint32_t{ClampedByte(state.CellForeground[i])} << 8 |
         std::uint32_t{ClampedByte(state.CellBackground[i])} << 16 |
         std::uint32_t{ClampedByte(state.CellKind[i])} << 24;
}

void WorldChanges::Match(EditorState& state) {
  // Starts at 1 because element 0 belongs to no cell.
  for (int i = 1; i < kCellArraySize; ++i) now_[i] = PackedCell(state, i);
  file_ = now_;
  differing_ = 0;
  header_ = state.WorldHeader;
  locked_ = state.WorldLocked;
  values_ = state.HeaderValues;
  state.WrittenCells.ForFile.Clear();
}

void WorldChanges::Take(EditorState& state) {
  CellMarks& written = state.WrittenCells.ForFile;
  for (const std::uint16_t i : written.List()) {
    const std::uint32_t value = PackedCell(state, i);
    if (value == now_[i]) continue;
    // Both tests need the old now_[i], so they come before it is overwritten. With 5 in the file,
    // 5 to 7 raises the count, 7 to 9 leaves it, and 9 to 5 lowers it.
    const bool differed = now_[i] != file_[i];
    const bool differs = value != file_[i];
    now_[i] = value;
    if (differs && !differed) ++differing_;
    if (differed && !differs) --differing_;
    // Marked even when the cell is back at its file value, since a follower's own image still
    // holds the earlier one.
    changed_.Mark(i);
  }
  written.Clear();
}

bool WorldChanges::Differs(EditorState& state) {
  Take(state);
  return differing_ > 0 || state.WorldHeader != header_ || state.WorldLocked != locked_ ||
         state.HeaderValues != values_;
}

const std::vector<std::uint16_t>& WorldChanges::Changed(EditorState& state) {
  // The list returned is the live one: ForgetChanged empties it, and a later Take may add to it.
  Take(state);
  return changed_.List();
}

}  // namespace kvl
