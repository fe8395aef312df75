// Copy, paste, fill and flood fill over the cell arrays.
#include "extended/blocks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "format/world_format.hpp"

namespace kvl {
namespace {

// Rounds to the nearest whole number, halves away from zero, then clamps before narrowing, so 300
// becomes 255 and -3 becomes 0 instead of wrapping round.
std::uint8_t Byte(float value) {
  const long whole = std::lround(value);
  return static_cast<std::uint8_t>(std::clamp(whole, 0L, 255L));
}

// Grows a block to hold one more cell.
void Include(std::optional<Block>& written, int row, int column) {
  // The first cell makes a one-cell block, and later ones only widen it: (3, 7) and then (5, 2)
  // give rows 3 to 5, columns 2 to 7. With no call at all it stays empty, which is how the callers
  // report that nothing was written.
  if (!written) {
    written = Block{row, column, row, column};
    return;
  }
  written->top = std::min(written->top, row);
  written->left = std::min(written->left, column);
  written->bottom = std::max(written->bottom, row);
  written->right = std::max(written->right, column);
}

// The final 0 is the kind, so whatever kind the cell had before is lost.
void Write(EditorState& state, int i, const CellValue& value) {
  state.StoreCell(i, value.code, value.foreground, value.background, 0);
}

// The character and colours of cell i (its kind aside).
CellValue LookOf(const EditorState& state, int i) {
  return {state.CellChar[i], state.CellForeground[i], state.CellBackground[i]};
}

}  // namespace

// Both corners are clamped after sorting, so the result always holds at least one cell: rows 5 and
// 0 give 1 to 5. CopyBlock and FillBlock count on this, as they check no bounds themselves.
Block BlockBetween(int row_a, int column_a, int row_b, int column_b) {
  auto row = [](int r) { return std::clamp(r, 1, kBoardRows); };
  auto column = [](int c) { return std::clamp(c, 1, kBoardColumns); };
  return {row(std::min(row_a, row_b)), column(std::min(column_a, column_b)),
          row(std::max(row_a, row_b)), column(std::max(column_a, column_b))};
}

Clipboard CopyBlock(const EditorState& state, int board, const Block& block) {
  Clipboard clipboard;
  // Both edges are inclusive, hence the + 1: rows 2 to 4 are three rows.
  clipboard.rows = block.bottom - block.top + 1;
  clipboard.columns = block.right - block.left + 1;
  clipboard.cells.reserve(static_cast<std::size_t>(clipboard.rows * clipboard.columns));
  // Row by row, the order PasteBlock indexes by. The player's cell is copied like any other.
  for (int row = block.top; row <= block.bottom; ++row) {
    for (int column = block.left; column <= block.right; ++column) {
      const int i = CellIndex(board, row, column);
      clipboard.cells.push_back(
          {Byte(state.CellChar[i]), Byte(state.CellForeground[i]), Byte(state.CellBackground[i])});
    }
  }
  return clipboard;
}

std::optional<Block> PasteBlock(EditorState& state, int board, int row, int column,
                                const Clipboard& clipboard, int keep) {
  std::optional<Block> written;
  for (int r = 0; r < clipboard.rows && row + r <= kBoardRows; ++r) {
    for (int c = 0; c < clipboard.columns && column + c <= kBoardColumns; ++c) {
      // Skips instead of stopping, since later cells can still land on the board: at column 0, c =
      // 0 is dropped and c = 1 lands in column 1.
      if (row + r < 1 || column + c < 1) continue;
      const int i = CellIndex(board, row + r, column + c);
      if (i == keep) continue;
      // Indexed by r and c, not by a running count, so skipped cells don't shift the ones after
      // them.
      const Clipboard::Cell& cell =
          clipboard.cells[static_cast<std::size_t>(r * clipboard.columns + c)];
      const bool current = clipboard.current_colours;
      Write(state, i,
            {static_cast<float>(cell.code),
             current ? state.CurrentForeground : static_cast<float>(cell.foreground),
             current ? state.CurrentBackground : static_cast<float>(cell.background)});
      Include(written, row + r, column + c);
    }
  }
  return written;
}

std::optional<Block> FillBlock(EditorState& state, int board, const Block& block,
                               const CellValue& value, int keep) {
  std::optional<Block> written;
  for (int row = block.top; row <= block.bottom; ++row) {
    for (int column = block.left; column <= block.right; ++column) {
      const int i = CellIndex(board, row, column);
      if (i == keep) continue;
      Write(state, i, value);
      Include(written, row, column);
    }
  }
  return written;
}

std::optional<Block> FloodFill(EditorState& state, int board, int row, int column,
                               const CellValue& value, int keep) {
  // The place must be on the board, because its offset indexes seen below unchecked.
  const int start = CellIndex(board, row, column);
  if (start == keep) return std::nullopt;
  // Filling a region with its own look would change nothing (and never end as a search).
  const CellValue look = LookOf(state, start);
  if (look == value) return std::nullopt;

  // Board positions 0 .. kBoardCells-1, row by row; the region is found first, then written.
  const int first = CellIndex(board, 1, 1);
  std::array<bool, kBoardCells> seen{};
  // A stack in place of recursion, so a large region can't exhaust the call stack.
  std::vector<int> pending{start - first};
  std::vector<int> region;
  seen[static_cast<std::size_t>(start - first)] = true;
  while (!pending.empty()) {
    const int at = pending.back();
    pending.pop_back();
    region.push_back(at);
    // Zero-based here, unlike the row and column parameters.
    const int r = at / kBoardColumns;
    const int c = at % kBoardColumns;
    // The column tests stop the fill wrapping: at the start of a row, at - 1 is the last cell of
    // the row above.
    const std::array<std::pair<bool, int>, 4> neighbours = {
        {{r > 0, at - kBoardColumns},
         {r < kBoardRows - 1, at + kBoardColumns},
         {c > 0, at - 1},
         {c < kBoardColumns - 1, at + 1}}};
    for (const auto& [inside, next] : neighbours) {
      // inside must be tested first, since next may lie outside the array.
      if (!inside || seen[static_cast<std::size_t>(next)]) continue;
      seen[static_cast<std::size_t>(next)] = true;
      // The kept cell also acts as a wall: cells reachable only through it stay unfilled.
      if (first + next != keep && LookOf(state, first + next) == look) pending.push_back(next);
    }
  }
  std::optional<Block> written;
  for (int at : region) {
    Write(state, first + at, value);
    Include(written, at / kBoardColumns + 1, at % kBoardColumns + 1);
  }
  return written;
}

std::optional<Block> ReplaceLike(EditorState& state, int board, int row, int column,
                                 const CellValue& value, int keep) {
  const int like = CellIndex(board, row, column);
  // A copy, so the comparison still holds once the cell at row, column has itself been
  // overwritten. Unlike FloodFill, this also works from the kept cell, whose look is matched while
  // it stays unwritten.
  const CellValue look = LookOf(state, like);
  if (look == value) return std::nullopt;
  std::optional<Block> written;
  for (int r = 1; r <= kBoardRows; ++r) {
    for (int c = 1; c <= kBoardColumns; ++c) {
      const int i = CellIndex(board, r, c);
      if (i == keep || !(LookOf(state, i) == look)) continue;
      Write(state, i, value);
      Include(written, r, c);
    }
  }
  return written;
}

}  // namespace kvl
