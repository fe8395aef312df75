// The one key map: every key the editor takes, the arrows, the keys of the plain editor and of
// extended mode, and the mouse regions, as rows of two tables in key_map.cpp.
#pragma once

namespace kvl {

class Editor;
class ExtendedEditor;

// Hands the main loop's keys to the key map: the plain editor's keys, and with extended (kept
// alive as long as the editor runs) the keys and the mouse of extended mode as well.
void InstallKeyMap(Editor& editor, ExtendedEditor* extended = nullptr);

}  // namespace kvl
