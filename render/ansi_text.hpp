// A grid as UTF-8 text with SGR colour sequences, for any terminal and for less -R.
#pragma once

#include <string>

#include "render/grid.hpp"

namespace kvlrender {

// Every row starts with a full SGR sequence and ends with a reset and a newline.
std::string AnsiText(const Grid& grid);
// The same without the last row's newline, so a terminal of the grid's size shows it whole
// instead of scrolling its first row away.
std::string AnsiScreenText(const Grid& grid);

}  // namespace kvlrender
