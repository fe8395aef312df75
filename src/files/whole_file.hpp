// Small files taken whole: the one write-all and read-all, the atomic replacement of a file
// (temporary beside it, written, flushed, renamed over it, its folder flushed) that the clipboard
// and the journal use, and the opening of a file the editor reads back: a regular file only,
// opened without blocking, and, for what comes from the state folder, only one that is its
// user's own.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/unique_fd.hpp"

namespace kvl {

// Writes bytes at offset, looping on short writes; false with errno set when not all of them
// could be written (EIO where the file took no more).
bool WriteAll(int fd, const char* data, std::size_t size, off_t offset = 0);
inline bool WriteAll(int fd, std::string_view bytes, off_t offset = 0) {
  return WriteAll(fd, bytes.data(), bytes.size(), offset);
}

// The whole file open as fd, from its start; nothing, with errno set, when it cannot be read or
// holds more than limit bytes (EFBIG).
std::optional<std::string> ReadAll(int fd, std::size_t limit);

// Puts a whole new file of bytes at path in one step: a new file beside it, prepare run on it
// before its first byte (a lock, say; false with errno set refuses), bytes written and flushed,
// then renamed over what stands at path (replace), or given the name only where nothing stands
// there yet (else the error is EEXIST), and the folder flushed; path never holds part of the
// bytes. mode: the new file's, less the umask where it is not the private 0600. Returns the new
// file, still open. Throws RuntimeError ("cannot write <path>: ...") on failure; no temporary
// file remains.
UniqueFd ReplaceFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode = 0600,
                     bool replace = true, const std::function<bool(int fd)>& prepare = {});

// Whether a temporary of ReplaceFile or of a save for a file named name is called entry.
bool IsTemporaryOf(std::string_view entry, std::string_view name);

// What may read a file or folder: anything but a regular file or a folder is refused, and with
// owned_by_user, one that is not the effective user's or that others may write. The reason, in
// words, or empty when it may be read.
std::string Untrusted(const struct stat& info, bool owned_by_user, bool folder = false);

// A file opened for reading, or why not.
struct OpenedFile {
  UniqueFd fd;
  struct stat info {};
  std::string refused;   // why the file is not read; empty when fd is valid or nothing is there
  int error_number = 0;  // the open's errno when it failed (ENOENT: nothing there)
};
// Opens the regular file at path for reading without following a link and without blocking
// (a FIFO must not hang the caller), then checks what was opened (see Untrusted).
OpenedFile OpenToRead(const std::filesystem::path& path, bool owned_by_user);

}  // namespace kvl
