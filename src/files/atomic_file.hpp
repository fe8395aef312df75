// Writing a file's whole image: the one transfer loop, the copy of a kept tail, and the save
// that replaces a file in one step where its folder allows it and writes in place otherwise.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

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
// the same offsets, holes kept as holes, and flushes fd. tail_length is tail's length where the
// caller measured it and nothing wrote tail since; else it is measured. Returns false with
// errno set when any of it fails.
bool WriteImage(const UniqueFd& fd, const std::string& head, const UniqueFd& tail,
                std::optional<off_t> tail_length = std::nullopt);
// The same without allocating (a fault's recovery copy is written in a signal handler): head of
// length bytes, tail a descriptor (negative: none), the tail's bytes passing through buffer.
bool WriteImage(int fd, const char* head, std::size_t length, int tail,
                std::optional<off_t> tail_length, std::span<char> buffer);

// Makes a new name in folder ("" for the current one) durable. The content is already in place when
// this runs, so a folder that cannot be flushed is not reported as a failed write. Allocates
// nothing.
void SyncFolder(const char* folder);

// Takes the advisory lock (an open file description's, whole file, for writing) an editor holds
// on the world it has open. False with errno set when another holds it (EAGAIN or EACCES) or
// the file system has no such locks.
bool LockForEditing(const UniqueFd& fd);
// Whether another open of the file holds that lock (fd may be open for reading only).
bool LockedElsewhere(const UniqueFd& fd);

// Saves head over the regular file open as fd under path, file being its status (fstat) with
// nothing written to it since: the bytes past head.size() stay. Where the folder takes a
// temporary file, the new image goes there, gets the file's mode (and, for root, its owner and
// group), is flushed and renamed over the file, so a failure leaves every old byte; the rename
// goes to the file a symbolic link at path stands for when follow_link is set (link: the
// target of the link at path as just read, nothing when path is no link), else over the name
// itself. name_checked: the name was just seen to stand for the file open as fd. Where the folder
// refuses the temporary file, or the file has other hard links, head is written in place: only
// after what can be checked beforehand (the file-size limit, room on the disk) and with a whole
// copy of the old file kept elsewhere until the new bytes are flushed; a write that fails part way
// puts the old bytes back. A file the user may no longer write is not saved either way. Returns the
// new file, open for reading and writing, when the file was replaced (invalid when it was written
// in place). Throws RuntimeError with its reason on failure, saying where the old file is when it
// could not be put back; no temporary file remains.
UniqueFd SaveFile(const UniqueFd& fd, const struct stat& file, const std::filesystem::path& path,
                  const std::string& head, bool follow_link, const std::optional<std::string>& link,
                  bool name_checked, std::string& note);

}  // namespace kvl
