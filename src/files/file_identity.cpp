// A file's identity (device, inode, size, modification time, link target) and its comparison.
#include "files/file_identity.hpp"

#include <sys/stat.h>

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

}  // namespace

std::optional<std::string> LinkTarget(const std::filesystem::path& path, const char* operation) {
  struct stat info {};
  if (sys::Lstat(path.c_str(), &info) != 0) ThrowFileError(operation, path, errno);
  if (!S_ISLNK(info.st_mode)) return std::nullopt;
  // A link's size is its target's length, except on file systems that report none.
  std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
  const ssize_t length = sys::ReadLink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) ThrowFileError(operation, path, errno);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

FileIdentity IdentityOf(const UniqueFd& fd, const std::filesystem::path& path) {
  struct stat info {};
  if (sys::Fstat(fd.get(), &info) != 0) ThrowFileError("open", path, errno);
  return {info.st_dev, info.st_ino, info.st_size, info.st_mtim, LinkTarget(path, "open")};
}

bool ChangedSince(const FileIdentity& seen, const UniqueFd& fd, const std::filesystem::path& path) {
  struct stat info {};
  if (sys::Lstat(path.c_str(), &info) != 0) return false;
  std::optional<std::string> link;
  if (S_ISLNK(info.st_mode)) {
    try {
      link = LinkTarget(path);
    } catch (const RuntimeError&) {
      return true;
    }
  }
  if (link != seen.link) return true;
  // What the name finally stands for must be the file that was opened, as it was left.
  if (sys::Stat(path.c_str(), &info) != 0 || info.st_dev != seen.device ||
      info.st_ino != seen.inode)
    return true;
  if (sys::Fstat(fd.get(), &info) != 0) return true;
  return info.st_size != seen.size || !SameTime(info.st_mtim, seen.modified);
}

}  // namespace kvl
