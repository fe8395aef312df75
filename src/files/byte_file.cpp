// Random-access byte files: finding and opening them, reads with zeros past the end, writes
// and the save over them.
#include "files/byte_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/errors.hpp"
#include "files/atomic_file.hpp"
#include "files/file_errors.hpp"
#include "files/file_name.hpp"
#include "files/kvlrender_command.hpp"
#include "files/system_calls.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr int kOpenFlags = O_RDWR | O_NOCTTY | O_CLOEXEC;

// The file a folded name stands for: the name itself when anything stands there, else the one
// file whose name differs from it only in case. Several such files are an error: which one
// the user meant cannot be told, and a new one beside them would be one more.
fs::path FindByName(const fs::path& folder, const std::string& folded) {
  const fs::path exact = folder / FileSystemName(folded);
  struct stat info {};
  if (lstat(exact.c_str(), &info) == 0 || errno != ENOENT) return exact;
  std::vector<std::string> matches;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (MatchesIgnoringCase(name, folded)) matches.push_back(name);
  }
  if (matches.size() == 1) return folder / matches.front();
  if (matches.empty()) return exact;
  std::sort(matches.begin(), matches.end());
  std::string names;
  for (const std::string& name : matches) names += (names.empty() ? "" : ", ") + name;
  throw RuntimeError(kErrorFileIo, "several files are named " + ShownPath(exact) +
                                       " in other cases (" + names + "); rename all but one");
}

// Opens the world-to-be at path for reading and writing: an existing regular file (also
// through a symbolic link), or a new empty one. Nothing else is opened, created or replaced.
UniqueFd OpenRegular(const fs::path& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowFileError("open", path, errno);
    UniqueFd fd(open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (!fd.valid()) ThrowFileError("create", path, errno);
    return fd;
  }
  if (S_ISLNK(info.st_mode) && stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) ThrowFileError("open", path, errno);
    std::error_code ignored;
    throw RuntimeError(kErrorFileNotFound, ShownPath(path) + " is a link to " +
                                               fs::read_symlink(path, ignored).string() +
                                               ", which does not exist; nothing was created");
  }
  if (!S_ISREG(info.st_mode)) ThrowNotAFile(path, info.st_mode);
  // Non-blocking, so a FIFO put in its place since the look does not hang the open.
  UniqueFd fd(open(path.c_str(), kOpenFlags | O_NONBLOCK));
  if (!fd.valid() && (errno == EACCES || errno == EROFS) && access(path.c_str(), R_OK) == 0) {
    const std::string shown = ShownPath(path);
    throw RuntimeError(kErrorPermissionDenied, shown + " is read-only; view it with " +
                                                   KvlrenderCommand() + " " + shown + " --ansi");
  }
  if (!fd.valid()) ThrowFileError("open", path, errno);
  if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) ThrowNotAFile(path, info.st_mode);
  fcntl(fd.get(), F_SETFL, fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string OpenElsewhere(const fs::path& path) {
  return ShownPath(path) + " is open in another kvledit";
}

std::string ChangedOnDiskSince(const fs::path& path, bool saved) {
  return ShownPath(path) + " changed on disk since it was " + (saved ? "saved" : "opened");
}

}  // namespace

ByteFile::ByteFile(UniqueFd fd, fs::path path)
    : fd_(std::move(fd)), path_(std::move(path)), seen_(IdentityOf(fd_, path_)) {}

ByteFile ByteFile::Open(const fs::path& folder, const std::string& folded) {
  fs::path path = FindByName(folder, folded);
  UniqueFd fd = OpenRegular(path);
  // Where locks do not work the check before each save still guards the file.
  if (!LockForEditing(fd) && (errno == EAGAIN || errno == EACCES))
    throw RuntimeError(kErrorFileAlreadyOpen, OpenElsewhere(path));
  return ByteFile(std::move(fd), std::move(path));
}

std::optional<ByteFile::Obstacle> ByteFile::FindObstacle(const fs::path& folder,
                                                         const std::string& folded) {
  fs::path path;
  try {
    path = FindByName(folder, folded);
  } catch (const RuntimeError&) {
    return std::nullopt;  // several names in other cases: opening it says so
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode))
    return Obstacle{true, ShownPath(path) + " is " + KindOfFile(info.st_mode) + ", not a world"};
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid() || !LockedElsewhere(fd)) return std::nullopt;
  return Obstacle{false, OpenElsewhere(path)};
}
void ByteFile::Read(off_t offset, std::string& buffer) const {
  if (buffer.empty()) return;
  const auto covered = [&] {
    if (ahead_at_ < 0 || offset < ahead_at_) return false;
    const auto end = static_cast<std::size_t>(offset - ahead_at_) + buffer.size();
    return end <= ahead_.size() || ahead_to_end_;
  };
  if (!covered()) {
    std::string bytes(std::max(buffer.size(), kReadAhead), '\0');
    const ssize_t done = TransferAll(sys::Pread, fd_.get(), bytes.data(), bytes.size(), offset);
    if (done < 0) ThrowFileError("read", path_, errno);
    ahead_to_end_ = static_cast<std::size_t>(done) < bytes.size();
    bytes.resize(static_cast<std::size_t>(done));
    ahead_ = std::move(bytes);
    ahead_at_ = offset;
  }
  const auto from = static_cast<std::size_t>(offset - ahead_at_);
  const std::size_t have = from < ahead_.size() ? std::min(buffer.size(), ahead_.size() - from) : 0;
  std::copy_n(ahead_.begin() + static_cast<std::ptrdiff_t>(std::min(from, ahead_.size())), have,
              buffer.begin());
  std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(have), buffer.end(), '\0');
}

void ByteFile::Write(off_t offset, const std::string& bytes) {
  ahead_at_ = -1;
  const ssize_t done = TransferAll(sys::Pwrite, fd_.get(), bytes.data(), bytes.size(), offset);
  if (done < 0) ThrowFileError("write", path_, errno);
  if (static_cast<std::size_t>(done) < bytes.size()) ThrowFileError("write", path_, ENOSPC);
  // Its own writes are no change on disk.
  struct stat info {};
  if (sys::Fstat(fd_.get(), &info) == 0) {
    seen_.size = info.st_size;
    seen_.modified = info.st_mtim;
  }
}

void ByteFile::Commit(off_t offset, const std::string& bytes, bool even_if_changed) {
  // One look at the file serves the check and the save: nothing writes it in between.
  struct stat file {};
  if (sys::Fstat(fd_.get(), &file) != 0) ThrowFileError("save", path_, errno);
  const Compared compared =
      even_if_changed ? Compared::kNameUnseen : CompareWithSeen(seen_, file, path_);
  if (compared == Compared::kChanged)
    throw RuntimeError(kErrorFileIo, ChangedOnDiskSince(path_, saved_));
  // A link put in the world's place since is replaced, never followed.
  const bool follow_link = !even_if_changed || seen_.link.has_value();
  std::optional<std::string> link;  // at the name, where it is followed
  if (follow_link) link = compared == Compared::kSame ? seen_.link : LinkTarget(path_);
  // What comes before the range, then the range; the rest is kept from the file as it is.
  std::string head(static_cast<std::size_t>(offset), '\0');
  Read(0, head);
  head += bytes;
  ahead_at_ = -1;
  UniqueFd replaced = SaveFile(fd_, file, path_, head, follow_link, link);
  const bool renamed = replaced.valid();
  // The new file is the one the temporary became: no second open that could fail after it.
  if (renamed) fd_ = std::move(replaced);
  saved_ = true;
  try {
    // The name holds the link it held where the save went through it or wrote in place; a
    // rename over the name itself left a plain file there.
    if (!follow_link && !renamed) link = LinkTarget(path_, "open");
    if (sys::Fstat(fd_.get(), &file) != 0) ThrowFileError("open", path_, errno);
    seen_ = IdentityOf(file, std::move(link));
  } catch (const RuntimeError&) {
    // Saved all the same; the next save finds the name changed and says so.
  }
}

bool ByteFile::ChangedOnDisk() const {
  struct stat file {};
  return sys::Fstat(fd_.get(), &file) != 0 ||
         CompareWithSeen(seen_, file, path_) == Compared::kChanged;
}

std::size_t ByteFile::Size() const {
  struct stat info {};
  if (fstat(fd_.get(), &info) != 0) ThrowFileError("read", path_, errno);
  return static_cast<std::size_t>(info.st_size);
}

bool ByteFile::WriteImageTo(const UniqueFd& to, const std::string& head) const {
  return WriteImage(to, head, fd_);
}

}  // namespace kvl
