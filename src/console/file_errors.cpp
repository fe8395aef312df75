// errno values mapped onto the classic numbered file errors.
#include "console/file_errors.hpp"

#include <cerrno>

#include "console/errors.hpp"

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

}  // namespace kvl
