#include "shell/editor.hpp"

namespace kvl {

void Editor::ErrorHandler() {}

}  // namespace kvl
