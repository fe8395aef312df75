// A grid as a PNG picture of a VGA text screen: 8 x 16 code page 437 glyphs in 9-pixel cells.
#pragma once

#include <string>

#include "render/grid.hpp"

namespace kvlrender {

inline constexpr int kCellWidth = 9;
inline constexpr int kCellHeight = 16;

// The PNG file's bytes; blinking cells are drawn steady. Throws RenderError (kExitOutput).
std::string PngPicture(const Grid& grid);

}  // namespace kvlrender
