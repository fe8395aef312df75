#include "shell/editor.hpp"

namespace kvl {

void Editor::DrawSidebar() {}

void Editor::ShowStatus() {}

}  // namespace kvl
