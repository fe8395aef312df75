// The recovery copy: the world as editing began, whether memory holds more, and the writing.
#include "shell/recovery.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "world/world_format.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// A world is in memory from the end of its first full redraw on; not at the name prompt or the
// banner, not while a new world is being made, and not for a refused locked world.
bool EditingWorld(const Editor& editor) {
  return editor.LoadStatus == 1 && editor.WorldLocked == 0 && editor.CreatingWorld == 0;
}

// Creates an empty copy with the world file's permissions, so a private world does not become
// readable through its copy. Returns false when nothing was created (the copy exists, or the
// world's mode cannot be read): the atomic write then keeps the existing mode or uses the default.
bool CreateWithModeOf(const fs::path& copy, const fs::path& world) {
  struct stat info {};
  if (stat(world.c_str(), &info) != 0) return false;
  const int fd = open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  fchmod(fd, info.st_mode & 07777);
  close(fd);
  return true;
}

}  // namespace

fs::path RecoveryPath(const fs::path& world_file) {
  fs::path copy = world_file;
  copy += ".recovered";
  return copy;
}

std::string RecoveryWatch::NextKey(double timeout_seconds) {
  Observe();
  return inner_.NextKey(timeout_seconds);
}

// No edit can come before the first key of editing, so the first wait sees the world as opened.
void RecoveryWatch::Observe() {
  if (noted_ || editor_ == nullptr || !EditingWorld(*editor_)) return;
  try {
    opened_file_ = editor_->console().FileContent(kWorldFileNumber, kWorldFileLength);
    opened_image_ = editor_->WorldFileImage();
    noted_ = true;
  } catch (const RuntimeError&) {
    // Without a note the file itself is the measure; the editor must not fail over this.
  }
}

bool RecoveryWatch::WriteRecoveryCopy() {
  if (editor_ == nullptr || !EditingWorld(*editor_)) return false;
  Console& console = editor_->console();
  // The world's part of the file decides; bytes past it are the same in file and copy.
  const std::string file = console.FileContent(kWorldFileNumber, kWorldFileLength);
  const std::string image = editor_->WorldFileImage();
  // While the file still holds what was opened, only a change since opening counts; after a
  // save (or any other writer) the file as loading would see it is the measure.
  const bool changed = (noted_ && file == opened_file_) ? image != opened_image_
                                                        : image != EncodeWorld(DecodeWorld(file));
  if (!changed) return false;

  const fs::path world = console.FilePath(kWorldFileNumber);
  const fs::path copy = RecoveryPath(world);
  const bool created = CreateWithModeOf(copy, world);
  try {
    console.WriteWithTail(kWorldFileNumber, copy, image);
  } catch (const RuntimeError&) {
    if (created) unlink(copy.c_str());
    throw;
  }
  return true;
}

}  // namespace kvl
