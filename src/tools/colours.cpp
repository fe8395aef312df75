#include "shell/editor.hpp"

namespace kvl {

void Editor::ForegroundSelector() {}

void Editor::BackgroundSelector() {}

void Editor::ApplyFlashing() {}

}  // namespace kvl
