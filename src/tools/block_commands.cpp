// The block and fill commands of extended mode: the selection (M, Escape), copy (K), paste
// (G), fill (L), erase (Delete) and flood fill (O) on the board on view. The work is done
// over the cell arrays (blocks.cpp); here the editor hands them its state and draws the cells
// they wrote. Each key is one step of the history, however many cells it writes.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "editor/commands.hpp"
#include "editor/editor.hpp"
#include "tools/blocks.hpp"

namespace kvl {
namespace {

constexpr char kDeleteScan = 83;

// A paste or fill is a step of its own also in draw mode, whose stroke is otherwise one step
// until it ends: the stroke so far is closed first, and goes on as a new step after.
template <void (Editor::*kOperation)()>
void OwnStep(Editor& e) {
  e.CommitStep();
  e.BeginStep();
  (e.*kOperation)();
  e.CommitStep();
  e.BeginStep();
}

constexpr Command kBlockCommands[] = {
    {"mM", nullptr, 0, [](Editor& e) { e.SelectionKey(); }, kEndsPass},
    {"\x1b", nullptr, 0, [](Editor& e) { e.ClearSelection(); }, kEndsPass},
    {"kK", nullptr, 0, [](Editor& e) { e.CopySelection(); }, kEndsPass},
    {"gG", nullptr, 0, OwnStep<&Editor::PasteClipboard>, kEndsPass},
    {"lL", nullptr, 0, OwnStep<&Editor::FillSelection>, kEndsPass},
    {"", nullptr, 0, OwnStep<&Editor::EraseSelection>, kEndsPass,
     std::string_view(&kDeleteScan, 1)},
    {"oO", nullptr, 0, OwnStep<&Editor::FloodFillAtCursor>, kEndsPass},
};

int Whole(float value) {
  return static_cast<int>(ToWhole(value));
}

}  // namespace

std::span<const Command> BlockCommands() {
  return kBlockCommands;
}

std::optional<Block> Editor::Selection() const {
  if (SelectionState == 1)
    return BlockBetween(Whole(SelectionRow), Whole(SelectionColumn), Whole(CursorRow),
                        Whole(CursorColumn));
  if (SelectionState == 2)
    return BlockBetween(Whole(SelectionRow), Whole(SelectionColumn), Whole(SelectionEndRow),
                        Whole(SelectionEndColumn));
  return std::nullopt;
}

void Editor::SelectionKey() {
  if (SelectionState == 1) {
    SelectionEndRow = CursorRow;
    SelectionEndColumn = CursorColumn;
    SelectionState = 2;
    return;
  }
  SelectionRow = CursorRow;
  SelectionColumn = CursorColumn;
  SelectionState = 1;
}

void Editor::ClearSelection() {
  SelectionState = 0;
}

void Editor::CopySelection() {
  if (const std::optional<Block> block = Selection())
    BlockClipboard = CopyBlock(*this, Whole(CurrentBoard), *block);
}

namespace {

// The player's cell: no block or fill writes it.
int PlayerCell(Editor& e) {
  return CheckedCellIndex(e.console(), e.PlayerCellIndex);
}

CellValue CurrentItem(Editor& e) {
  const std::string item = e.CurrentItemText();
  return {static_cast<float>(static_cast<unsigned char>(item.empty() ? ' ' : item[0])),
          e.CurrentForeground, e.CurrentBackground};
}

}  // namespace

void Editor::PasteClipboard() {
  if (BlockClipboard.cells.empty()) return;
  if (auto written = PasteBlock(*this, Whole(CurrentBoard), Whole(CursorRow), Whole(CursorColumn),
                                BlockClipboard, PlayerCell(*this)))
    DrawBlock(*written);
}

void Editor::FillSelection() {
  const std::optional<Block> block = Selection();
  if (!block) return;
  if (auto written =
          FillBlock(*this, Whole(CurrentBoard), *block, CurrentItem(*this), PlayerCell(*this)))
    DrawBlock(*written);
}

void Editor::EraseSelection() {
  const std::optional<Block> block = Selection();
  if (!block) return;
  if (auto written = FillBlock(*this, Whole(CurrentBoard), *block, kBlankCell, PlayerCell(*this)))
    DrawBlock(*written);
}

void Editor::FloodFillAtCursor() {
  if (auto written = FloodFill(*this, Whole(CurrentBoard), Whole(CursorRow), Whole(CursorColumn),
                               CurrentItem(*this), PlayerCell(*this)))
    DrawBlock(*written);
}

}  // namespace kvl
