// What stands at a file's name, taken when the file is opened and after each save, so that a
// save can tell a file replaced, moved, written by another program or put behind a new link
// from the one it opened.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>

#include "files/unique_fd.hpp"

namespace kvl {

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  std::optional<std::string> link;  // the target, when the name is a symbolic link
};

// The target of the symbolic link at path; nothing when path is no link. Throws RuntimeError
// (operation named) when the name cannot be looked at.
std::optional<std::string> LinkTarget(const std::filesystem::path& path,
                                      const char* operation = "save");

// The identity of the file open as fd under path. Throws RuntimeError on failure.
FileIdentity IdentityOf(const UniqueFd& fd, const std::filesystem::path& path);
// The identity of a file whose status (fstat) is file, at a name holding link.
FileIdentity IdentityOf(const struct stat& file, std::optional<std::string> link);

enum class Compared {
  kChanged,     // the name, or the file, is not what was seen
  kSame,        // the name stands for the file seen, as it was, through the link seen (if any)
  kNameUnseen,  // nothing could be looked at at the name
};
// How what stands at path now, and the file whose status (fstat) is file, compare with seen.
// A name where nothing stands any more is no change: the save then fails for that reason of
// its own.
Compared CompareWithSeen(const FileIdentity& seen, const struct stat& file,
                         const std::filesystem::path& path);

}  // namespace kvl
