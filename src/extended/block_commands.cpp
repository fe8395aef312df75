// The block and fill commands of extended mode: the selection (M, Escape), copy (K), paste
// (G), fill (L), erase (Delete), flood fill (O) and replace (W) on the board on view. The work is
// done over the cell arrays (blocks.cpp); here they get the editor's state, and the cells they
// wrote are drawn. Each is one step of the history, however many cells it writes.
#include "console/numbers.hpp"
#include "editor/cell_text.hpp"
#include "extended/blocks.hpp"
#include "extended/extended_editor.hpp"

namespace kvl {
namespace {

CellValue CurrentItem(Editor& e) {
  return {static_cast<float>(e.CurrentItemCode()), e.CurrentForeground, e.CurrentBackground};
}

}  // namespace

std::optional<Block> ExtendedEditor::Selection() const {
  switch (state_.selection) {
    case SelectionState::kNone:
      break;
    case SelectionState::kStretching:
      return BlockBetween(state_.selection_row, state_.selection_column, Whole(e_.CursorRow),
                          Whole(e_.CursorColumn));
    case SelectionState::kFixed:
      return BlockBetween(state_.selection_row, state_.selection_column, state_.selection_end_row,
                          state_.selection_end_column);
  }
  return std::nullopt;
}

void ExtendedEditor::SelectionKey() {
  if (state_.selection == SelectionState::kStretching) {
    state_.selection_end_row = Whole(e_.CursorRow);
    state_.selection_end_column = Whole(e_.CursorColumn);
    state_.selection = SelectionState::kFixed;
    return;
  }
  state_.selection_row = Whole(e_.CursorRow);
  state_.selection_column = Whole(e_.CursorColumn);
  state_.selection = SelectionState::kStretching;
}

void ExtendedEditor::ClearSelection() {
  state_.selection = SelectionState::kNone;
}

void ExtendedEditor::CopySelection() {
  const std::optional<Block> block = Selection();
  if (!block) return;
  GiveClipboard(CopyBlock(e_, Whole(e_.CurrentBoard), *block));
  for (const auto& listener : copied_) listener(state_.clipboard);
}

void ExtendedEditor::GiveClipboard(Clipboard clipboard, std::string name, int approximated) {
  state_.clipboard = std::move(clipboard);
  state_.clipboard_name = std::move(name);
  state_.clipboard_approximated = approximated;
  state_.clipboard_on_view = true;
}

void ExtendedEditor::PasteClipboard() {
  OwnStep([this]() -> std::optional<Block> {
    if (state_.clipboard.cells.empty()) return std::nullopt;
    return PasteBlock(e_, Whole(e_.CurrentBoard), Whole(e_.CursorRow), Whole(e_.CursorColumn),
                      state_.clipboard, KeptCell());
  });
}

void ExtendedEditor::FillSelection() {
  OwnStep([this]() -> std::optional<Block> {
    const std::optional<Block> block = Selection();
    if (!block) return std::nullopt;
    return FillBlock(e_, Whole(e_.CurrentBoard), *block, CurrentItem(e_), KeptCell());
  });
}

void ExtendedEditor::EraseSelection() {
  OwnStep([this]() -> std::optional<Block> {
    const std::optional<Block> block = Selection();
    if (!block) return std::nullopt;
    return FillBlock(e_, Whole(e_.CurrentBoard), *block, kBlankCell, KeptCell());
  });
}

void ExtendedEditor::FloodFillAtCursor() {
  OwnStep([this] {
    return FloodFill(e_, Whole(e_.CurrentBoard), Whole(e_.CursorRow), Whole(e_.CursorColumn),
                     CurrentItem(e_), KeptCell());
  });
}

void ExtendedEditor::ReplaceLikeCursor() {
  OwnStep([this] {
    return ReplaceLike(e_, Whole(e_.CurrentBoard), Whole(e_.CursorRow), Whole(e_.CursorColumn),
                       CurrentItem(e_), KeptCell());
  });
}

}  // namespace kvl
