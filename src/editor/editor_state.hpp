// The whole state of the editor: the world being edited and every editor variable, with the
// values they hold at program start. Numbers are single precision, as the world's tools expect.
#pragma once

#include <array>
#include <string>

#include "world/world_format.hpp"

namespace kvl {

inline constexpr int kCellArraySize = kWorldCells + 1;  // element 0 belongs to no cell
inline constexpr int kWorldFileNumber = 1;

using CellArray = std::array<float, kCellArraySize>;

struct EditorState {
  // World: cells of both boards and the header.
  CellArray CellChar{};
  CellArray CellForeground{};
  CellArray CellBackground{};
  CellArray CellKind{};
  std::string WorldHeader;
  float WorldLocked = 0;
  std::array<float, 4> HeaderValues{};

  // World and file.
  std::string WorldName;
  std::string WorldFileName;
  std::string FirstByteProbe;
  std::string LastKey;

  // Board view and cursor.
  float CurrentBoard = 1;
  float DrawCellIndex = 0;
  float CursorRow = 12;
  float CursorColumn = 30;
  float PrevCursorRow = 12;
  float PrevCursorColumn = 30;
  float BlinkTimerRef = 0;

  // Player.
  float PlayerRow = 0;
  float PlayerColumn = 0;
  float PrevPlayerRow = 0;
  float PrevPlayerColumn = 0;
  float PlacePlayerRequest = 0;
  float PlayerChar = 2;
  float PlayerForeground = 15;
  float PlayerBackground = 1;
  float PlayerCellIndex = 0;
  float FirstPlayerPlacement = 1;

  // Tools and modes.
  float CurrentPattern = 1;
  float CurrentForeground = 15;
  float CurrentBackground = 1;
  float Flashing = 0;
  float DrawMode = 0;
  float SelectorAdvance = 0;
  float InForegroundSelector = 0;
  float InBackgroundSelector = 0;
  std::string ItemChar;
  std::string LastChar = " ";

  // Status and control flags.
  float LoadStatus = 0;
  float SaveStatus = 0;
  float CreateStatus = 0;
  float CreatingWorld = 0;
  float RedrawOnly = 0;
};

}  // namespace kvl
