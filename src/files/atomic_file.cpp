// Whole-file writes: the image with its kept tail, the atomic replacement and the in-place save.
#include "files/atomic_file.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

#include "base/errors.hpp"
#include "files/file_errors.hpp"
#include "files/file_identity.hpp"
#include "files/numbered_copy.hpp"
#include "files/spare_folders.hpp"
#include "files/system_calls.hpp"
#include "files/whole_file.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkDepth = 40;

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
      if (!WriteAll(to, buffer.data(), static_cast<std::size_t>(n), at)) return false;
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

// The old file and its bytes, for the spare copy's writer.
struct OldFile {
  const UniqueFd* fd;
  const std::string* head;
  off_t length;
  std::vector<char>* buffer;
};

bool WriteOldFile(int fd, const void* context) {
  const auto& old = *static_cast<const OldFile*>(context);
  return WriteImage(fd, old.head->data(), old.head->size(), old.fd->get(), old.length, *old.buffer);
}

// A whole copy of the file open as fd, old_length bytes long and its first bytes being
// old_head, as the first free spare name in the first of the spare folders that takes it
// (private in each). Throws when none does.
fs::path KeepOldFile(const UniqueFd& fd, const fs::path& path, const std::string& old_head,
                     off_t old_length) {
  const auto plan = std::make_unique<CopyPlan>();
  std::string failure;
  if (PlanCopy(path, SpareFolders(path), *plan, kSpareSuffix)) {
    plan->private_everywhere = true;
    std::vector<char> buffer(1 << 16);  // large stretches of a tail go in few calls
    const OldFile old{&fd, &old_head, old_length, &buffer};
    char shown[CopyPlan::kPathSize];
    char spare[CopyPlan::kPathSize] = "";
    const int error = WriteCopyOf(*plan, {&WriteOldFile, &old}, shown, sizeof shown, spare);
    if (error == 0) return spare;
    failure = FileFailure("write", spare, error);
  } else {
    failure = FileFailure("write", path.string() + std::string(kSpareSuffix), ENAMETOOLONG);
  }
  throw RuntimeError(kErrorFileIo, "cannot save " + ShownPath(path) +
                                       ": no copy of the file as it was could be kept first (" +
                                       failure + ")");
}

// Removes the spare copy once it is not needed; a note says where it stays when it cannot go.
void RemoveSpare(const fs::path& spare, std::string& note) {
  if (sys::Unlink(spare.c_str()) == 0) return;
  note = "the copy kept during the save could not be removed (" +
         FileFailure("remove", spare, errno) + "); it is the world as it was before";
}

void SaveInPlace(const UniqueFd& fd, const struct stat& file, const fs::path& path,
                 const std::string& head, std::string& note) {
  const off_t old_length = file.st_size;
  CheckRoom(fd.get(), path, static_cast<off_t>(head.size()), old_length);
  std::string old_head(std::min<std::size_t>(head.size(), static_cast<std::size_t>(old_length)),
                       '\0');
  const ssize_t read = TransferAll(sys::Pread, fd.get(), old_head.data(), old_head.size(), 0);
  if (read < 0) ThrowFileError("save", path, errno);
  old_head.resize(static_cast<std::size_t>(read));
  const fs::path spare = KeepOldFile(fd, path, old_head, old_length);

  if (WriteAll(fd.get(), head.data(), head.size(), 0) && sys::Sync(fd.get()) == 0) {
    RemoveSpare(spare, note);
    return;
  }
  const int error_number = errno;
  const bool restored =
      WriteAll(fd.get(), old_head.data(), old_head.size(), 0) &&
      (static_cast<off_t>(head.size()) <= old_length || sys::Truncate(fd.get(), old_length) == 0) &&
      sys::Sync(fd.get()) == 0;
  if (restored) {
    RemoveSpare(spare, note);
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
  if (!WriteAll(fd, head, length, 0)) return false;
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
                  const std::string& head, bool follow_link, const std::optional<std::string>& link,
                  bool name_checked, std::string& note) {
  // What the in-place write would refuse, the rename must not do either. A link put in the
  // world's place is replaced, never followed, so it is not looked through either. Where the
  // name was just seen to stand for this very file, its kind is known: only the right to
  // write it is left to ask.
  if (name_checked) {
    if (sys::AccessEffective(path.c_str(), W_OK) != 0) ThrowFileError("save", path, errno);
  } else if (follow_link) {
    CheckWritable(path);
  }
  if (file.st_nlink > 1) {
    SaveInPlace(fd, file, path, head, note);
    return UniqueFd();
  }

  const fs::path target = follow_link ? ResolveLinks(path, link) : path;
  Temporary made(target);
  if (!made.fd().valid()) {
    if (!FolderRefuses(errno)) ThrowFileError("save", path, errno);
    SaveInPlace(fd, file, path, head, note);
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

}  // namespace kvl
