// A file's identity (device, inode, size, modification and change times, link target) and its
// comparison with what stands at the name now.
#include "files/file_identity.hpp"

#include <cerrno>
#include <vector>

#include "base/errors.hpp"
#include "files/file_errors.hpp"
#include "files/system_calls.hpp"

namespace kvl {
namespace {

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the mode, owner or links of the file changed since seen.
bool StatusChanged(const FileIdentity& seen, const struct stat& file) {
  return file.st_mode != seen.mode || file.st_nlink != seen.links || file.st_uid != seen.owner ||
         file.st_gid != seen.group;
}

}  // namespace

std::string LinkTarget(const std::filesystem::path& path, const struct stat& info,
                       const char* operation) {
  // A link's size is its target's length, except on file systems that report none.
  std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
  const ssize_t length = sys::ReadLink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) ThrowFileError(operation, path, errno);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

std::optional<std::string> LinkTarget(const std::filesystem::path& path, const char* operation) {
  struct stat info {};
  if (sys::Lstat(path.c_str(), &info) != 0) ThrowFileError(operation, path, errno);
  if (!S_ISLNK(info.st_mode)) return std::nullopt;
  return LinkTarget(path, info, operation);
}

FileIdentity IdentityOf(const struct stat& file, std::optional<std::string> link) {
  return {file.st_dev,  file.st_ino,   file.st_size, file.st_mtim, file.st_ctim,
          file.st_mode, file.st_nlink, file.st_uid,  file.st_gid,  std::move(link)};
}

void NoteOwnChange(FileIdentity& seen, const struct stat& file) {
  seen.size = file.st_size;
  seen.modified = file.st_mtim;
  seen.changed = file.st_ctim;
}

Compared CompareWithSeen(const FileIdentity& seen, const struct stat& file,
                         const std::filesystem::path& path) {
  struct stat named {};
  if (sys::Lstat(path.c_str(), &named) != 0) {
    // Nothing there is the save's own failure to report; a name that cannot be looked at
    // leaves the check undone, and so the save.
    if (errno == ENOENT) return Compared::kNameUnseen;
    ThrowFileError("save", path, errno);
  }
  std::optional<std::string> link;
  if (S_ISLNK(named.st_mode)) link = LinkTarget(path, named, "save");
  if (link != seen.link) return Compared::kChanged;
  // What the name finally stands for must be the file that was opened, as it was left; a name
  // that is no link stands for what its lstat shows.
  if (link && sys::Stat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return Compared::kChanged;  // the link leads nowhere now
    ThrowFileError("save", path, errno);
  }
  if (named.st_dev != seen.device || named.st_ino != seen.inode) return Compared::kChanged;
  if (file.st_size != seen.size || !SameTime(file.st_mtim, seen.modified))
    return Compared::kChanged;
  // The change time moves with every write, even one whose modification time was put back;
  // where the mode, owner or links changed too, that may be all it tells, and the bytes decide.
  if (!SameTime(file.st_ctim, seen.changed) && !StatusChanged(seen, file))
    return Compared::kChanged;
  return Compared::kSame;
}

}  // namespace kvl
