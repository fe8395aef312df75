// The recovery copy: where it goes, writing it safely, the world as editing began, and whether
// memory holds more.
#include "shell/recovery.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>

#include "files/file_errors.hpp"
#include "files/spare_folders.hpp"
#include "files/unique_fd.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// Enough for years of crashes; past it the next folder is tried.
constexpr int kMaxCopies = 99;
constexpr int kCopyFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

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

bool EditingWorld(const Editor& editor) {
  return editor.LoadStatus == 1 && editor.WorldLocked == 0 && editor.CreatingWorld == 0;
}

std::vector<fs::path> RecoveryFolders(const fs::path& world) {
  return SpareFolders(world);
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
      // Outside the world's own folder a copy is for its owner alone, whatever the world's mode.
      bool written = created && fchmod(fd.get(), i == 0 ? mode : 0600) == 0 &&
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

// One listing of each folder, not a look at every name a copy could take.
std::vector<fs::path> RecoveryCopies(const fs::path& world, const std::vector<fs::path>& folders) {
  const std::string first = RecoveryName(world, 1).string();
  std::vector<fs::path> copies;
  for (const fs::path& folder : folders) {
    std::vector<std::pair<int, fs::path>> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
      const std::string name = entry.path().filename().string();
      if (name.rfind(first, 0) != 0) continue;
      int number = 1;
      if (name.size() > first.size()) {
        const std::string rest = name.substr(first.size());
        if (rest.size() < 2 || rest[0] != '.' || rest[1] == '0' ||
            rest.find_first_not_of("0123456789", 1) != std::string::npos || rest.size() > 3)
          continue;
        number = std::stoi(rest.substr(1));
        if (number < 2 || number > kMaxCopies) continue;
      }
      std::error_code ignored;
      if (entry.is_regular_file(ignored) && !entry.is_symlink(ignored))
        found.emplace_back(number, entry.path());
    }
    std::sort(found.begin(), found.end());
    for (auto& [number, copy] : found) copies.push_back(folder / copy.filename());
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

void TellRecoveryCopies(Console& console) {
  if (!console.IsOpen(kWorldFileNumber)) return;
  const fs::path world = console.FilePath(kWorldFileNumber);
  std::string names;
  std::error_code ignored;
  const std::vector<fs::path>& told = console.ToldFiles();
  for (const fs::path& copy : RecoveryCopies(world, RecoveryFolders(world))) {
    if (std::any_of(told.begin(), told.end(),
                    [&](const fs::path& named) { return fs::equivalent(copy, named, ignored); }))
      continue;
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

bool UnsavedWorld::KeepUnsavedWorld(const std::string& cause) {
  Console& console = editor_.console();
  try {
    const std::optional<KeptCopy> kept = WriteRecoveryCopy();
    console.Tell(kept ? cause + "; " + KeptNote(*kept) : cause, kept ? kept->path : fs::path());
    TellRecoveryCopies(console);
    return !kept || !kept->path.empty();
  } catch (const RuntimeError& error) {
    console.Tell(cause + "; your edits could not be kept (" +
                 (error.reason.empty() ? "error " + std::to_string(error.code) : error.reason) +
                 ")");
  } catch (const std::exception& failure) {
    console.Tell(cause + "; your edits could not be kept (" + failure.what() + ")");
  }
  return false;
}

}  // namespace kvl
