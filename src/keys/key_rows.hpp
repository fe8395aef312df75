// The rows of the one key map, as the main loop and the key help read them: each row names the
// keys it takes, the mode and states it applies in, what it does, and its line of help.
#pragma once

#include <span>
#include <string_view>

#include "console/port.hpp"
#include "editor/editor.hpp"
#include "extended/extended_editor.hpp"

namespace kvl::keys {

// Which editors a row binds in.
enum class Mode { kBoth, kExtended };

// The states a row applies in, as a set.
using States = unsigned;
constexpr States In(KeyState state) {
  return 1u << static_cast<unsigned>(state);
}
constexpr States kEditing = In(KeyState::kEditing);
constexpr States kText = In(KeyState::kText);
constexpr States kLines = In(KeyState::kLines);
constexpr States kChart = In(KeyState::kChart);
constexpr States kHelp = In(KeyState::kHelp);
constexpr States kOnBoard = kEditing | kLines;  // the board's own keys, also while drawing lines

// Keys a row matches beyond the characters and scan codes it lists.
enum class Also { kNothing, kAnyScanCode, kPrintable, kPaste, kAnyKey };

struct Target {
  Editor& e;
  ExtendedEditor* x;  // only for the rows of extended mode
};

struct KeyBinding {
  Mode mode = Mode::kBoth;
  States states = kOnBoard;
  std::string_view keys = {};        // each character is one key
  std::string_view scan_codes = {};  // extended keys: code 0, then one of these
  Also also = Also::kNothing;
  float EditorState::*flag = nullptr;  // when set, the row binds only while flag holds flag_value
  float flag_value = 0;
  // What the row does, named for whoever models the keys (the key fuzzer); empty for rows
  // that only pass a key on.
  std::string_view name = {};
  // The row's line in the key help; empty: its keys join the line of the row before, or, for a
  // row of no key of its own, it is not shown.
  std::string_view help = {};
  void (*action)(Target&) = nullptr;
  bool ends_pass = true;
};

// Where on the screen a mouse report falls.
enum class MouseRegion { kAnywhere, kBoard, kPalette, kSwatches, kChart };

struct MouseBinding {
  States states = kOnBoard;
  MouseReport::Action action = MouseReport::kPress;  // kAnyAction: any
  MouseRegion region = MouseRegion::kAnywhere;
  MouseReport::Button button = MouseReport::kNone;  // kNone: any button
  // The row's line in the key help, what the mouse does and what that does; empty: not shown.
  std::string_view label = {};
  std::string_view help = {};
  // slot: the pattern or colour under the pointer in the palette or the swatches.
  void (*act)(ExtendedEditor&, const MouseReport&, int slot) = nullptr;
};

constexpr auto kAnyAction = static_cast<MouseReport::Action>(0);

// Read top to bottom as the main loop tries them (key_map.cpp).
std::span<const KeyBinding> KeyRows();
std::span<const MouseBinding> MouseRows();

}  // namespace kvl::keys
