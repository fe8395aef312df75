// The recovery copy: where it goes, writing it safely, the world as editing began, and whether
// memory holds more.
#include "shell/recovery.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>

#include "files/file_errors.hpp"
#include "files/unique_fd.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Enough for years of crashes; past it the next folder is tried.
constexpr int kMaxCopies = 99;
constexpr int kCopyFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

// A world is in memory from the end of its first full redraw on; not at the name prompt or the
// banner, not while a new world is being made, and not for a refused locked world.
bool EditingWorld(const Editor& editor) {
  return editor.LoadStatus == 1 && editor.WorldLocked == 0 && editor.CreatingWorld == 0;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// One folder's attempt: the descriptor of a new copy, or -1 with errno set.
int CreateCopy(const fs::path& folder, const fs::path& world, fs::path& copy) {
  for (int number = 1; number <= kMaxCopies; ++number) {
    copy = folder / RecoveryName(world, number);
    const int fd = open(copy.c_str(), kCopyFlags, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::optional<fs::path> StateFolder() {
  const fs::path state = Environment("XDG_STATE_HOME");
  const std::string home = Environment("HOME");
  if (state.is_absolute()) return state / "kvledit";
  if (!home.empty()) return fs::path(home) / ".local/state/kvledit";
  return std::nullopt;
}

void MakeFolder(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    mkdir(made.c_str(), 0700);
  }
}

std::vector<fs::path> RecoveryFolders(const fs::path& world) {
  std::vector<fs::path> folders{world.parent_path().empty() ? fs::path(".") : world.parent_path()};
  if (const std::optional<fs::path> state = StateFolder()) folders.push_back(*state);
  const std::string temporary = Environment("TMPDIR");
  folders.push_back(temporary.empty() ? "/tmp" : temporary);
  return folders;
}

fs::path RecoveryName(const fs::path& world, int number) {
  std::string name = world.filename().string() + ".recovered";
  if (number > 1) name += "." + std::to_string(number);
  return name;
}

KeptCopy KeepCopy(Console& console, const std::string& image,
                  const std::vector<fs::path>& folders) {
  KeptCopy kept;
  try {
    const fs::path world = console.FilePath(kWorldFileNumber);
    struct stat info {};
    const mode_t mode = stat(world.c_str(), &info) == 0 ? info.st_mode & 0777 : 0600;
    for (std::size_t i = 0; i < folders.size(); ++i) {
      if (i > 0) MakeFolder(folders[i]);
      fs::path copy;
      UniqueFd fd(CreateCopy(folders[i], world, copy));
      const bool created = fd.valid();
      bool written = created && fchmod(fd.get(), mode) == 0 &&
                     console.WriteImageTo(kWorldFileNumber, fd, image);
      const int error_number = errno;
      if (created && !fd.Close() && written) written = false;
      if (written) {
        kept.path = copy;
        return kept;
      }
      if (created) unlink(copy.c_str());
      // The first refusal is the one that matters most: the folder of the world itself.
      if (kept.failure.empty()) kept.failure = FileFailure("write", copy, error_number);
    }
  } catch (const std::exception& failure) {
    kept.failure = failure.what();
  }
  return kept;
}

std::string KeptNote(const KeptCopy& kept) {
  if (!kept.path.empty()) return "your edits are in " + ShownPath(kept.path);
  return "your edits could not be kept (" + kept.failure + ")";
}

std::vector<fs::path> RecoveryCopies(const fs::path& world, const std::vector<fs::path>& folders) {
  std::vector<fs::path> copies;
  for (const fs::path& folder : folders) {
    for (int number = 1; number <= kMaxCopies; ++number) {
      const fs::path copy = folder / RecoveryName(world, number);
      std::error_code ignored;
      if (fs::is_regular_file(fs::symlink_status(copy, ignored))) copies.push_back(copy);
    }
  }
  return copies;
}

std::string KeepAfterFailedSave(Editor& editor, fs::path& kept_path) {
  Console& console = editor.console();
  if (editor.SaveStatus != 1 || editor.CreatingWorld == 1 || !console.IsOpen(kWorldFileNumber))
    return {};
  std::string image;
  try {
    image = editor.WorldFileImage();
  } catch (const RuntimeError&) {
    return "your edits could not be kept (a value of the world is out of range)";
  }
  const fs::path world = console.FilePath(kWorldFileNumber);
  const KeptCopy kept = KeepCopy(console, image, RecoveryFolders(world));
  kept_path = kept.path;
  return KeptNote(kept);
}

void TellRecoveryCopies(Console& console, const fs::path& recent) {
  if (!console.IsOpen(kWorldFileNumber)) return;
  const fs::path world = console.FilePath(kWorldFileNumber);
  std::string names;
  std::error_code ignored;
  for (const fs::path& copy : RecoveryCopies(world, RecoveryFolders(world))) {
    if (!recent.empty() && fs::equivalent(copy, recent, ignored)) continue;
    names += (names.empty() ? "" : ", ") + ShownPath(copy);
  }
  if (!names.empty()) console.Tell("earlier recovery copies of " + ShownPath(world) + ": " + names);
}

void UnsavedWorld::NoteOpenedWorld() {
  if (noted_ || !EditingWorld(editor_)) return;
  try {
    opened_file_ = editor_.console().FileContent(kWorldFileNumber, kWorldFileLength);
    opened_image_ = editor_.WorldFileImage();
    noted_ = true;
  } catch (const RuntimeError&) {
    // Without a note the file itself is the measure; the editor must not fail over this.
  }
}

std::optional<KeptCopy> UnsavedWorld::WriteRecoveryCopy() {
  if (!EditingWorld(editor_)) return std::nullopt;
  Console& console = editor_.console();  // The world's part of the file decides; bytes past it are
                                         // the same in file and copy.
  const std::string file = console.FileContent(kWorldFileNumber, kWorldFileLength);
  const std::string image = editor_.WorldFileImage();
  // While the file still holds what was opened, only a change since opening counts; after a
  // save (or any other writer) the file as loading would see it is the measure.
  const bool changed = (noted_ && file == opened_file_) ? image != opened_image_
                                                        : image != EncodeWorld(DecodeWorld(file));
  if (!changed) return std::nullopt;
  return KeepCopy(console, image, RecoveryFolders(console.FilePath(kWorldFileNumber)));
}

void UnsavedWorld::KeepUnsavedWorld(const std::string& cause) {
  Console& console = editor_.console();
  try {
    const std::optional<KeptCopy> kept = WriteRecoveryCopy();
    if (kept) console.Tell(cause + "; " + KeptNote(*kept));
    TellRecoveryCopies(console, kept ? kept->path : fs::path());
  } catch (const RuntimeError& error) {
    console.Tell(cause + "; your edits could not be kept (" +
                 (error.reason.empty() ? "error " + std::to_string(error.code) : error.reason) +
                 ")");
  } catch (const std::exception& failure) {
    console.Tell(cause + "; your edits could not be kept (" + failure.what() + ")");
  }
}

}  // namespace kvl
