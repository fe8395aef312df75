// errno values mapped onto the classic numbered file errors, and failures put into words.
#include "files/file_errors.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
  return shown;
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
