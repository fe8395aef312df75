// E: box lines round the fixed selection. Each cell of its edge gets the arms towards its
// neighbours on the edge, one at a time, as a D stroke along the edge would give them, so the
// outline joins the lines already on the board as D does: across │ it makes ┼, and where it
// meets a line of the other style the mixed glyph.
#include "console/numbers.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {

void ExtendedEditor::OutlineSelection() {
  if (state_.selection != SelectionState::kFixed) return;
  const Block block = *Selection();
  const bool double_lines =
      state_.key_state == KeyState::kLines && state_.line_style == LineStyle::kDouble;
  const std::uint8_t style = double_lines ? 2 : 1;
  OwnStep([&]() -> std::optional<Block> {
    for (int row = block.top; row <= block.bottom; ++row) {
      for (int column = block.left; column <= block.right; ++column) {
        const bool across = row == block.top || row == block.bottom;
        const bool down = column == block.left || column == block.right;
        if (across && column > block.left) JoinLine(row, column, Arm::kLeft, style);
        if (across && column < block.right) JoinLine(row, column, Arm::kRight, style);
        if (down && row > block.top) JoinLine(row, column, Arm::kUp, style);
        if (down && row < block.bottom) JoinLine(row, column, Arm::kDown, style);
      }
    }
    return block;  // the cursor's glyph back on top
  });
}

}  // namespace kvl
