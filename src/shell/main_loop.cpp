#include "shell/editor.hpp"

namespace kvl {

void Editor::MainLoop() {}

void Editor::RepaintScreen() {}

}  // namespace kvl
