// Random-access byte files under file numbers, with 1-based positions and zeros past the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "console/atomic_file.hpp"
#include "console/console.hpp"
#include "console/file_errors.hpp"
#include "console/file_name.hpp"
#include "console/kvlrender_command.hpp"
#include "console/numbers.hpp"
#include "console/open_file.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxFileNumber = 255;
constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

// The 0-based offset of a 1-based position, or -1 when a range of length bytes from there
// does not fit a file.
off_t OffsetOf(double position, std::size_t length) {
  const long p = ToWhole(position);
  if (p < 1 || p > INT_MAX || length > static_cast<std::size_t>(INT_MAX)) return -1;
  return static_cast<off_t>(p - 1);
}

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
int OpenRegular(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowFileError("open", path, errno);
    const int fd = open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd < 0) ThrowFileError("create", path, errno);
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
  const int fd = open(path.c_str(), kOpenFlags | O_NONBLOCK);
  if (fd < 0 && (errno == EACCES || errno == EROFS) && access(path.c_str(), R_OK) == 0) {
    const std::string shown = ShownPath(path);
    throw RuntimeError(kErrorPermissionDenied, shown + " is read-only; view it with " +
                                                   KvlrenderCommand() + " " + shown + " --ansi");
  }
  if (fd < 0) ThrowFileError("open", path, errno);
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    NotAWorld(path, info.st_mode);
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

}  // namespace

void Console::OpenByteFile(const std::string& name, int number) {
  if (number < 1 || number > kMaxFileNumber) RaiseError(kErrorBadFileNumber);
  if (files_.count(number)) RaiseError(kErrorFileAlreadyOpen);
  const auto folded = FoldFileName(name);
  if (!folded) RaiseError(kErrorBadFileName);
  try {
    fs::path path = FindByName(folder_, *folded);
    const int fd = OpenRegular(path);
    files_[number] = std::make_unique<OpenFile>(fd, std::move(path));
  } catch (const RuntimeError& error) {
    RaiseError(error.code, error.reason);
  }
}

void Console::ReadBytes(int number, double position, std::string& buffer) {
  const int fd = File(number).fd;
  const off_t offset = OffsetOf(position, buffer.size());
  if (offset < 0) RaiseError(kErrorBadPosition);
  const ssize_t done = TransferAll(pread, fd, buffer.data(), buffer.size(), offset);
  if (done < 0) RaiseFileError("read", number, errno);
  std::fill(buffer.begin() + done, buffer.end(), '\0');
}

void Console::WriteBytes(int number, double position, const std::string& bytes) {
  const int fd = File(number).fd;
  const off_t offset = OffsetOf(position, bytes.size());
  if (offset < 0) RaiseError(kErrorBadPosition);
  const ssize_t done = TransferAll(pwrite, fd, bytes.data(), bytes.size(), offset);
  if (done < 0) RaiseFileError("write", number, errno);
  if (static_cast<std::size_t>(done) < bytes.size()) RaiseFileError("write", number, ENOSPC);
}

void Console::CommitBytes(int number, double position, const std::string& bytes) {
  OpenFile& file = File(number);
  const off_t offset = OffsetOf(position, bytes.size());
  if (offset < 0) RaiseError(kErrorBadPosition);
  // What comes before the range, then the range; the rest is kept from the file as it is.
  std::string head(static_cast<std::size_t>(offset), '\0');
  ReadBytes(number, 1, head);
  head += bytes;
  bool replaced = false;
  try {
    replaced = SaveFile(file.fd, file.path, head);
  } catch (const RuntimeError& error) {
    RaiseError(error.code, error.reason);
  }
  if (!replaced) return;
  // The number must now stand for the new file, not the replaced one it still holds open.
  const int fd = open(file.path.c_str(), kOpenFlags);
  if (fd < 0) {
    const int error_number = errno;
    files_.erase(number);
    RaiseError(ErrorForErrno(error_number), FileFailure("reopen", file.path, error_number));
  }
  close(file.fd);
  file.fd = fd;
}

bool Console::WriteImageTo(int number, int to, const std::string& head) {
  return WriteImage(to, head, File(number).fd);
}

std::string Console::FileContent(int number, std::size_t limit) {
  const int fd = File(number).fd;
  struct stat info {};
  if (fstat(fd, &info) != 0) RaiseFileError("read", number, errno);
  std::string content(std::min(static_cast<std::size_t>(info.st_size), limit), '\0');
  ReadBytes(number, 1, content);
  return content;
}

std::filesystem::path Console::FilePath(int number) const {
  const auto it = files_.find(number);
  // Asking for the path of a number that is not open is an error like any other: recorded.
  if (it == files_.end()) const_cast<Console*>(this)->RaiseError(kErrorBadFileNumber);
  return it->second->path;
}

// Closing a number that is not open is harmless, as it is on the classic consoles.
void Console::CloseFile(int number) {
  files_.erase(number);
}

bool Console::IsOpen(int number) const {
  return files_.count(number) != 0;
}

void Console::RaiseFileError(std::string_view operation, int number, int error_number) {
  RaiseError(ErrorForErrno(error_number), FileFailure(operation, File(number).path, error_number));
}

Console::OpenFile& Console::File(int number) {
  const auto it = files_.find(number);
  if (it == files_.end()) RaiseError(kErrorBadFileNumber);
  return *it->second;
}

}  // namespace kvl
