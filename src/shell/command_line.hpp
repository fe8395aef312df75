// The kvledit command line: its options and the world it names, as plain values (no terminal,
// no file is touched here).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kvl {

struct StartOptions {
  enum class Action { kEdit, kHelp, kVersion, kUsageError, kBadName };
  Action action = Action::kEdit;
  // The folder the world lives in; empty for the current folder.
  std::string folder;
  // The world's name as if typed at the prompt (code page 437 bytes, without .KVL); nothing
  // when no world was named and the editor asks for one.
  std::optional<std::string> world_name;
  // --extended: undo and redo, both boards, pick, key help, the info line, faster moves.
  bool extended = false;
  // --import FILE (extended mode only): a file to put in the clipboard, as given; --board N:
  // the board taken when it is a world.
  std::optional<std::string> import_file;
  std::optional<int> import_board;
  // For kUsageError and kBadName: one line, without the program's name.
  std::string error;
};

// args are the arguments after the program's name; home is $HOME (for a leading "~/").
StartOptions ParseCommandLine(const std::vector<std::string>& args, const std::string& home);

// The short usage that follows a command-line error.
std::string UsageText();
// --help: the usage, the options and the keys, in one 80 x 24 screen.
std::string HelpText();
// --version.
std::string VersionText();

}  // namespace kvl
