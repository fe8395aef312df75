#include "shell/editor.hpp"

namespace kvl {

void Editor::SetDisplayMode() {}

void Editor::SetStartValues() {}

void Editor::AskWorldName() {}

void Editor::BuildScreen() {}

}  // namespace kvl
