// Extended mode joined to the editor, the frame around each key, and the moves to the edges.
#include "extended/extended_editor.hpp"

namespace kvl {

ExtendedEditor::ExtendedEditor(Editor& editor) : e_(editor), console_(editor.console()) {
  e_.WhenEditingBegins([this] {
    StartHistory();
    // A clipboard the run began with is news: shown once editing begins (after the save that
    // makes a new world, which would otherwise hide it).
    state_.clipboard_on_view = !state_.clipboard.cells.empty();
    ShowInfoLine();
  });
  e_.WhenSaved([this] { NoteSaved(); });
}

void ExtendedEditor::BeginKey() {
  notice_.clear();
  BeginStep();
  MirrorBaseline();
}

// A draw-mode stroke, a drag of the mouse, a run of typing and a line stroke each stay one
// step until they end.
void ExtendedEditor::EndKey() {
  const bool stroke = e_.DrawMode == 1 || state_.mouse_dragging ||
                      state_.key_state == KeyState::kText || state_.key_state == KeyState::kLines;
  MirrorWrites();
  if (!stroke) CommitStep();
  ShowSelection();
  ShowInfoLine();
}

// In draw mode the item lands where the cursor does, as with an arrow.
void ExtendedEditor::MoveToColumn(int column) {
  e_.CursorColumn = static_cast<float>(column);
  e_.CursorMoved();
}

void ExtendedEditor::MoveToRow(int row) {
  e_.CursorRow = static_cast<float>(row);
  e_.CursorMoved();
}

}  // namespace kvl
