// Extended mode joined to the editor, the frame around each key, and the moves to the edges.
#include "extended/extended_editor.hpp"

namespace kvl {

ExtendedEditor::ExtendedEditor(Editor& editor) : e_(editor), console_(editor.console()) {
  e_.WhenEditingBegins([this] {
    StartHistory();
    ShowInfoLine();
  });
  e_.WhenSaved([this] { NoteSaved(); });
}

void ExtendedEditor::BeginKey() {
  BeginStep();
}

// A draw-mode stroke, or a drag of the mouse, stays one step until it ends.
void ExtendedEditor::EndKey() {
  if (e_.DrawMode != 1 && !state_.mouse_dragging) CommitStep();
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
