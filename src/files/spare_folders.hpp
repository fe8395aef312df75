// Where the editor's own files go when they cannot stand beside the world: the state folder
// ($XDG_STATE_HOME/kvledit, ~/.local/state/kvledit by default), then $TMPDIR (/tmp by default).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kvl {

// The state folder, or nothing when neither $XDG_STATE_HOME (absolute) nor $HOME names one, or
// when the folder standing there is not the effective user's own or others may write it
// (refused then says so, in one line).
struct FoundStateFolder {
  std::optional<std::filesystem::path> folder;
  std::string refused;
};
FoundStateFolder FindStateFolder();
// The folder of FindStateFolder, when it may be used.
std::optional<std::filesystem::path> StateFolder();

// Where spare copies (NAME.old) and recovery copies (NAME.recovered) of the file at path go, in
// order: its own folder, the state folder, then the temporary folder.
std::vector<std::filesystem::path> SpareFolders(const std::filesystem::path& path);

// Makes folder and the folders above it, private (0700) where this makes them. Allocates
// nothing, so that a fault's recovery copy may call it from a signal handler.
void MakeFolder(const char* folder);
inline void MakeFolder(const std::filesystem::path& folder) {
  MakeFolder(folder.c_str());
}

}  // namespace kvl
