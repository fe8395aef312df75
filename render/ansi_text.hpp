// A grid as UTF-8 text with SGR colour sequences, for any terminal and for less -R.
#pragma once

#include <string>

#include "render/grid.hpp"

namespace kvlrender {

// Every row starts with a full SGR sequence and ends with a reset and a newline.
std::string AnsiText(const Grid& grid);

}  // namespace kvlrender
