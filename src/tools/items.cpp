#include "shell/editor.hpp"

namespace kvl {

void Editor::PlaceItem() {}

void Editor::PatternSelector() {}

}  // namespace kvl
