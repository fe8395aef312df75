// The whole state of the editor: the world being edited and every editor variable, with the
// values they hold at program start. Numbers are single precision, as the world's tools expect.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/file_number.hpp"
#include "format/world_format.hpp"

namespace kvl {

inline constexpr int kCellArraySize = kWorldCells + 1;  // element 0 belongs to no cell
inline constexpr FileNumber kWorldFileNumber{1};

using CellArray = std::array<float, kCellArraySize>;

// Cells marked, each once, in the order first marked.
class CellMarks {
 public:
  void Mark(int index) {
    if (marked_[static_cast<std::size_t>(index)]) return;
    marked_[static_cast<std::size_t>(index)] = true;
    list_.push_back(static_cast<std::uint16_t>(index));
  }
  const std::vector<std::uint16_t>& List() const { return list_; }
  void Clear() {
    for (const std::uint16_t index : list_) marked_[index] = false;
    list_.clear();
  }

 private:
  std::vector<std::uint16_t> list_;
  std::array<bool, kCellArraySize> marked_{};
};

// The cells written since each follower of the world's changes last took them: the undo
// history, the world against its file (WorldChanges), and mirror drawing (extended mode), which
// writes each cell's mirror image after the key that wrote it.
struct ChangedCells {
  void Mark(int index) {
    ForHistory.Mark(index);
    ForFile.Mark(index);
    ForMirror.Mark(index);
  }
  CellMarks ForHistory;
  CellMarks ForFile;
  CellMarks ForMirror;
};

// The tools at program start and in a new world.
inline constexpr float kStartPattern = 1;
inline constexpr float kStartForeground = 15;
inline constexpr float kStartBackground = 1;

struct EditorState {
  // World: cells of both boards and the header.
  CellArray CellChar{};
  CellArray CellForeground{};
  CellArray CellBackground{};
  CellArray CellKind{};
  // Every write of the cell arrays marks its cell here (StoreCell does both).
  ChangedCells WrittenCells;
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
  float CursorRow = kStartRow;
  float CursorColumn = kStartColumn;
  float PrevCursorRow = kStartRow;
  float PrevCursorColumn = kStartColumn;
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
  float CurrentPattern = kStartPattern;
  float CurrentForeground = kStartForeground;
  float CurrentBackground = kStartBackground;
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

  // One cell's four values, marked as written.
  void StoreCell(int index, float code, float foreground, float background, float kind) {
    CellChar[index] = code;
    CellForeground[index] = foreground;
    CellBackground[index] = background;
    CellKind[index] = kind;
    WrittenCells.Mark(index);
  }

  // The values both a fresh start and a new world begin with: the tools, the cursor in the
  // middle of board 1.
  void SetCommonStartValues() {
    CurrentPattern = kStartPattern;
    CurrentForeground = kStartForeground;
    CurrentBackground = kStartBackground;
    CursorRow = kStartRow;
    CursorColumn = kStartColumn;
    CurrentBoard = 1;
  }
};

}  // namespace kvl
