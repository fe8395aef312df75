// The numbered errors of the file services, how a failed system call maps onto them, and the
// words that tell the user what failed.
#pragma once

#include <sys/types.h>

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

// A path as the user knows it: relative paths without "./", the home folder as "~", control
// characters escaped (see EscapeControls).
std::string ShownPath(const std::filesystem::path& path);

// text as it may be shown on a terminal: every control character (C0, DEL, C1) and every byte
// that is no part of UTF-8 written as \xNN, so that a name echoed cannot drive the terminal.
std::string EscapeControls(std::string_view text);

// "cannot <operation> <file>: <system message>".
std::string FileFailure(std::string_view operation, const std::filesystem::path& file,
                        int error_number);

// Throws the numbered error of error_number with the reason above.
[[noreturn]] void ThrowFileError(std::string_view operation, const std::filesystem::path& file,
                                 int error_number);

// Throws the error of a name that stands for something else than a regular file (mode says
// what): "<file> is a folder, not a file; nothing was written".
[[noreturn]] void ThrowNotAFile(const std::filesystem::path& file, mode_t mode);

// What mode's file type is, in words: "a folder", "a FIFO", ...
std::string KindOfFile(mode_t mode);

}  // namespace kvl
