// Keeping the unsaved world when the run is cut short: a copy beside the world file, never
// over it, for the user to look at and rename into place.
#pragma once

#include <filesystem>
#include <string>

#include "console/port.hpp"
#include "shell/editor.hpp"

namespace kvl {

// Where the copy of the world file at world_file goes: the same name with ".recovered" added.
std::filesystem::path RecoveryPath(const std::filesystem::path& world_file);

// A port that hands everything on to another one and, before each key wait, notes the world
// as it stood when editing began. The file alone cannot tell an untouched world from an edited
// one: opening a world already changes it in memory (the player's cell takes the current
// colours, a board without a start cell gets one).
class RecoveryWatch : public Port {
 public:
  explicit RecoveryWatch(Port& inner) : inner_(inner) {}

  // The editor whose world is watched; set before the editor runs.
  void Watch(Editor& editor) { editor_ = &editor; }

  // Writes the world file as a save would leave it (the world in memory, then any bytes the
  // file holds past the world's end) atomically to the recovery path, when a world is being
  // edited and holds changes that are neither in its file nor undone. A new copy gets the world
  // file's permissions. Returns whether it wrote; throws RuntimeError when it cannot write.
  bool WriteRecoveryCopy();

  void Present(const Page& visible) override { inner_.Present(visible); }
  std::string NextKey(double timeout_seconds) override;
  double TimeOfDay() override { return inner_.TimeOfDay(); }
  void Pause(double seconds) override { inner_.Pause(seconds); }
  void Bell() override { inner_.Bell(); }

 private:
  void Observe();

  Port& inner_;
  Editor* editor_ = nullptr;
  bool noted_ = false;
  std::string opened_file_;   // the world's part of the file when editing began
  std::string opened_image_;  // the world in memory then
};

}  // namespace kvl
