// errno values mapped onto the classic numbered file errors, and failures put into words.
#include "files/file_errors.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/cp437.hpp"
#include "base/errors.hpp"

namespace kvl {
namespace {

struct ErrnoError {
  int error_number;
  int code;
};

constexpr ErrnoError kErrnoErrors[] = {
    {ENOENT, kErrorFileNotFound},
    {EACCES, kErrorPermissionDenied},
    {EPERM, kErrorPermissionDenied},
    {EROFS, kErrorPermissionDenied},
    {ETXTBSY, kErrorPermissionDenied},
    {ENOSPC, kErrorDiskFull},
    {EDQUOT, kErrorDiskFull},
    {EFBIG, kErrorDiskFull},
    {EIO, kErrorDeviceIo},
    {EMFILE, kErrorTooManyFiles},
    {ENFILE, kErrorTooManyFiles},
};

}  // namespace

int ErrorForErrno(int error_number) {
  for (const ErrnoError& entry : kErrnoErrors) {
    if (entry.error_number == error_number) return entry.code;
  }
  // A directory at the name, a name too long, a link loop and the like.
  return kErrorFileIo;
}

std::string ShownPath(const std::filesystem::path& path) {
  std::string shown = path.lexically_normal().string();
  if (shown.rfind("./", 0) == 0) shown.erase(0, 2);
  const char* home = std::getenv("HOME");
  const std::string prefix = home && *home ? std::string(home) + "/" : std::string();
  if (!prefix.empty() && prefix != "//" && shown.rfind(prefix, 0) == 0)
    shown = "~/" + shown.substr(prefix.size());
  return EscapeControls(shown);
}

namespace {

// The length of the UTF-8 sequence of a printable character at the start of text; 0 for a
// control character, a C1 control or anything that is no UTF-8.
std::size_t PrintableLength(std::string_view text) {
  const auto decoded = Utf8At(text, 0);
  if (!decoded) return 0;
  const char32_t ch = decoded->first;
  return ch >= 0x20 && ch != 0x7F && (ch < 0x80 || ch > 0x9F) ? decoded->second : 0;
}

}  // namespace

std::string EscapeControls(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    std::size_t length = PrintableLength(text);
    if (length > 0) {
      out.append(text.substr(0, length));
    } else {
      constexpr char kHex[] = "0123456789abcdef";
      const auto byte = static_cast<unsigned char>(text[0]);
      out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
      length = 1;
    }
    text.remove_prefix(length);
  }
  return out;
}

std::string KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "not a regular file";
}

void ThrowNotAFile(const std::filesystem::path& file, mode_t mode) {
  throw RuntimeError(kErrorFileIo, ShownPath(file) + " is " + KindOfFile(mode) +
                                       ", not a file; nothing was written");
}

std::string FileFailure(std::string_view operation, const std::filesystem::path& file,
                        int error_number) {
  return "cannot " + std::string(operation) + " " + ShownPath(file) + ": " +
         std::strerror(error_number);
}

void ThrowFileError(std::string_view operation, const std::filesystem::path& file,
                    int error_number) {
  throw RuntimeError(ErrorForErrno(error_number), FileFailure(operation, file, error_number));
}

}  // namespace kvl
