// Pictures drawn by the editor itself: its start-up runs on a console that shows nothing, over
// a private copy of the world file, so every picture is the editor's own screen.
#pragma once

#include <string>

#include "render/grid.hpp"
#include "render/world_bytes.hpp"

namespace kvlrender {

// Board 1 or 2 as the full redraw draws it (rows 1-23, columns 1-59), without cursor or markers.
Grid BoardPicture(const WorldBytes& world, int board);

// The whole 80 x 25 editing screen as the editor first shows it: sidebar, board, markers,
// cursor glyph and player; extended: as `kvledit -e` shows it, with the info line on row 24.
Grid ScreenPicture(const WorldBytes& world, bool extended = false);

// The bytes of the new world the editor creates when given name (a name it accepts) at its
// prompt for a file that holds no world yet.
std::string CreatedWorld(const std::string& name);

}  // namespace kvlrender
