// Small files taken whole: write-all, read-all, the atomic replacement and the checked open.
#include "files/whole_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/atomic_file.hpp"
#include "files/file_errors.hpp"
#include "files/system_calls.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTemporarySuffix = ".XXXXXX";

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  const ssize_t done = TransferAll(sys::Pwrite, fd, data, size, offset);
  if (done < 0) return false;
  if (static_cast<std::size_t>(done) < size) {
    errno = EIO;
    return false;
  }
  return true;
}

std::optional<std::string> ReadAll(int fd, std::size_t limit) {
  // One byte more than the limit tells a file too large from one that just fits.
  std::string bytes(limit + 1, '\0');
  const ssize_t got = TransferAll(sys::Pread, fd, bytes.data(), bytes.size(), 0);
  if (got < 0) return std::nullopt;
  if (static_cast<std::size_t>(got) > limit) {
    errno = EFBIG;
    return std::nullopt;
  }
  bytes.resize(static_cast<std::size_t>(got));
  return bytes;
}

// Gives the temporary the name only where nothing stands there yet; whether it did. The
// temporary's own name is gone afterwards only where moved says so.
bool MoveIntoFreeName(const char* temporary, const char* path, bool& moved) {
  moved = sys::RenameNoReplace(temporary, path) == 0;
  if (moved) return true;
  // File systems without the exclusive rename: a new hard link fails the same way on an
  // existing name.
  return (errno == EINVAL || errno == ENOSYS) && sys::Link(temporary, path) == 0;
}

UniqueFd ReplaceFile(const fs::path& path, std::string_view bytes, mode_t mode, bool replace,
                     const std::function<bool(int fd)>& prepare) {
  const fs::path folder = path.parent_path();
  std::string temporary =
      (folder / ("." + path.filename().string() + std::string(kTemporarySuffix))).string();
  UniqueFd made(sys::MakeTemporary(temporary.data(), O_CLOEXEC));
  if (!made.valid()) ThrowFileError("write", path, errno);
  // The temporary is made private (0600); any other mode is given less the umask.
  bool given = true;
  if (mode != 0600) {
    const mode_t mask = umask(0);
    umask(mask);
    given = sys::Chmod(made.get(), mode & ~mask) == 0;
  }
  bool written = given && (!prepare || prepare(made.get())) && WriteAll(made.get(), bytes) &&
                 sys::Sync(made.get()) == 0;
  bool moved = false;
  if (written && replace) {
    moved = written = sys::Rename(temporary.c_str(), path.c_str()) == 0;
  } else if (written) {
    written = MoveIntoFreeName(temporary.c_str(), path.c_str(), moved);
  }
  const int error_number = errno;
  if (!moved) sys::Unlink(temporary.c_str());
  if (!written) ThrowFileError("write", path, error_number);
  // The file is in place whether or not its name can be made durable.
  SyncFolder(folder.c_str());
  return made;
}

bool IsTemporaryOf(std::string_view entry, std::string_view name) {
  const std::size_t random = kTemporarySuffix.size() - 1;
  if (entry.size() != 1 + name.size() + 1 + random || entry[0] != '.' ||
      entry.substr(1, name.size()) != name || entry[1 + name.size()] != '.')
    return false;
  for (const char c : entry.substr(entry.size() - random)) {
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter) return false;
  }
  return true;
}

std::string Untrusted(const struct stat& info, bool owned_by_user, bool folder) {
  const bool right_kind = folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
  if (!right_kind) {
    const std::string kind = S_ISREG(info.st_mode) ? "a file" : KindOfFile(info.st_mode);
    return kind + ", not " + (folder ? "a folder" : "a file");
  }
  if (!owned_by_user) return {};
  if (info.st_uid != geteuid())
    return "owned by user " + std::to_string(info.st_uid) + ", not by user " +
           std::to_string(geteuid());
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
    return std::string("writable by ") + ((info.st_mode & S_IWOTH) != 0 ? "others" : "its group");
  return {};
}

OpenedFile OpenToRead(const fs::path& path, bool owned_by_user) {
  OpenedFile opened;
  UniqueFd fd(sys::Open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    opened.error_number = errno;
    if (errno == ELOOP)
      opened.refused = "a symbolic link, not a file";
    else if (errno != ENOENT)
      opened.refused = FileFailure("read", path, errno);
    return opened;
  }
  if (sys::Fstat(fd.get(), &opened.info) != 0) {
    opened.error_number = errno;
    opened.refused = FileFailure("read", path, errno);
    return opened;
  }
  opened.refused = Untrusted(opened.info, owned_by_user);
  if (opened.refused.empty()) opened.fd = std::move(fd);
  return opened;
}

}  // namespace kvl
