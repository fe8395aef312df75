// A grid as UTF-8 text with SGR colour sequences, for any terminal and for less -R.
#pragma once

#include <string>

#include "render/grid.hpp"

namespace kvlrender {

// The ANSI colour number (0-15) that shows PC text colour pc (0-15): PC 1 is blue, ANSI 4.
int AnsiColour(int pc);

// Every row starts with a full SGR sequence and ends with a reset and a newline.
std::string AnsiText(const Grid& grid);

}  // namespace kvlrender
