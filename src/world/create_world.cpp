#include "shell/editor.hpp"

namespace kvl {

void Editor::CreateWorld() {}

}  // namespace kvl
