// The numbers byte files are opened under (1 to 255, as the editor's own programs number them):
// a type of their own, so that no descriptor, count or position passes for one.
#pragma once

namespace kvl {

enum class FileNumber : int {};

}  // namespace kvl
