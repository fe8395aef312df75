// The kvledit command line: its options and the world it names, as plain values (no terminal
// is touched here, and files are only looked at).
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
  // The world's path as given (a leading "~/" made the home folder); empty when none was.
  std::string given;
  // --extended: undo and redo, both boards, pick, key help, the info line, faster moves.
  bool extended = false;
  // --import FILE (extended mode only): a file to put in the clipboard, as given; --board N:
  // the board taken when it is a world.
  std::optional<std::string> import_file;
  std::optional<int> import_board;
  // --ice / --blink: for art without a SAUCE record, the blink bit means a bright background
  // (true) or blink (false); nothing: as SAUCE says, blink without it.
  std::optional<bool> import_ice;
  // --from ROW,COL: the art's cell (1-based) that becomes the clipboard's top-left one.
  int import_from_row = 1;
  int import_from_column = 1;
  // The terminal's character set: the locale's, or forced by --utf8 or --cp437.
  enum class Characters { kLocale, kUtf8, kCp437 };
  Characters characters = Characters::kLocale;
  // For kUsageError and kBadName: one line, without the program's name.
  std::string error;
};

// args are the arguments after the program's name; home is $HOME (for a leading "~/").
StartOptions ParseCommandLine(const std::vector<std::string>& args, const std::string& home);

// Makes the world's folder the current one, so the world opens as a name typed there, unless
// the world named is refused before the terminal is touched: the name is a folder, a device or
// anything else but a regular file, as given or as its world file (status 2), another kvledit
// has the world open, or the folder cannot be entered (status 1). The refusal, or nothing.
struct Refusal {
  int status;
  std::string message;  // one line, without the program's name
};
std::optional<Refusal> EnterWorldFolder(const StartOptions& options);

// The short usage that follows a command-line error.
std::string UsageText();
// --help: the usage, the options, then the key list given (the key map's).
std::string HelpText(const std::string& keys);
// --version.
std::string VersionText();

}  // namespace kvl
