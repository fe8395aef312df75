/*
 * Works out from a file's path and the environment which folders may take spare copies, as names
 * only: the list is built without looking at the disk, and MakeFolder is what creates a folder.
 */
#include "files/spare_folders.hpp"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace kvl {
namespace {

namespace fs = std::filesystem;

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::optional<fs::path> StateFolder() {
  const fs::path state = Environment("XDG_STATE_HOME");
  const std::string home = Environment("HOME");
  if (state.is_absolute()) return state / "kvledit";
  if (!home.empty()) return fs::path(home) / ".local/state/kvledit";
  return std::nullopt;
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
    // Each slash after the first character ends a prefix to make: /a/b makes /a here and /a/b
    // after the loop. Results are ignored, as mkdir also fails on a folder that exists.
    if (*c == '/' && length > 0) {
      path[length] = '\0';
      mkdir(path, 0700);
    }
    path[length++] = *c;
  }
  path[length] = '\0';
  mkdir(path, 0700);
}

}  // namespace kvl
