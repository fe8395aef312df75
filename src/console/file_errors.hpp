// The numbered errors of the file services, and how a failed system call maps onto them.
#pragma once

namespace kvl {

inline constexpr int kErrorBadFileNumber = 52;
inline constexpr int kErrorFileNotFound = 53;
inline constexpr int kErrorFileAlreadyOpen = 55;
inline constexpr int kErrorDeviceIo = 57;
inline constexpr int kErrorDiskFull = 61;
inline constexpr int kErrorBadPosition = 63;
inline constexpr int kErrorTooManyFiles = 67;
inline constexpr int kErrorPermissionDenied = 70;

// The error number for an errno value left by a failed open, read, write or rename.
int ErrorForErrno(int error_number);

}  // namespace kvl
