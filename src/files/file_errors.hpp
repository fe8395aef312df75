// The numbered errors of the file services, how a failed system call maps onto them, and the
// words that tell the user what failed.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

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

// A path as the user knows it: relative paths without "./", the home folder as "~".
std::string ShownPath(const std::filesystem::path& path);

// "cannot <operation> <file>: <system message>".
std::string FileFailure(std::string_view operation, const std::filesystem::path& file,
                        int error_number);

// Throws the numbered error of error_number with the reason above.
[[noreturn]] void ThrowFileError(std::string_view operation, const std::filesystem::path& file,
                                 int error_number);

}  // namespace kvl
