// The file layer's system calls, each behind the one check of an injected failure, and each
// made again when a signal interrupts it (close aside: its descriptor is gone either way).
#include "files/system_calls.hpp"

#include <dirent.h>
#include <stdio.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kvl::sys {
namespace {

// Atomic: the journal's writer thread makes its calls here too, and a fault's recovery copy
// makes them in a signal handler.
std::atomic<long> calls_made{0};
std::atomic<long> failing_call{0};
std::atomic<int> failure_error{0};
std::atomic<bool> failure_lasts{false};
static_assert(std::atomic<long>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "the counters must be safe to touch in a signal handler");

// Counts the call; true, with errno set, when it is the one to fail.
bool Fails() {
  const long made = ++calls_made;
  const long failing = failing_call.load();
  if (failing == 0 || made < failing) return false;
  if (made > failing && !failure_lasts) return false;
  errno = failure_error;
  return true;
}

// An injected failure, or else the call, made again for as long as a signal interrupts it. An
// injected EINTR is an interruption like any other: the call is then made.
template <typename Call>
auto Made(Call call) -> decltype(call()) {
  if (Fails() && errno != EINTR) return -1;
  for (;;) {
    const auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace

void InjectFailure(long count, int error_number, bool lasting) {
  calls_made = 0;
  failure_error = error_number;
  failure_lasts = lasting;
  failing_call = count;
}

long CallsMade() {
  return calls_made;
}

int Open(const char* path, int flags, mode_t mode) {
  return Made([&] { return open(path, flags, mode); });
}
int MakeTemporary(char* name_template, int flags) {
  return Made([&] { return mkostemp(name_template, flags); });
}
int Close(int fd) {
  // The descriptor goes even when the close reports a failure; so it does here.
  if (Fails() && errno != EINTR) {
    const int error_number = errno;
    close(fd);
    errno = error_number;
    return -1;
  }
  const int result = close(fd);
  // Interrupted, the descriptor is closed all the same and nothing was lost.
  return result != 0 && errno == EINTR ? 0 : result;
}
int Fstat(int fd, struct stat* info) {
  return Made([&] { return fstat(fd, info); });
}
int Lstat(const char* path, struct stat* info) {
  return Made([&] { return lstat(path, info); });
}
int Stat(const char* path, struct stat* info) {
  return Made([&] { return stat(path, info); });
}
int Access(const char* path, int mode) {
  return Made([&] { return access(path, mode); });
}
int AccessEffective(const char* path, int mode) {
  return Made([&] { return faccessat(AT_FDCWD, path, mode, AT_EACCESS); });
}
ssize_t ReadLink(const char* path, char* buffer, std::size_t size) {
  return Made([&] { return readlink(path, buffer, size); });
}
ssize_t Pread(int fd, void* data, std::size_t size, off_t offset) {
  return Made([&] { return pread(fd, data, size, offset); });
}
ssize_t Pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  return Made([&] { return pwrite(fd, data, size, offset); });
}
off_t Seek(int fd, off_t offset, int whence) {
  return Made([&] { return lseek(fd, offset, whence); });
}
int Truncate(int fd, off_t length) {
  return Made([&] { return ftruncate(fd, length); });
}
int Sync(int fd) {
  return Made([&] { return fsync(fd); });
}
int Chmod(int fd, mode_t mode) {
  return Made([&] { return fchmod(fd, mode); });
}
int Chown(int fd, uid_t owner, gid_t group) {
  return Made([&] { return fchown(fd, owner, group); });
}
int Rename(const char* from, const char* to) {
  return Made([&] { return rename(from, to); });
}
int RenameNoReplace(const char* from, const char* to) {
  return Made([&] { return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE); });
}
int Link(const char* from, const char* to) {
  return Made([&] { return link(from, to); });
}
int Unlink(const char* path) {
  return Made([&] { return unlink(path); });
}
int MakeDirectory(const char* path, mode_t mode) {
  return Made([&] { return mkdir(path, mode); });
}
int Allocate(int fd, int mode, off_t offset, off_t length) {
  return Made([&] { return fallocate(fd, mode, offset, length); });
}
int FileSystemStat(int fd, struct statvfs* info) {
  return Made([&] { return fstatvfs(fd, info); });
}
int Lock(int fd, int command, struct flock* lock) {
  return Made([&] { return fcntl(fd, command, lock); });
}
int LockWhole(int fd, int operation) {
  return Made([&] { return flock(fd, operation); });
}
int Flags(int fd) {
  return Made([&] { return fcntl(fd, F_GETFL); });
}
int SetFlags(int fd, int flags) {
  return Made([&] { return fcntl(fd, F_SETFL, flags); });
}
int FileSizeLimit(rlim_t* limit) {
  if (Fails() && errno != EINTR) return -1;
  rlimit now{};
  if (getrlimit(RLIMIT_FSIZE, &now) != 0) return -1;
  *limit = now.rlim_cur;
  return 0;
}

int ListFolder(const char* path, std::vector<std::string>& names) {
  names.clear();
  const int fd = Open(path, O_RDONLY | O_DIRECTORY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  DIR* folder = fdopendir(fd);
  if (folder == nullptr) {
    const int error_number = errno;
    close(fd);
    errno = error_number;
    return -1;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) break;
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
      names.emplace_back(entry->d_name);
  }
  const int error_number = errno;
  closedir(folder);
  errno = error_number;
  return error_number == 0 ? 0 : -1;
}

}  // namespace kvl::sys
