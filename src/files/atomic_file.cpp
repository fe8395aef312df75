// Whole-file writes: the image with its kept tail, the atomic replacement and the in-place save.
#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/errors.hpp"
#include "files/file_errors.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkDepth = 40;

bool WriteAt(int fd, const char* data, std::size_t size, off_t offset) {
  const ssize_t done = TransferAll(pwrite, fd, data, size, offset);
  if (done < 0) return false;
  if (static_cast<std::size_t>(done) < size) {
    errno = EIO;
    return false;
  }
  return true;
}

// Copies the bytes of from past offset to the same offsets of to, one stretch of data at a
// time: a file far larger than memory, mostly hole, copies quickly and stays small on disk.
bool CopyTail(int from, off_t offset, int to) {
  struct stat info {};
  if (fstat(from, &info) != 0) return false;
  const off_t end = info.st_size;
  if (end <= offset) return true;
  std::vector<char> buffer(1 << 16);
  for (off_t at = offset; at < end;) {
    off_t data = lseek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but hole up to the end
    if (data < 0) data = at;                // no hole support: all of it is data
    off_t hole = lseek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > end) hole = end;
    for (at = data; at < hole;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<off_t>(hole - at, static_cast<off_t>(buffer.size())));
      const ssize_t n = TransferAll(pread, from, buffer.data(), want, at);
      if (n < 0) return false;
      if (n == 0) {
        errno = EIO;
        return false;
      }
      if (!WriteAt(to, buffer.data(), static_cast<std::size_t>(n), at)) return false;
      at += n;
    }
    at = hole;
  }
  // A hole at the end has no data to copy; the length alone makes it.
  return ftruncate(to, end) == 0;
}

// The file a name finally stands for.
fs::path ResolveLinks(fs::path path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    fs::path target = fs::read_symlink(path, error);
    if (error) ThrowFileError("save", path, error.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  ThrowFileError("save", path, ELOOP);
}

// Makes the rename itself durable. The new content is already in place when this runs, so a
// folder that cannot be flushed is not reported as a failed write.
void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The folder refuses new files; writing the file itself may still work.
bool FolderRefuses(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

void SaveInPlace(const UniqueFd& fd, const fs::path& path, const std::string& head) {
  if (!WriteAt(fd.get(), head.data(), head.size(), 0) || fsync(fd.get()) != 0)
    ThrowFileError("save", path, errno);
}

}  // namespace

bool WriteImage(const UniqueFd& fd, const std::string& head, const UniqueFd& tail) {
  if (!WriteAt(fd.get(), head.data(), head.size(), 0)) return false;
  if (tail.valid() && !CopyTail(tail.get(), static_cast<off_t>(head.size()), fd.get()))
    return false;
  return fsync(fd.get()) == 0;
}

bool SaveFile(const UniqueFd& fd, const fs::path& path, const std::string& head) {
  struct stat info {};
  if (fstat(fd.get(), &info) != 0) ThrowFileError("save", path, errno);
  // What the in-place write would refuse, the rename must not do either.
  const UniqueFd writable(open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
  if (!writable.valid()) ThrowFileError("save", path, errno);
  if (info.st_nlink > 1) {
    SaveInPlace(fd, path, head);
    return false;
  }

  const fs::path target = ResolveLinks(path);
  const fs::path folder = target.parent_path();
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  UniqueFd made(mkostemp(temporary.data(), O_CLOEXEC));
  if (!made.valid()) {
    if (!FolderRefuses(errno)) ThrowFileError("save", path, errno);
    SaveInPlace(fd, path, head);
    return false;
  }
  int error_number = 0;
  // The owner first: a change of owner may clear the mode's set-id bits.
  if ((geteuid() == 0 && fchown(made.get(), info.st_uid, info.st_gid) != 0) ||
      fchmod(made.get(), info.st_mode & 07777) != 0 || !WriteImage(made, head, fd))
    error_number = errno;
  if (!made.Close() && error_number == 0) error_number = errno;
  if (error_number == 0 && rename(temporary.c_str(), target.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    unlink(temporary.c_str());
    ThrowFileError("save", path, error_number);
  }
  SyncFolder(folder);
  return true;
}

}  // namespace kvl
