#include "shell/editor.hpp"

namespace kvl {

void Editor::OpenWorldFile() {}

void Editor::LoadWorld() {}

void Editor::RefuseLockedWorld() {}

void Editor::SaveWorld() {}

}  // namespace kvl
namespace kvl {
std::string Editor::WorldFileImage() const { return {}; }
}  // namespace kvl
