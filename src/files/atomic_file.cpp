// Whole-file writes: the image with its kept tail, the atomic replacement and the in-place save.
#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "base/errors.hpp"
#include "files/file_errors.hpp"
#include "files/file_identity.hpp"
#include "files/spare_folders.hpp"
#include "files/system_calls.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkDepth = 40;
// Enough for many interrupted saves; past it the next folder is tried.
constexpr int kMaxSpareCopies = 99;
constexpr int kNewFileFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;

bool WriteAt(int fd, const char* data, std::size_t size, off_t offset) {
  const ssize_t done = TransferAll(sys::Pwrite, fd, data, size, offset);
  if (done < 0) return false;
  if (static_cast<std::size_t>(done) < size) {
    errno = EIO;
    return false;
  }
  return true;
}

// Copies the bytes of from past offset to the same offsets of to, one stretch of data at a
// time: a file far larger than memory, mostly hole, copies quickly and stays small on disk.
// from's length is measured unless the caller knows it. The bytes pass through buffer.
bool CopyTail(int from, off_t offset, int to, std::optional<off_t> length, std::span<char> buffer) {
  if (!length) {
    struct stat info {};
    if (sys::Fstat(from, &info) != 0) return false;
    length = info.st_size;
  }
  const off_t end = *length;
  if (end <= offset) return true;
  for (off_t at = offset; at < end;) {
    off_t data = sys::Seek(from, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // nothing but hole up to the end
    if (data < 0) data = at;                // no hole support: all of it is data
    off_t hole = sys::Seek(from, data, SEEK_HOLE);
    if (hole < 0 || hole > end) hole = end;
    for (at = data; at < hole;) {
      const std::size_t want =
          static_cast<std::size_t>(std::min<off_t>(hole - at, static_cast<off_t>(buffer.size())));
      const ssize_t n = TransferAll(sys::Pread, from, buffer.data(), want, at);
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
  return sys::Truncate(to, end) == 0;
}

// The file a name finally stands for, link being the target of the link at it (if any).
fs::path ResolveLinks(fs::path path, std::optional<std::string> link) {
  for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
    if (!link) return path;
    const fs::path next = *link;
    path = next.is_absolute() ? next : path.parent_path() / next;
    link = LinkTarget(path);
  }
  ThrowFileError("save", path, ELOOP);
}

// The folder refuses new files; writing the file itself may still work.
bool FolderRefuses(int error_number) {
  return error_number == EACCES || error_number == EPERM || error_number == EROFS;
}

// Refuses the save of a file the user may no longer write, or of a name that now stands for
// something else than a regular file. Non-blocking: a FIFO put there must not hang the save.
void CheckWritable(const fs::path& path) {
  const UniqueFd writable(sys::Open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!writable.valid()) ThrowFileError("save", path, errno);
  struct stat info {};
  if (sys::Fstat(writable.get(), &info) != 0) ThrowFileError("save", path, errno);
  if (!S_ISREG(info.st_mode)) ThrowNotAFile(path, info.st_mode);
}

// Nothing is overwritten that cannot be written whole: a file-size limit below the new
// length, or a disk without room for it, fail the save before its first byte.
void CheckRoom(int fd, const fs::path& path, off_t length, off_t old_length) {
  rlim_t limit = RLIM_INFINITY;
  if (sys::FileSizeLimit(&limit) != 0) ThrowFileError("save", path, errno);
  if (limit != RLIM_INFINITY && static_cast<rlim_t>(length) > limit)
    ThrowFileError("save", path, EFBIG);
  if (sys::Allocate(fd, FALLOC_FL_KEEP_SIZE, 0, length) == 0) return;
  if (errno != EOPNOTSUPP && errno != ENOSYS) ThrowFileError("save", path, errno);
  // Without reservation, the free space must at least hold what the file grows by.
  struct statvfs disk {};
  if (length <= old_length || sys::FileSystemStat(fd, &disk) != 0) return;
  if (static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize <
      static_cast<unsigned long long>(length - old_length))
    ThrowFileError("save", path, ENOSPC);
}

// The new spare copy's descriptor in folder, named after path's file: NAME.old, NAME.old.2, ...
UniqueFd CreateSpare(const fs::path& folder, const fs::path& path, fs::path& spare) {
  for (int number = 1; number <= kMaxSpareCopies; ++number) {
    spare = folder / (path.filename().string() + ".old" +
                      (number > 1 ? "." + std::to_string(number) : std::string()));
    UniqueFd fd(sys::Open(spare.c_str(), kNewFileFlags, 0600));
    if (fd.valid() || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return UniqueFd();
}

// A whole copy of the file open as fd, old_length bytes long and its first bytes being
// old_head, in the first of the spare folders that takes it. Throws when none does.
fs::path KeepOldFile(const UniqueFd& fd, const fs::path& path, const std::string& old_head,
                     off_t old_length) {
  std::string failure;
  for (const fs::path& folder : SpareFolders(path)) {
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    fs::path spare;
    UniqueFd copy = CreateSpare(folder, path, spare);
    const bool created = copy.valid();
    if (created && WriteImage(copy, old_head, fd, old_length) && copy.Close()) {
      SyncFolder(folder.c_str());
      return spare;
    }
    if (failure.empty()) failure = FileFailure("write", spare, errno);
    if (created) sys::Unlink(spare.c_str());
  }
  throw RuntimeError(kErrorFileIo, "cannot save " + ShownPath(path) +
                                       ": no copy of the file as it was could be kept first (" +
                                       failure + ")");
}

void SaveInPlace(const UniqueFd& fd, const struct stat& file, const fs::path& path,
                 const std::string& head) {
  const off_t old_length = file.st_size;
  CheckRoom(fd.get(), path, static_cast<off_t>(head.size()), old_length);
  std::string old_head(std::min<std::size_t>(head.size(), static_cast<std::size_t>(old_length)),
                       '\0');
  const ssize_t read = TransferAll(sys::Pread, fd.get(), old_head.data(), old_head.size(), 0);
  if (read < 0) ThrowFileError("save", path, errno);
  old_head.resize(static_cast<std::size_t>(read));
  const fs::path spare = KeepOldFile(fd, path, old_head, old_length);

  if (WriteAt(fd.get(), head.data(), head.size(), 0) && sys::Sync(fd.get()) == 0) {
    sys::Unlink(spare.c_str());
    return;
  }
  const int error_number = errno;
  const bool restored =
      WriteAt(fd.get(), old_head.data(), old_head.size(), 0) &&
      (static_cast<off_t>(head.size()) <= old_length || sys::Truncate(fd.get(), old_length) == 0) &&
      sys::Sync(fd.get()) == 0;
  if (restored) {
    sys::Unlink(spare.c_str());
    ThrowFileError("save", path, error_number);
  }
  throw RuntimeError(ErrorForErrno(error_number),
                     FileFailure("save", path, error_number) +
                         "; the file may hold part of the new world; the file as it was is in " +
                         ShownPath(spare));
}

// A temporary file beside target, removed again unless it took the target's place.
class Temporary {
 public:
  explicit Temporary(const fs::path& target)
      : name_((target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string()),
        fd_(sys::MakeTemporary(name_.data(), O_CLOEXEC)) {}
  ~Temporary() {
    if (fd_.valid()) sys::Unlink(name_.c_str());
  }
  const UniqueFd& fd() const { return fd_; }
  const std::string& name() const { return name_; }
  UniqueFd Release() { return std::move(fd_); }

 private:
  std::string name_;
  UniqueFd fd_;
};

}  // namespace

bool WriteImage(const UniqueFd& fd, const std::string& head, const UniqueFd& tail,
                std::optional<off_t> tail_length) {
  // Large stretches of a tail go in few calls.
  std::vector<char> buffer(1 << 16);
  return WriteImage(fd.get(), head.data(), head.size(), tail.get(), tail_length, buffer);
}

bool WriteImage(int fd, const char* head, std::size_t length, int tail,
                std::optional<off_t> tail_length, std::span<char> buffer) {
  if (!WriteAt(fd, head, length, 0)) return false;
  if (tail >= 0 && !CopyTail(tail, static_cast<off_t>(length), fd, tail_length, buffer))
    return false;
  return sys::Sync(fd) == 0;
}

void SyncFolder(const char* folder) {
  const int fd = sys::Open(*folder == '\0' ? "." : folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  sys::Sync(fd);
  sys::Close(fd);
}

bool LockForEditing(const UniqueFd& fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return sys::Lock(fd.get(), F_OFD_SETLK, &lock) == 0;
}

bool LockedElsewhere(const UniqueFd& fd) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return sys::Lock(fd.get(), F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
}

UniqueFd SaveFile(const UniqueFd& fd, const struct stat& file, const fs::path& path,
                  const std::string& head, bool follow_link,
                  const std::optional<std::string>& link) {
  // What the in-place write would refuse, the rename must not do either. A link put in the
  // world's place is replaced, never followed, so it is not looked through either.
  if (follow_link) CheckWritable(path);
  if (file.st_nlink > 1) {
    SaveInPlace(fd, file, path, head);
    return UniqueFd();
  }

  const fs::path target = follow_link ? ResolveLinks(path, link) : path;
  Temporary made(target);
  if (!made.fd().valid()) {
    if (!FolderRefuses(errno)) ThrowFileError("save", path, errno);
    SaveInPlace(fd, file, path, head);
    return UniqueFd();
  }
  // The owner first: a change of owner may clear the mode's set-id bits.
  if ((geteuid() == 0 && sys::Chown(made.fd().get(), file.st_uid, file.st_gid) != 0) ||
      sys::Chmod(made.fd().get(), file.st_mode & 07777) != 0 ||
      !WriteImage(made.fd(), head, fd, file.st_size))
    ThrowFileError("save", path, errno);
  // Locked before it takes the name, so another editor never finds the world unlocked; a file
  // system without locks goes without.
  LockForEditing(made.fd());
  if (sys::Rename(made.name().c_str(), target.c_str()) != 0) ThrowFileError("save", path, errno);
  UniqueFd replaced = made.Release();
  SyncFolder(target.parent_path().c_str());
  return replaced;
}

void WriteWholeFile(const fs::path& path, const std::string& bytes, bool replace, mode_t mode) {
  const fs::path folder = path.parent_path();
  std::string temporary = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  UniqueFd made(mkostemp(temporary.data(), O_CLOEXEC));
  if (!made.valid()) ThrowFileError("write", path, errno);
  int error_number = 0;
  bool moved = false;
  if (mode != 0600) {
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(made.get(), mode & ~mask) != 0) error_number = errno;
  }
  if (error_number == 0 && !WriteImage(made, bytes, UniqueFd())) error_number = errno;
  if (!made.Close() && error_number == 0) error_number = errno;
  if (error_number == 0) {
    if (replace) {
      moved = rename(temporary.c_str(), path.c_str()) == 0;
      if (!moved) error_number = errno;
    } else if (renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) ==
               0) {
      moved = true;
    } else {
      // File systems without the exclusive rename: a new hard link fails the same way on an
      // existing name.
      error_number = errno;
      if (error_number == EINVAL || error_number == ENOSYS)
        error_number = link(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
    }
  }
  if (!moved) unlink(temporary.c_str());
  if (error_number != 0) ThrowFileError("write", path, error_number);
  // The new name made durable; the file is in place whether or not this works.
  const UniqueFd folder_fd(
      open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder_fd.valid()) fsync(folder_fd.get());
}

}  // namespace kvl
