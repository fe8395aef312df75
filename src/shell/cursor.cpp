#include "shell/editor.hpp"

namespace kvl {

void Editor::ClampCursor() {}

void Editor::CursorMoved() {}

void Editor::MoveCursorGlyph() {}

void Editor::RestorePrevCell() {}

void Editor::BlinkCursor() {}

}  // namespace kvl
