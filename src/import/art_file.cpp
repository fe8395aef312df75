// An art file read as the editor may read an outsider's file: only a regular file is opened,
// without waiting on it, and its bytes are parsed in a child process.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/file_errors.hpp"
#include "files/system_calls.hpp"
#include "files/unique_fd.hpp"
#include "import/apart.hpp"
#include "import/import.hpp"

namespace kvl {
namespace {

// Far beyond any art a board can take from; a larger file is no picture.
constexpr off_t kLargestImport = 4 << 20;

std::string NotRegular(mode_t mode) {
  return "is " + KindOfFile(mode) + ", not a regular file";
}

std::string ReadBytes(const std::filesystem::path& path) {
  struct stat info {};
  if (sys::Stat(path.c_str(), &info) != 0) throw ImportError(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw ImportError(NotRegular(info.st_mode));
  // Without blocking: what stands at the name may have changed since, to a FIFO or a device.
  UniqueFd fd(sys::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) throw ImportError(std::strerror(errno));
  if (sys::Fstat(fd.get(), &info) != 0) throw ImportError(std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw ImportError(NotRegular(info.st_mode));
  if (info.st_size > kLargestImport) throw ImportError("too large to import (over 4 MiB)");
  std::string bytes(static_cast<std::size_t>(info.st_size) + 1, '\0');
  std::size_t length = 0;
  for (;;) {
    if (length == bytes.size()) {
      if (bytes.size() > static_cast<std::size_t>(kLargestImport))
        throw ImportError("too large to import (over 4 MiB)");
      bytes.resize(bytes.size() * 2);
    }
    const ssize_t n = sys::Pread(fd.get(), bytes.data() + length, bytes.size() - length,
                                 static_cast<off_t>(length));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw ImportError(std::strerror(errno));
    if (n == 0) break;
    length += static_cast<std::size_t>(n);
  }
  bytes.resize(length);
  return bytes;
}

}  // namespace

Art ReadArtFile(const std::filesystem::path& path, const ImportOptions& options) {
  try {
    const std::string bytes = ReadBytes(path);
    const std::string name = path.filename().string();
    return import::ParseApart([&] { return ReadArt(bytes, name, options); });
  } catch (const ImportError& why) {
    throw ImportError(ShownPath(path) + ": " + why.what());
  }
}

}  // namespace kvl
