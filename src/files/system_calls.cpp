// The file layer's system calls, each behind the one check of an injected failure.
#include "files/system_calls.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kvl::sys {
namespace {

long calls_made = 0;
// 0 means no failure is injected; calls are still counted then.
long failing_call = 0;
int failure_error = 0;
bool failure_lasts = false;

// Counts the call; true, with errno set, when it is the one to fail.
bool Fails() {
  ++calls_made;
  // With failing_call 3, calls 1 and 2 return here and call 3 fails. Call 4 returns at the next
  // check, unless failure_lasts makes it fail too.
  if (failing_call == 0 || calls_made < failing_call) return false;
  if (calls_made > failing_call && !failure_lasts) return false;
  errno = failure_error;
  return true;
}

}  // namespace

// Restarts the count, so a count of 1 fails the very next wrapped call.
void InjectFailure(long count, int error_number, bool lasting) {
  calls_made = 0;
  failing_call = count;
  failure_error = error_number;
  failure_lasts = lasting;
}

long CallsMade() {
  return calls_made;
}

// An injected failure skips the system call altogether: the caller gets -1 with the errno Fails
// has set, and nothing on disk changes. The other wrappers work alike, except Close.
int Open(const char* path, int flags, mode_t mode) {
  return Fails() ? -1 : open(path, flags, mode);
}
int MakeTemporary(char* name_template, int flags) {
  return Fails() ? -1 : mkostemp(name_template, flags);
}
int Close(int fd) {
  // The descriptor goes even when the close reports a failure; so it does here.
  if (Fails()) {
    // The real close may overwrite errno, so the injected error is kept across it.
    const int error_number = errno;
    close(fd);
    errno = error_number;
    return -1;
  }
  return close(fd);
}
int Fstat(int fd, struct stat* info) {
  return Fails() ? -1 : fstat(fd, info);
}
int Lstat(const char* path, struct stat* info) {
  return Fails() ? -1 : lstat(path, info);
}
int Stat(const char* path, struct stat* info) {
  return Fails() ? -1 : stat(path, info);
}
// readlink adds no terminating zero, and a result equal to size may be a target cut short.
ssize_t ReadLink(const char* path, char* buffer, std::size_t size) {
  return Fails() ? -1 : readlink(path, buffer, size);
}
ssize_t Pread(int fd, void* data, std::size_t size, off_t offset) {
  return Fails() ? -1 : pread(fd, data, size, offset);
}
// A short write passes through as the smaller count, so only -1 means failure; an injected failure
// writes no bytes.
ssize_t Pwrite(int fd, const void* data, std::size_t size, off_t offset) {
  return Fails() ? -1 : pwrite(fd, data, size, offset);
}
off_t Seek(int fd, off_t offset, int whence) {
  return Fails() ? -1 : lseek(fd, offset, whence);
}
int Truncate(int fd, off_t length) {
  return Fails() ? -1 : ftruncate(fd, length);
}
int Sync(int fd) {
  return Fails() ? -1 : fsync(fd);
}
int Chmod(int fd, mode_t mode) {
  return Fails() ? -1 : fchmod(fd, mode);
}
int Chown(int fd, uid_t owner, gid_t group) {
  return Fails() ? -1 : fchown(fd, owner, group);
}
int Rename(const char* from, const char* to) {
  return Fails() ? -1 : rename(from, to);
}
int Unlink(const char* path) {
  return Fails() ? -1 : unlink(path);
}
int Allocate(int fd, int mode, off_t offset, off_t length) {
  return Fails() ? -1 : fallocate(fd, mode, offset, length);
}
int FileSystemStat(int fd, struct statvfs* info) {
  return Fails() ? -1 : fstatvfs(fd, info);
}
int Lock(int fd, int command, struct flock* lock) {
  return Fails() ? -1 : fcntl(fd, command, lock);
}
// Counts as one call, like the others, and leaves limit untouched when it returns -1.
int FileSizeLimit(rlim_t* limit) {
  if (Fails()) return -1;
  rlimit now{};
  // The soft limit (rlim_cur) is the one the system enforces on writes.
  if (getrlimit(RLIMIT_FSIZE, &now) != 0) return -1;
  *limit = now.rlim_cur;
  return 0;
}

}  // namespace kvl::sys
