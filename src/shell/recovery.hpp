// Keeping the unsaved world when a save fails or the run is cut short: a new copy beside the
// world file, or in the state or temporary folder when that folder refuses it, never over
// anything, for the user to look at and rename into place.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.hpp"
#include "files/numbered_copy.hpp"
#include "files/spare_folders.hpp"

namespace kvl {

// Whether a world is being edited: in memory from the end of its first full redraw on; not at
// the name prompt or the banner, not while a new world is being made, nor a refused locked one.
bool EditingWorld(const Editor& editor);

// The names a copy of world takes in a folder, in order: NAME.recovered, NAME.recovered.2, ...
// (see NumberedName).
std::filesystem::path RecoveryName(const std::filesystem::path& world, int number);

struct KeptCopy {
  std::filesystem::path path;  // empty: no copy could be written
  std::string failure;         // why, when none could
};

// Writes image, then whatever the open world file holds past it (what a save would leave), to
// the first free recovery name in the first folder that takes it. The copy is created new
// (never through a link, never over a file) with the world file's permissions; a copy that
// fails part way is removed again. Raises no error.
KeptCopy KeepCopy(Console& console, const std::string& image,
                  const std::vector<std::filesystem::path>& folders);

// What to tell the user about a kept copy: where the edits are, or that they are lost and why.
std::string KeptNote(const KeptCopy& kept);

// The recovery copies of world that stand in folders, in the order of the folders and names.
std::vector<std::filesystem::path> RecoveryCopies(
    const std::filesystem::path& world, const std::vector<std::filesystem::path>& folders);

// Keeps the world in memory after its save failed and returns the note for the user (the copy
// in kept_path); empty when there is nothing to keep (no save failed, or the failed save was
// of a new blank world).
std::string KeepAfterFailedSave(Editor& editor, std::filesystem::path& kept_path);

// As editing of the open world begins (leftovers.cpp): removes the temporary files of its
// interrupted saves and tells, for standard error, of spare copies an interrupted in-place save
// left where the world is damaged or older than they are; those stay where they are. With
// only_if_damaged, nothing is done for a world that is not damaged.
void ClearLeftovers(Console& console, bool only_if_damaged = false);

// Tells the console, for standard error, which other recovery copies of the open world exist
// than those its earlier lines name; for a world too damaged to edit, spare copies too (see
// ClearLeftovers).
void TellRecoveryCopies(Console& console);

// The recovery copy of what memory holds beyond the world file, for one editor. Whether there
// is anything to keep is the editor's WorldChanges to say: opening a world already changes it in
// memory (the player's cell takes the current colours, a board without a start cell gets one),
// so the file alone cannot tell an untouched world from an edited one.
class UnsavedWorld {
 public:
  // Joined to the editor: as editing begins, the leftovers of interrupted saves are looked at
  // (ClearLeftovers).
  explicit UnsavedWorld(Editor& editor);

  // Writes the world file as a save would leave it (the world in memory, then any bytes the
  // file holds past the world's end) to a new recovery copy (see KeepCopy), when a world is
  // being edited and differs from its file. Nothing when there is nothing to keep; throws
  // RuntimeError when the world cannot be put into bytes.
  std::optional<KeptCopy> WriteRecoveryCopy();

  // After a signal: keeps the unsaved world and tells the console, in one line that begins with
  // cause, what became of it, then of earlier copies. Returns false when edits could not be
  // kept. Nothing escapes from here: the terminal must be restored after it.
  bool KeepUnsavedWorld(const std::string& cause);

 private:
  Editor& editor_;
};

}  // namespace kvl
