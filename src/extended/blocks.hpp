// Blocks and fills over the cell arrays of one board: copy, paste, fill and flood fill. No
// screen here; the editor draws what they return. The cell named keep (the player's) is never
// written, so these never move or duplicate the player.
#pragma once

#include <optional>

#include "editor/editor_state.hpp"
#include "extended/extended_state.hpp"

namespace kvl {

// What a fill writes into a cell: character and colours; the kind becomes 0.
struct CellValue {
  float code = 32;
  float foreground = 15;
  float background = 0;
  bool operator==(const CellValue&) const = default;
};

inline constexpr CellValue kBlankCell{32, 15, 0};

// The block between two corners given in any order, kept on the board.
Block BlockBetween(int row_a, int column_a, int row_b, int column_b);

Clipboard CopyBlock(const EditorState& state, int board, const Block& block);

// Each of these returns the smallest block holding every cell it wrote, or nothing when it
// wrote none.
//
// The clipboard's top-left corner lands on row, column; what falls past the board is cut. Text
// without colours of its own takes the current ones.
std::optional<Block> PasteBlock(EditorState& state, int board, int row, int column,
                                const Clipboard& clipboard, int keep);
std::optional<Block> FillBlock(EditorState& state, int board, const Block& block,
                               const CellValue& value, int keep);
// The cells joined to row, column (up, down, left, right) with the same character and
// colours as it.
std::optional<Block> FloodFill(EditorState& state, int board, int row, int column,
                               const CellValue& value, int keep);

// Every cell of the board that looks like the one at row, column (character and colours).
std::optional<Block> ReplaceLike(EditorState& state, int board, int row, int column,
                                 const CellValue& value, int keep);

}  // namespace kvl
