// Random-access byte files: finding and opening them, reads with zeros past the end, writes
// and the save over them.
#include "files/byte_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/file_errors.hpp"
#include "files/file_name.hpp"
#include "files/kvlrender_command.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

std::string KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

[[noreturn]] void NotAWorld(const fs::path& path, mode_t mode) {
  throw RuntimeError(kErrorFileIo,
                     ShownPath(path) + " is " + KindOf(mode) + ", not a file; nothing was written");
}

// The file a folded name stands for: the name itself when anything stands there, else the one
// file whose name differs from it only in case. Several such files are an error: which one
// the user meant cannot be told, and a new one beside them would be one more.
fs::path FindByName(const fs::path& folder, const std::string& folded) {
  const fs::path exact = folder / FileSystemName(folded);
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0 || errno != ENOENT) return exact;
  std::vector<std::string> matches;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (MatchesIgnoringCase(name, folded)) matches.push_back(name);
  }
  if (matches.size() == 1) return folder / matches.front();
  if (matches.empty()) return exact;
  std::sort(matches.begin(), matches.end());
  std::string names;
  for (const std::string& name : matches) names += (names.empty() ? "" : ", ") + name;
  throw RuntimeError(kErrorFileIo, "several files are named " + ShownPath(exact) +
                                       " in other cases (" + names + "); rename all but one");
}

// Opens the world-to-be at path for reading and writing: an existing regular file (also
// through a symbolic link), or a new empty one. Nothing else is opened, created or replaced.
UniqueFd OpenRegular(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowFileError("open", path, errno);
    UniqueFd fd(open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (!fd.valid()) ThrowFileError("create", path, errno);
    return fd;
  }
  if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowFileError("open", path, errno);
    std::error_code ignored;
    throw RuntimeError(kErrorFileNotFound, ShownPath(path) + " is a link to " +
                                               fs::read_symlink(path, ignored).string() +
                                               ", which does not exist; nothing was created");
  }
  if (!S_ISREG(info.st_mode)) NotAWorld(path, info.st_mode);
  // Non-blocking, so a FIFO put in its place since the look does not hang the open.
  UniqueFd fd(open(path.c_str(), kOpenFlags | O_NONBLOCK));
  if (!fd.valid() && (errno == EACCES || errno == EROFS) && access(path.c_str(), R_OK) == 0) {
    const std::string shown = ShownPath(path);
    throw RuntimeError(kErrorPermissionDenied, shown + " is read-only; view it with " +
                                                   KvlrenderCommand() + " " + shown + " --ansi");
  }
  if (!fd.valid()) ThrowFileError("open", path, errno);
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) NotAWorld(path, info.st_mode);
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

ByteFile ByteFile::Open(const fs::path& folder, const std::string& folded) {
  fs::path path = FindByName(folder, folded);
  UniqueFd fd = OpenRegular(path);
  return ByteFile(std::move(fd), std::move(path));
}

void ByteFile::Read(off_t offset, std::string& buffer) const {
  const ssize_t done = TransferAll(pread, fd_.get(), buffer.data(), buffer.size(), offset);
  if (done < 0) ThrowFileError("read", path_, errno);
  std::fill(buffer.begin() + done, buffer.end(), '\0');
}

void ByteFile::Write(off_t offset, const std::string& bytes) {
  const ssize_t done = TransferAll(pwrite, fd_.get(), bytes.data(), bytes.size(), offset);
  if (done < 0) ThrowFileError("write", path_, errno);
  if (static_cast<std::size_t>(done) < bytes.size()) ThrowFileError("write", path_, ENOSPC);
}

void ByteFile::Commit(off_t offset, const std::string& bytes) {
  // What comes before the range, then the range; the rest is kept from the file as it is.
  std::string head(static_cast<std::size_t>(offset), '\0');
  Read(0, head);
  head += bytes;
  if (!SaveFile(fd_, path_, head)) return;
  // The descriptor must now stand for the new file, not the replaced one it still holds open.
  UniqueFd reopened(open(path_.c_str(), kOpenFlags));
  if (!reopened.valid()) {
    const int error_number = errno;
    fd_.Close();
    ThrowFileError("reopen", path_, error_number);
  }
  fd_ = std::move(reopened);
}

std::size_t ByteFile::Size() const {
  struct stat info {};
  if (fstat(fd_.get(), &info) != 0) ThrowFileError("read", path_, errno);
  return static_cast<std::size_t>(info.st_size);
}

bool ByteFile::WriteImageTo(const UniqueFd& to, const std::string& head) const {
  return WriteImage(to, head, fd_);
}

}  // namespace kvl
