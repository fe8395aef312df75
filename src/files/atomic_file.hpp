// Writing a file's whole image: the one transfer loop, the copy of a kept tail, and the save
// that replaces a file in one step where its folder allows it and writes in place otherwise.
#pragma once

#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>

#include "files/unique_fd.hpp"

namespace kvl {

// Moves size bytes at offset with pread or pwrite, looping on short transfers and interrupts,
// until all are moved or the file gives no more. Returns how many moved, or -1 with errno set.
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

// Writes head at the start of fd, then whatever tail (when valid) holds past head.size() at
// the same offsets, holes kept as holes, and flushes fd. Returns false with errno set when any
// of it fails.
bool WriteImage(const UniqueFd& fd, const std::string& head, const UniqueFd& tail);

// Saves head over the regular file open as fd under path (which may be a symbolic link to
// it): the bytes past head.size() stay. Where the folder takes a temporary file, the new image
// goes there, gets the file's mode (and, for root, its owner and group), is flushed and renamed
// over the file, so a failure leaves every old byte; where the folder refuses the temporary
// file, or the file has other hard links, head is written in place in one write and flushed.
// A file the user may no longer write is not saved either way. Returns whether the file was
// replaced (fd then holds the old one). Throws RuntimeError with its reason on failure; no
// temporary file remains.
bool SaveFile(const UniqueFd& fd, const std::filesystem::path& path, const std::string& head);

}  // namespace kvl
