#include "shell/editor.hpp"

namespace kvl {

void Editor::RedrawBoard() {}

}  // namespace kvl
