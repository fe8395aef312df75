// A file's identity (device, inode, size, modification time, link target) and its comparison.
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

// The target of the link at path, whose lstat is info.
std::string ReadTarget(const std::filesystem::path& path, const struct stat& info,
                       const char* operation) {
  // A link's size is its target's length, except on file systems that report none.
  std::vector<char> buffer(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 1);
  const ssize_t length = sys::ReadLink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) ThrowFileError(operation, path, errno);
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::optional<std::string> LinkTarget(const std::filesystem::path& path, const char* operation) {
  struct stat info {};
  if (sys::Lstat(path.c_str(), &info) != 0) ThrowFileError(operation, path, errno);
  if (!S_ISLNK(info.st_mode)) return std::nullopt;
  return ReadTarget(path, info, operation);
}

FileIdentity IdentityOf(const UniqueFd& fd, const std::filesystem::path& path) {
  struct stat info {};
  if (sys::Fstat(fd.get(), &info) != 0) ThrowFileError("open", path, errno);
  return IdentityOf(info, LinkTarget(path, "open"));
}

FileIdentity IdentityOf(const struct stat& file, std::optional<std::string> link) {
  return {file.st_dev, file.st_ino, file.st_size, file.st_mtim, std::move(link)};
}

Compared CompareWithSeen(const FileIdentity& seen, const struct stat& file,
                         const std::filesystem::path& path) {
  struct stat named {};
  if (sys::Lstat(path.c_str(), &named) != 0) return Compared::kNameUnseen;
  std::optional<std::string> link;
  if (S_ISLNK(named.st_mode)) {
    try {
      link = ReadTarget(path, named, "save");
    } catch (const RuntimeError&) {
      return Compared::kChanged;
    }
  }
  if (link != seen.link) return Compared::kChanged;
  // What the name finally stands for must be the file that was opened, as it was left; a name
  // that is no link stands for what its lstat shows.
  if ((link && sys::Stat(path.c_str(), &named) != 0) || named.st_dev != seen.device ||
      named.st_ino != seen.inode)
    return Compared::kChanged;
  const bool same = file.st_size == seen.size && SameTime(file.st_mtim, seen.modified);
  return same ? Compared::kSame : Compared::kChanged;
}

}  // namespace kvl
