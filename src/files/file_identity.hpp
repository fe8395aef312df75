// What stands at a file's name, taken when the file is opened and after each save, so that a
// save can tell a file replaced, moved, written by another program or put behind a new link
// from the one it opened. (The file's bytes are compared by ByteFile, which knows them.)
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
  timespec changed{};  // the status change time
  // What else moves the change time: a change of these alone is no change of the bytes.
  mode_t mode = 0;
  nlink_t links = 0;
  uid_t owner = 0;
  gid_t group = 0;
  std::optional<std::string> link;  // the target, when the name is a symbolic link
};

// The target of the symbolic link at path; nothing when path is no link. Throws RuntimeError
// (operation named) when the name cannot be looked at.
std::optional<std::string> LinkTarget(const std::filesystem::path& path,
                                      const char* operation = "save");

// The target of the link at path, whose lstat is info. Throws RuntimeError on failure.
std::string LinkTarget(const std::filesystem::path& path, const struct stat& info,
                       const char* operation);

// The identity of a file whose status (fstat) is file, at a name holding link.
FileIdentity IdentityOf(const struct stat& file, std::optional<std::string> link);
// The file's own write changed its times and length (file: its fstat after it), nothing else.
void NoteOwnChange(FileIdentity& seen, const struct stat& file);

enum class Compared {
  kChanged,     // the name, or the file, is not what was seen
  kSame,        // the name stands for the file seen, as it was, through the link seen (if any)
  kNameUnseen,  // nothing could be looked at at the name
};
// How what stands at path now, and the file whose status (fstat) is file, compare with seen.
// A name where nothing stands any more is no change: the save then fails for that reason of
// its own. A look at the name that fails otherwise throws RuntimeError: unchecked, nothing is
// saved.
Compared CompareWithSeen(const FileIdentity& seen, const struct stat& file,
                         const std::filesystem::path& path);

}  // namespace kvl
