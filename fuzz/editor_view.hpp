// The editor's state seen through the file layout: its cells as records, and the board on a
// screen page as the records must show there.
#pragma once

#include <cstdint>

#include "console/screen.hpp"
#include "editor/editor_state.hpp"
#include "require.hpp"
#include "world_layout.hpp"

namespace kvl::fuzz {

inline std::uint8_t WholeByte(float value) {
  Require(value >= 0 && value <= 255 && value == static_cast<float>(static_cast<int>(value)),
          "a cell value is not a whole byte");
  return static_cast<std::uint8_t>(value);
}

inline Record CellOf(const EditorState& editor, int index) {
  return {WholeByte(editor.CellChar[index]), WholeByte(editor.CellForeground[index]),
          WholeByte(editor.CellBackground[index]), WholeByte(editor.CellKind[index])};
}

// How a record looks on the screen: foreground 16 to 31 is the colour 16 lower, blinking;
// background 8 to 15 is the colour 8 lower.
inline Cell Shown(const Record& record) {
  Cell cell;
  cell.code = record.code;
  cell.foreground = static_cast<std::uint8_t>(record.foreground % 16);
  cell.blink = record.foreground >= 16;
  cell.background = static_cast<std::uint8_t>(record.background % 8);
  return cell;
}

}  // namespace kvl::fuzz
