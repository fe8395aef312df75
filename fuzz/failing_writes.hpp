// Writes that fail on purpose. Include in one file of a fuzz target only: it defines pwrite for
// the whole program, so the editor's own file writes pass through it.
//   FailingWrite: the write that reaches a chosen byte, counted over every write from the moment
//     it is armed, stops there (a short write, then "no space left"); later writes work again.
//   SizeLimit: no file may grow past a size, for as long as it lives (every file refuses alike).
#pragma once

#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace kvl::fuzz {

struct WriteFault {
  bool armed = false;
  std::size_t fail_at = 0;  // bytes that still go through before the failing one
};

inline WriteFault& Fault() {
  static WriteFault fault;
  return fault;
}

class FailingWrite {
 public:
  explicit FailingWrite(std::size_t byte) { Fault() = {true, byte}; }
  ~FailingWrite() { Fault().armed = false; }
  FailingWrite(const FailingWrite&) = delete;
  FailingWrite& operator=(const FailingWrite&) = delete;
  // Whether the failure has happened yet.
  static bool Fired() { return !Fault().armed; }
};

class SizeLimit {
 public:
  explicit SizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    old_signal_ = signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~SizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, old_signal_);
  }
  SizeLimit(const SizeLimit&) = delete;
  SizeLimit& operator=(const SizeLimit&) = delete;

 private:
  rlimit old_{};
  sighandler_t old_signal_ = SIG_DFL;
};

}  // namespace kvl::fuzz

extern "C" ssize_t pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  kvl::fuzz::WriteFault& fault = kvl::fuzz::Fault();
  if (fault.armed && size > 0) {
    if (fault.fail_at == 0) {
      fault.armed = false;
      errno = ENOSPC;
      return -1;
    }
    if (size > fault.fail_at) size = fault.fail_at;
    fault.fail_at -= size;
  }
  return syscall(SYS_pwrite64, fd, data, size, offset);
}
