// The rows of the command tables: which keys run which verb. The main loop's own table is in
// shell/main_loop.cpp; the extended commands are rows of the same kind, each list kept in the
// folder whose verbs it runs and gathered here.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "editor/editor_state.hpp"

namespace kvl {

class Editor;

// One row: the keys that match (each character is one key; scan_codes are the extended keys,
// code 0 followed by one of them), an optional mode that must hold a value, the command, and
// whether the pass ends after it.
struct Command {
  std::string_view keys;
  float EditorState::*mode;
  float mode_value;
  void (*action)(Editor&);
  bool ends_pass;
  std::string_view scan_codes = {};
};

inline constexpr bool kEndsPass = true;

inline bool Matches(const Command& command, const EditorState& state, const std::string& key) {
  const bool one = key.size() == 1 && command.keys.find(key[0]) != std::string_view::npos;
  const bool extended = key.size() == 2 && key[0] == '\0' &&
                        command.scan_codes.find(key[1]) != std::string_view::npos;
  if (!one && !extended) return false;
  return command.mode == nullptr || state.*command.mode == command.mode_value;
}

// The commands of extended mode, by folder.
std::span<const Command> HistoryCommands();  // editor/history.cpp: undo and redo
std::span<const Command> BoardCommands();    // display/board.cpp: the other board
std::span<const Command> HelpCommands();     // display/key_help.cpp: the key help
std::span<const Command> PickCommands();     // tools/colours.cpp: the cell as the current item
std::span<const Command> MoveCommands();     // shell/cursor.cpp: the faster moves
std::span<const Command> BlockCommands();    // tools/block_commands.cpp: blocks and fills

}  // namespace kvl
