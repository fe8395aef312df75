// The one key map: every key the editor takes, the arrows, the keys of the plain editor and of
// extended mode, and the mouse regions, as rows of two tables in key_map.cpp; the key help, the
// key list of --help and the key fuzzer's keys are read from the same rows.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvl {

class Editor;
class ExtendedEditor;

// Hands the main loop's keys to the key map: the plain editor's keys, and with extended (kept
// alive as long as the editor runs) the keys and the mouse of extended mode as well.
void InstallKeyMap(Editor& editor, ExtendedEditor* extended = nullptr);

// Which keys a help shows: those of the plain editor, those extended mode adds to them (with
// the mouse), or every key extended mode takes (the key help over the board).
enum class HelpOf { kPlainEditor, kExtendedAdds, kExtendedMode };

// Columns before a help line's keys: the key help over the board, and --help.
inline constexpr int kOverlayIndent = 1;
inline constexpr int kHelpTextIndent = 2;

// The help, one line for each key or run of keys that do one thing ("U, Ctrl+Z  undo the last
// change"), under a heading for each state the keys work in. Every key of every row is named
// on a line, and no line is wider than the keys' width plus indent and the longest help.
std::vector<std::string> KeyHelpLines(HelpOf which, int indent);

// The keys part of --help: the plain editor's keys, then those of -e.
std::string KeyHelpText();

// How the help names a key: "U", "Ctrl+Z", "Space", "PgDn", "F1". A key is one character, or
// code 0 and a scan code.
std::string KeyLabel(const std::string& key);

// The keys of the rows of extended mode that do what name says (the rows' names), each as the
// editor gets it: one character, or code 0 and a scan code. Empty for a name no row has.
std::vector<std::string> KeysNamed(std::string_view name);
// The names of the rows of extended mode.
std::vector<std::string_view> ExtendedRowNames();

}  // namespace kvl
