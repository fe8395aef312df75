// Random-access byte files under file numbers, with 1-based positions and zeros past the end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "console/atomic_file.hpp"
#include "console/console.hpp"
#include "console/file_errors.hpp"
#include "console/file_name.hpp"
#include "console/numbers.hpp"
#include "console/open_file.hpp"

namespace kvl {
namespace {

constexpr int kMaxFileNumber = 255;
constexpr int kOpenFlags = O_RDWR | O_CREAT | O_CLOEXEC;

// The 0-based offset of a 1-based position, or -1 when a range of length bytes from there
// does not fit a file.
off_t OffsetOf(double position, std::size_t length) {
  const long p = ToWhole(position);
  if (p < 1 || p > INT_MAX || length > static_cast<std::size_t>(INT_MAX)) return -1;
  return static_cast<off_t>(p - 1);
}

// Moves size bytes with pread or pwrite, looping on short transfers, until all are moved or
// the file gives no more. Returns how many moved, or -1 with errno set.
template <typename Transfer, typename Data>
ssize_t TransferAll(Transfer transfer, int fd, Data* data, std::size_t size, off_t offset) {
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = transfer(fd, data + done, size - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

void Console::OpenByteFile(const std::string& name, int number) {
  if (number < 1 || number > kMaxFileNumber) RaiseError(kErrorBadFileNumber);
  if (files_.count(number)) RaiseError(kErrorFileAlreadyOpen);
  const auto folded = FoldFileName(name);
  if (!folded) RaiseError(kErrorBadFileName);
  std::filesystem::path path = folder_ / *folded;
  const int fd = open(path.c_str(), kOpenFlags, 0666);
  if (fd < 0) RaiseError(ErrorForErrno(errno));
  files_[number] = std::make_unique<OpenFile>(fd, std::move(path));
}

void Console::ReadBytes(int number, double position, std::string& buffer) {
  const int fd = File(number).fd;
  const off_t offset = OffsetOf(position, buffer.size());
  if (offset < 0) RaiseError(kErrorBadPosition);
  const ssize_t done = TransferAll(pread, fd, buffer.data(), buffer.size(), offset);
  if (done < 0) RaiseError(ErrorForErrno(errno));
  std::fill(buffer.begin() + done, buffer.end(), '\0');
}

void Console::WriteBytes(int number, double position, const std::string& bytes) {
  const int fd = File(number).fd;
  const off_t offset = OffsetOf(position, bytes.size());
  if (offset < 0) RaiseError(kErrorBadPosition);
  const ssize_t done = TransferAll(pwrite, fd, bytes.data(), bytes.size(), offset);
  if (done < 0) RaiseError(ErrorForErrno(errno));
  if (static_cast<std::size_t>(done) < bytes.size()) RaiseError(kErrorDiskFull);
}

void Console::CommitBytes(int number, double position, const std::string& bytes) {
  OpenFile& file = File(number);
  const off_t offset = OffsetOf(position, bytes.size());
  if (offset < 0) RaiseError(kErrorBadPosition);
  // What comes before the range, then the range; the rest is kept from the file as it is.
  std::string head(static_cast<std::size_t>(offset), '\0');
  ReadBytes(number, 1, head);
  head += bytes;
  WriteWithTail(number, file.path, head);
  // The number must now stand for the new file, not the replaced one it still holds open.
  const int fd = open(file.path.c_str(), kOpenFlags, 0666);
  if (fd < 0) {
    files_.erase(number);
    RaiseError(ErrorForErrno(errno));
  }
  close(file.fd);
  file.fd = fd;
}

void Console::WriteWithTail(int number, const std::filesystem::path& target,
                            const std::string& head) {
  const int fd = File(number).fd;
  try {
    WriteFileAtomically(target, head, fd);
  } catch (const RuntimeError& error) {
    RaiseError(error.code);
  }
}

std::string Console::FileContent(int number, std::size_t limit) {
  const int fd = File(number).fd;
  struct stat info {};
  if (fstat(fd, &info) != 0) RaiseError(ErrorForErrno(errno));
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

Console::OpenFile& Console::File(int number) {
  const auto it = files_.find(number);
  if (it == files_.end()) RaiseError(kErrorBadFileNumber);
  return *it->second;
}

}  // namespace kvl
