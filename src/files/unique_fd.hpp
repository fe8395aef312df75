// An operating-system file descriptor with one owner, closed when the owner goes. A type of its
// own, so that no file number, count or offset passes for a descriptor.
#pragma once

#include <utility>

#include "files/system_calls.hpp"

namespace kvl {

class UniqueFd {
 public:
  UniqueFd() = default;
  // Takes fd over; a negative fd (a failed open) holds nothing.
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  ~UniqueFd() { Close(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives the descriptor back to the caller, who closes it; this then holds nothing.
  int Release() { return std::exchange(fd_, -1); }

  // Closes the descriptor now, for callers that must know whether the close failed (the last
  // chance a file system has to report a write it could not keep): false with errno set then.
  bool Close() {
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || sys::Close(fd) == 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace kvl
