// --text: a world file as lines of text that a line-by-line diff reads well (git diff through a
// textconv driver): the header, then for each board its glyphs, its colours and its kinds.
#pragma once

#include <string>

#include "render/world_bytes.hpp"

namespace kvlrender {

// The cells as the editor loads them (colours limited), every row a line of its own that
// starts with its row number, each section under a heading that starts with a letter (which
// git's hunk headers then name); the lines of cells start with a digit or a space.
std::string WorldText(const WorldBytes& world);

}  // namespace kvlrender
