// Where the editor keeps its own files: the state folder, found from the environment and used
// only while it is its user's own, and the folders spare and recovery copies go to.
#include "files/spare_folders.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "files/file_errors.hpp"
#include "files/system_calls.hpp"
#include "files/whole_file.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::optional<fs::path> StateFolderPlace() {
  const fs::path state = Environment("XDG_STATE_HOME");
  const std::string home = Environment("HOME");
  if (state.is_absolute()) return state / "kvledit";
  if (!home.empty()) return fs::path(home) / ".local/state/kvledit";
  return std::nullopt;
}

}  // namespace

FoundStateFolder FindStateFolder() {
  FoundStateFolder found;
  found.folder = StateFolderPlace();
  if (!found.folder) return found;
  // A folder that is not there yet is made private when first written to. One that stands
  // must be the user's own: a journal or clipboard planted there by someone else is never
  // read, nor are edits written where another may change them.
  struct stat info {};
  if (sys::Stat(found.folder->c_str(), &info) != 0) {
    if (errno == ENOENT) return found;
    found.refused = FileFailure("use", *found.folder, errno);
  } else if (std::string why = Untrusted(info, true, true); !why.empty()) {
    found.refused = "the state folder " + ShownPath(*found.folder) + " is " + why +
                    "; its journals and clipboard are left alone";
  }
  if (!found.refused.empty()) found.folder.reset();
  return found;
}

std::optional<fs::path> StateFolder() {
  return FindStateFolder().folder;
}

std::vector<fs::path> SpareFolders(const fs::path& path) {
  // A bare file name has an empty parent path, so the current folder stands in for it.
  std::vector<fs::path> folders{path.parent_path().empty() ? fs::path(".") : path.parent_path()};
  if (const std::optional<fs::path> state = StateFolder()) folders.push_back(*state);
  const std::string temporary = Environment("TMPDIR");
  folders.push_back(temporary.empty() ? "/tmp" : temporary);
  return folders;
}

void MakeFolder(const char* folder) {
  char path[PATH_MAX];
  std::size_t length = 0;
  for (const char* c = folder; *c != '\0' && length + 1 < sizeof path; ++c) {
    if (*c == '/' && length > 0) {
      path[length] = '\0';
      sys::MakeDirectory(path, 0700);
    }
    path[length++] = *c;
  }
  path[length] = '\0';
  sys::MakeDirectory(path, 0700);
}

}  // namespace kvl
