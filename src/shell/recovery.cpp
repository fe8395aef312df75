// The recovery copy: where it goes, writing it safely, and when memory holds more than the file.
#include "shell/recovery.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <exception>
#include <memory>

#include "files/file_errors.hpp"
#include "files/spare_folders.hpp"
#include "files/system_calls.hpp"
#include "files/unique_fd.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// The image and what the open world file holds past it, as a save would leave them.
struct ImageOfTheOpenWorld {
  // Both pointers are borrowed: KeepCopy builds this on its stack, and it only has to last for the
  // WriteCopyOf call.
  Console* console;
  const std::string* image;
};

// The callback KeepCopy hands to WriteCopyOf; context must point to an ImageOfTheOpenWorld. An
// exception from the console is turned into a false return here.
bool WriteImageOfTheOpenWorld(int fd, const void* context) {
  const auto& content = *static_cast<const ImageOfTheOpenWorld*>(context);
  UniqueFd copy(fd);  // lent: the writer of the copy closes it
  bool written = false;
  try {
    written = content.console->WriteImageTo(kWorldFileNumber, copy, *content.image);
  } catch (const std::exception&) {
    // The exception brings no errno of its own, so a general I/O error is set to go with the false
    // return.
    errno = EIO;
  }
  // Comes after the catch so that the descriptor is given up on the failed path too; otherwise the
  // destructor of copy would close it under its owner.
  copy.Release();
  return written;
}

}  // namespace

bool EditingWorld(const Editor& editor) {
  return editor.LoadStatus == 1 && editor.WorldLocked == 0 && editor.CreatingWorld == 0;
}

// Only the file name of world is used, so the result has no folder and must be joined to one:
// "maps/a.kvl" with number 1 gives "a.kvl.recovered".
fs::path RecoveryName(const fs::path& world, int number) {
  return NumberedName(world.filename().string() + std::string(kRecoverySuffix), number);
}

// On return either path or failure is filled. Standard exceptions, such as one from FilePath, end
// up as the failure text.
KeptCopy KeepCopy(Console& console, const std::string& image,
                  const std::vector<fs::path>& folders) {
  KeptCopy kept;
  try {
    const fs::path world = console.FilePath(kWorldFileNumber);
    const auto plan = std::make_unique<CopyPlan>();
    if (!PlanCopy(world, folders, *plan)) {
      kept.failure = FileFailure("write", world.string() + ".recovered", ENAMETOOLONG);
      return kept;
    }
    const ImageOfTheOpenWorld content{&console, &image};
    char shown[CopyPlan::kPathSize];
    // Starts as an empty string so that the failure message below has a terminated string to read
    // even if no name was reached.
    char path[CopyPlan::kPathSize] = "";
    const int error =
        WriteCopyOf(*plan, {&WriteImageOfTheOpenWorld, &content}, shown, sizeof shown, path);
    if (error == 0) {
      kept.path = path;
    } else {
      kept.failure = FileFailure("write", path, error);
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
  // The unnumbered first name is the base from which NumberOfCopy tells a copy's number.
  const std::string first = RecoveryName(world, 1).string();
  std::vector<fs::path> copies;
  for (const fs::path& folder : folders) {
    // Number before name, so the sort is numeric: copy 2 comes before copy 10, which sorting by
    // name would reverse.
    std::vector<std::pair<int, std::string>> found;
    std::vector<std::string> names;
    sys::ListFolder(folder.c_str(), names);
    for (const std::string& name : names) {
      const std::optional<int> number = NumberOfCopy(name, first);
      struct stat info {};
      // Lstat does not follow links, so a symbolic link with a matching name is left out, as are
      // folders.
      if (number && sys::Lstat((folder / name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
        found.emplace_back(*number, name);
    }
    std::sort(found.begin(), found.end());
    for (auto& [number, name] : found) copies.push_back(folder / name);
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
    // No copy was tried at this point, so kept_path stays as the caller passed it.
    return KeptNote({{}, "a value of the world is out of range"});
  }
  const fs::path world = console.FilePath(kWorldFileNumber);
  const KeptCopy kept = KeepCopy(console, image, SpareFolders(world));
  // Empty when the copy failed, though the returned note is not; callers can tell the two outcomes
  // apart by it.
  kept_path = kept.path;
  return KeptNote(kept);
}

void TellRecoveryCopies(Console& console) {
  if (!console.IsOpen(kWorldFileNumber)) return;
  // Editing never began on it, so its leftovers were not looked at yet.
  ClearLeftovers(console, true);
  const fs::path world = console.FilePath(kWorldFileNumber);
  std::string names;
  // The files earlier lines named, by device and inode: the same file under another path too.
  std::vector<std::pair<dev_t, ino_t>> told;
  for (const fs::path& named : console.ToldFiles()) {
    struct stat info {};
    if (sys::Stat(named.c_str(), &info) == 0) told.emplace_back(info.st_dev, info.st_ino);
  }
  for (const fs::path& copy : RecoveryCopies(world, SpareFolders(world))) {
    struct stat info {};
    // A copy that cannot be examined is still listed; only a proven match of device and inode
    // leaves it out.
    if (sys::Stat(copy.c_str(), &info) == 0 &&
        std::find(told.begin(), told.end(), std::make_pair(info.st_dev, info.st_ino)) != told.end())
      continue;
    names += (names.empty() ? "" : ", ") + ShownPath(copy);
  }
  if (!names.empty()) console.Tell("earlier recovery copies of " + ShownPath(world) + ": " + names);
}

UnsavedWorld::UnsavedWorld(Editor& editor) : editor_(editor) {
  // The listener holds this, so the object must still exist whenever the editor announces that
  // editing begins.
  editor_.WhenEditingBegins([this] {
    if (EditingWorld(editor_)) ClearLeftovers(editor_.console());
  });
}

std::optional<KeptCopy> UnsavedWorld::WriteRecoveryCopy() {
  // An empty optional means nothing needed keeping; a failed attempt instead returns a KeptCopy
  // with an empty path.
  if (!EditingWorld(editor_) || !editor_.Changes().Differs(editor_)) return std::nullopt;
  Console& console = editor_.console();
  // The image is built before KeepCopy is entered, outside its try block, which is why a
  // RuntimeError reaches the caller.
  return KeepCopy(console, editor_.WorldFileImage(),
                  SpareFolders(console.FilePath(kWorldFileNumber)));
}

bool UnsavedWorld::KeepUnsavedWorld(const std::string& cause) {
  Console& console = editor_.console();
  try {
    const std::optional<KeptCopy> kept = WriteRecoveryCopy();
    // The copy's path goes with the line so that the listing that follows can leave out the copy
    // just named.
    console.Tell(kept ? cause + "; " + KeptNote(*kept) : cause, kept ? kept->path : fs::path());
    TellRecoveryCopies(console);
    // True with nothing to keep or with a copy written; false when a copy was needed and its path
    // is empty.
    return !kept || !kept->path.empty();
  } catch (const RuntimeError& error) {
    // An error without a reason text is told by its number, so code 7 reads "error 7".
    const std::string why =
        error.reason.empty() ? "error " + std::to_string(error.code) : error.reason;
    console.Tell(cause + "; " + KeptNote({{}, why}));
  } catch (const std::exception& failure) {
    console.Tell(cause + "; " + KeptNote({{}, failure.what()}));
  }
  return false;
}

}  // namespace kvl
