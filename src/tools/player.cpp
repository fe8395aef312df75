#include "shell/editor.hpp"

namespace kvl {

void Editor::DrawPlayer() {}

void Editor::ChangePlayerChar() {}

}  // namespace kvl
