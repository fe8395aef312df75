#include "shell/editor.hpp"

namespace kvl {

void Editor::QuitEditor() {}

}  // namespace kvl
