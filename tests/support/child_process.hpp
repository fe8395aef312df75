// Runs part of a test in a child process, for limits and identities that must not touch the
// test program itself: a file-size limit, or an ordinary user's rights when tests run as root.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include "base/errors.hpp"

namespace kvl::test {

struct ChildLimits {
  rlim_t file_size = RLIM_INFINITY;
  // As root: become an ordinary user (nobody) and give it the folder, so permissions bind.
  const std::filesystem::path* unprivileged_in = nullptr;
};

inline constexpr uid_t kNobody = 65534;

// Runs call in a child under limits; the exit status is what call returned, the number of a
// RuntimeError it threw, or 100 and up when the child could not be set up.
inline int InChild(const ChildLimits& limits, const std::function<int()>& call) {
  const pid_t child = fork();
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    if (limits.unprivileged_in && geteuid() == 0) {
      for (const auto& entry :
           std::filesystem::recursive_directory_iterator(*limits.unprivileged_in))
        if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) _exit(102);
      if (chown(limits.unprivileged_in->c_str(), kNobody, kNobody) != 0 || setgid(kNobody) != 0 ||
          setuid(kNobody) != 0)
        _exit(103);
    }
    const rlimit size{limits.file_size, limits.file_size};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(100);
    try {
      _exit(call());
    } catch (const RuntimeError& error) {
      _exit(error.code);
    } catch (...) {
      _exit(101);
    }
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

// Runs call in a child under a file-size limit; its exit status is the error number the call
// raised, 0 when it raised none.
inline int UnderSizeLimit(rlim_t limit, const std::function<void()>& call) {
  return InChild({limit}, [&] {
    call();
    return 0;
  });
}

}  // namespace kvl::test
