// J and N: the fixed selection flipped in place, left to right or top to bottom. Each cell
// lands on its mirror place with its colours, its glyph turned into its twin. The player's
// cell stays: the cell that would land on it is dropped, and the place the player's cell
// would land on gets a blank cell.
#include <vector>

#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "extended/blocks.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {

void ExtendedEditor::FlipSelection(Flip flip) {
  if (state_.selection != SelectionState::kFixed) return;
  const Block block = *Selection();
  OwnStep([&]() -> std::optional<Block> {
    const int board = Whole(e_.CurrentBoard);
    const int keep = KeptCell();
    struct Look {
      float code, foreground, background;
    };
    std::vector<Look> before;
    for (int row = block.top; row <= block.bottom; ++row) {
      for (int column = block.left; column <= block.right; ++column) {
        const int i = CellIndex(board, row, column);
        before.push_back({e_.CellChar[i], e_.CellForeground[i], e_.CellBackground[i]});
      }
    }
    const int width = block.right - block.left + 1;
    for (int row = block.top; row <= block.bottom; ++row) {
      for (int column = block.left; column <= block.right; ++column) {
        const int i = CellIndex(board, row, column);
        if (i == keep) continue;
        const int from_row = flip == Flip::kTopBottom ? block.top + block.bottom - row : row;
        const int from_column =
            flip == Flip::kLeftRight ? block.left + block.right - column : column;
        if (CellIndex(board, from_row, from_column) == keep) {
          e_.StoreCell(i, kBlankCell.code, kBlankCell.foreground, kBlankCell.background, 0);
          continue;
        }
        const Look& look = before[static_cast<std::size_t>((from_row - block.top) * width +
                                                           from_column - block.left)];
        e_.StoreCell(i, Twin(flip, static_cast<std::uint8_t>(Whole(look.code))), look.foreground,
                     look.background, 0);
      }
    }
    return block;
  });
}

}  // namespace kvl
