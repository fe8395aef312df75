// What an interrupted save leaves beside a world, looked at as editing begins (or, for a world
// too damaged to edit, as the editor ends on it): its temporary
// file is removed (the editor holds the world's lock, so no save of it is under way), and a
// spare copy of an interrupted in-place save (NAME.old) is reported where it may be the one
// whole copy: the world is damaged, or older than the spare.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "files/file_errors.hpp"
#include "files/numbered_copy.hpp"
#include "files/spare_folders.hpp"
#include "files/system_calls.hpp"
#include "files/whole_file.hpp"
#include "format/world_format.hpp"
#include "shell/recovery.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

bool Newer(const timespec& a, const timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

}  // namespace

void ClearLeftovers(Console& console, bool only_if_damaged) {
  const fs::path world = console.FilePath(kWorldFileNumber);
  const std::string name = world.filename().string();
  struct stat world_info {};
  if (sys::Stat(world.c_str(), &world_info) != 0) return;
  std::string file;
  try {
    file = console.FileContent(kWorldFileNumber, kWorldFileLength);
  } catch (const RuntimeError&) {
    return;  // the editor says what is wrong with the world itself
  }
  const bool altered = ClassifyOpenedWorld(file).kind == WorldKind::kAltered;
  // Only an altered world is refused before editing begins.
  if (only_if_damaged && !altered) return;
  const bool damaged = altered || file.size() < kWorldFileLength;
  std::vector<std::string> spares;
  const std::vector<fs::path> folders = SpareFolders(world);
  for (std::size_t f = 0; f < folders.size(); ++f) {
    std::vector<std::string> names;
    if (sys::ListFolder(folders[f].c_str(), names) != 0) continue;
    std::sort(names.begin(), names.end());
    for (const std::string& entry : names) {
      const fs::path path = folders[f] / entry;
      struct stat info {};
      if (sys::Lstat(path.c_str(), &info) != 0 || !Untrusted(info, true).empty()) continue;
      if (f == 0 && IsTemporaryOf(entry, name)) {
        if (sys::Unlink(path.c_str()) != 0)
          console.Tell("a temporary file of an interrupted save stays: " +
                       FileFailure("remove", path, errno));
        continue;
      }
      if (NumberOfCopy(entry, name + std::string(kSpareSuffix)) &&
          (damaged || Newer(info.st_mtim, world_info.st_mtim)))
        spares.push_back(ShownPath(path));
    }
  }
  if (spares.empty()) return;
  std::string names;
  for (const std::string& spare : spares) names += (names.empty() ? "" : ", ") + spare;
  // Spares in the shared folders are named after the world's file alone: "may".
  console.Tell("a save of " + ShownPath(world) + " was interrupted" +
               (damaged ? " (the world file is damaged)" : "") + "; " + names +
               " may hold the world as it was before: a recovery copy, left in place");
}

}  // namespace kvl
