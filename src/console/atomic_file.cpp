// The atomic commit: temporary file, flush, rename, flush the folder.
#include "console/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include "console/errors.hpp"
#include "console/file_errors.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkDepth = 40;

[[noreturn]] void Fail(int error_number) {
  throw RuntimeError(ErrorForErrno(error_number));
}

// The file a name finally stands for; a dangling link gives the path it points to.
fs::path ResolveLinks(fs::path path) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    fs::path target = fs::read_symlink(path, error);
    if (error) Fail(error.value());
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  Fail(ELOOP);
}

mode_t ModeFor(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
  if (errno != ENOENT) Fail(errno);
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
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
      const ssize_t n = pread(from, buffer.data(), want, at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        if (n == 0) errno = EIO;
        return false;
      }
      for (ssize_t done = 0; done < n;) {
        const ssize_t w =
            pwrite(to, buffer.data() + done, static_cast<std::size_t>(n - done), at + done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) {
          if (w == 0) errno = EIO;
          return false;
        }
        done += w;
      }
      at += n;
    }
    at = hole;
  }
  // A hole at the end has no data to copy; the length alone makes it.
  return ftruncate(to, end) == 0;
}

// Makes the rename itself durable. The new content is already in place when this runs, so a
// folder that cannot be flushed is not reported as a failed write.
void SyncFolder(const fs::path& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

void WriteFileAtomically(const fs::path& path, const std::string& bytes, int tail_fd) {
  const fs::path target = ResolveLinks(path);
  const mode_t mode = ModeFor(target);
  const fs::path folder = target.parent_path();
  std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();

  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) Fail(errno);
  int error_number = 0;
  if (fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) ||
      (tail_fd >= 0 && !CopyTail(tail_fd, static_cast<off_t>(bytes.size()), fd)) || fsync(fd) != 0)
    error_number = errno;
  if (close(fd) != 0 && error_number == 0) error_number = errno;
  if (error_number == 0 && rename(temporary.c_str(), target.c_str()) != 0) error_number = errno;
  if (error_number != 0) {
    unlink(temporary.c_str());
    Fail(error_number);
  }
  SyncFolder(folder);
}

}  // namespace kvl
