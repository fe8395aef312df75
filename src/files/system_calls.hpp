// The file system calls of the program, each made through one place, so that a test can make
// any one of them fail as a full disk, a failing device or a racing program would, and count
// how many a save makes. Outside tests nothing fails here that the system does not fail; a call
// a signal interrupts is made again. Everything but ListFolder may be called from a signal
// handler.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace kvl::sys {

int Open(const char* path, int flags, mode_t mode = 0);
int MakeTemporary(char* name_template, int flags);  // mkostemp
int Close(int fd);
int Fstat(int fd, struct stat* info);
int Lstat(const char* path, struct stat* info);
int Stat(const char* path, struct stat* info);
int Access(const char* path, int mode);
int AccessEffective(const char* path, int mode);  // for the effective user
ssize_t ReadLink(const char* path, char* buffer, std::size_t size);
ssize_t Pread(int fd, void* data, std::size_t size, off_t offset);
ssize_t Pwrite(int fd, const void* data, std::size_t size, off_t offset);
off_t Seek(int fd, off_t offset, int whence);
int Truncate(int fd, off_t length);
int Sync(int fd);
int Chmod(int fd, mode_t mode);
int Chown(int fd, uid_t owner, gid_t group);
int Rename(const char* from, const char* to);
// rename that fails with EEXIST where to stands (renameat2 RENAME_NOREPLACE)
int RenameNoReplace(const char* from, const char* to);
int Link(const char* from, const char* to);
int Unlink(const char* path);
int MakeDirectory(const char* path, mode_t mode);
int Allocate(int fd, int mode, off_t offset, off_t length);  // fallocate
int FileSystemStat(int fd, struct statvfs* info);
int Lock(int fd, int command, struct flock* lock);  // fcntl with a lock command
int LockWhole(int fd, int operation);               // flock
int Flags(int fd);                                  // fcntl F_GETFL
int SetFlags(int fd, int flags);                    // fcntl F_SETFL
// The file-size limit of the process into limit (RLIM_INFINITY for none); -1 with errno set.
int FileSizeLimit(rlim_t* limit);
// The names in the folder at path, "." and ".." left out; -1 with errno set when it cannot be
// listed (whole).
int ListFolder(const char* path, std::vector<std::string>& names);

// For tests: the count-th call from now fails with error_number (count 0: none fails), and
// when lasting every call after it too, as on a device that died; and how many calls were made
// since the last InjectFailure.
void InjectFailure(long count, int error_number, bool lasting = false);
long CallsMade();

}  // namespace kvl::sys
