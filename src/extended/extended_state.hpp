// What extended mode keeps beside the editor's own state: the block selection, a mouse drag in
// progress and the copied block. Rows and columns are board places, 1-based.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "extended/box_lines.hpp"
#include "format/clipboard.hpp"
#include "format/world_format.hpp"

namespace kvl {

// A rectangle of board cells, inclusive, top-left to bottom-right.
struct Block {
  int top = 1;
  int left = 1;
  int bottom = 1;
  int right = 1;

  bool Holds(int row, int column) const {
    return row >= top && row <= bottom && column >= left && column <= right;
  }
  bool operator==(const Block&) const = default;
};

enum class SelectionState {
  kNone,
  kStretching,  // from its corner to the cursor
  kFixed,       // from its corner to its end
};

// What the keys do: edit the board, type text onto it, draw box lines with the arrows, or work
// a screen that stands over the board (the character chart, the key help) until it closes.
enum class KeyState { kEditing, kText, kLines, kChart, kHelp };

enum class LineStyle { kSingle, kDouble };

struct ExtendedState {
  KeyState key_state = KeyState::kEditing;

  // Text mode: the column a line end goes back to (where typing began).
  int text_column = 1;
  // Line mode: the style the arrows draw in, and the joins each cell was given with the glyph
  // they made (a lone arm shows as a straight line, which alone would read as two arms).
  LineStyle line_style = LineStyle::kSingle;
  struct LineJoin {
    std::uint8_t code = 0;
    Arms arms{};
  };
  std::array<LineJoin, kWorldCells + 1> line_joins{};
  // The character chart: the highlighted code.
  int chart_code = 0;
  // The page of the key help on view, from 0.
  int help_page = 0;
  // Y: every write mirrored across column 30.
  bool mirror = false;

  // A save worked and nothing changed since: the info line says so.
  bool saved = false;
  // S found the world file changed on disk and wrote nothing: the info line says so, and S
  // again within a few seconds of this time of day (in milliseconds) writes over it.
  bool disk_warning = false;
  int disk_warning_at_ms = 0;
  // A failing S told its reason for the end of the run; a save that works after it says so.
  bool save_failure_told = false;

  SelectionState selection = SelectionState::kNone;
  int selection_row = 0;
  int selection_column = 0;
  int selection_end_row = 0;
  int selection_end_column = 0;

  // The left button is held on the board: the drag paints, and its step stays open.
  bool mouse_dragging = false;
  int drag_row = 0;  // the drag's last cell
  int drag_column = 0;
  std::array<bool, kBoardCells> drag_painted{};  // the cells this drag has placed on

  // What K copied last, or what the run began with (a file imported, or the clipboard kept
  // from an earlier run); across boards. Its name, for the info line, when it came from a file.
  Clipboard clipboard;
  std::string clipboard_name;
  // How many of an imported file's cells the board could only approximate.
  int clipboard_approximated = 0;
  // The info line shows the clipboard in place of the history fields, from the moment it is
  // filled until the world next changes.
  bool clipboard_on_view = false;
};

}  // namespace kvl
