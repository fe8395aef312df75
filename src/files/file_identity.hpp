// What stands at a file's name, taken when the file is opened and after each save, so that a
// save can tell a file replaced, moved, written by another program or put behind a new link
// from the one it opened.
#pragma once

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

// Whether what stands at path now, or the file open as fd, differs from seen. A name where
// nothing stands any more is no change: the save then fails for that reason of its own.
bool ChangedSince(const FileIdentity& seen, const UniqueFd& fd, const std::filesystem::path& path);

}  // namespace kvl
