// Random-access byte files: finding and opening them, reads with zeros past the end, writes
// and the save over them.
#include "files/byte_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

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

// What a folded name stands for: the name itself when anything stands there, else the one
// file whose name differs from it only in case. Several such files are an error: which one
// the user meant cannot be told, and a new one beside them would be one more. The one look at
// the name is kept (named: its lstat; nothing where nothing stands).
struct Found {
  fs::path path;
  std::optional<struct stat> named;
};

Found FindByName(const fs::path& folder, const std::string& folded) {
  const fs::path exact = folder / FileSystemName(folded);
  struct stat info {};
  if (sys::Lstat(exact.c_str(), &info) == 0) return {exact, info};
  if (errno != ENOENT) ThrowFileError("open", exact, errno);
  std::vector<std::string> names;
  std::vector<std::string> matches;
  sys::ListFolder(folder.empty() ? "." : folder.c_str(), names);
  for (const std::string& name : names) {
    if (MatchesIgnoringCase(name, folded)) matches.push_back(name);
  }
  if (matches.empty()) return {exact, std::nullopt};
  if (matches.size() == 1) {
    const fs::path path = folder / matches.front();
    if (sys::Lstat(path.c_str(), &info) == 0) return {path, info};
    if (errno != ENOENT) ThrowFileError("open", path, errno);
    return {path, std::nullopt};
  }
  std::sort(matches.begin(), matches.end());
  std::string shown;
  for (const std::string& name : matches) shown += (shown.empty() ? "" : ", ") + name;
  throw RuntimeError(kErrorFileIo, "several files are named " + ShownPath(exact) +
                                       " in other cases (" + shown + "); rename all but one");
}

// An opened world-to-be: its descriptor, its status and the link at its name (if any).
struct Opened {
  UniqueFd fd;
  struct stat info {};
  std::optional<std::string> link;
};

// Opens the world-to-be found for reading and writing: an existing regular file (also
// through a symbolic link), or a new empty one. Nothing else is opened, created or replaced.
Opened OpenRegular(const Found& found) {
  const fs::path& path = found.path;
  Opened opened;
  if (!found.named) {
    opened.fd = UniqueFd(sys::Open(path.c_str(), kOpenFlags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666));
    if (!opened.fd.valid()) ThrowFileError("create", path, errno);
    if (sys::Fstat(opened.fd.get(), &opened.info) != 0) ThrowFileError("open", path, errno);
    return opened;
  }
  struct stat info = *found.named;
  if (S_ISLNK(info.st_mode)) {
    opened.link = LinkTarget(path, info, "open");
    if (sys::Stat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) ThrowFileError("open", path, errno);
      throw RuntimeError(kErrorFileNotFound, ShownPath(path) + " is a link to " + *opened.link +
                                                 ", which does not exist; nothing was created");
    }
  }
  if (!S_ISREG(info.st_mode)) ThrowNotAFile(path, info.st_mode);
  // Non-blocking, so a FIFO put in its place since the look does not hang the open.
  opened.fd = UniqueFd(sys::Open(path.c_str(), kOpenFlags | O_NONBLOCK));
  if (!opened.fd.valid() && (errno == EACCES || errno == EROFS) &&
      sys::Access(path.c_str(), R_OK) == 0) {
    const std::string shown = ShownPath(path);
    throw RuntimeError(kErrorPermissionDenied, shown + " is read-only; view it with " +
                                                   KvlrenderCommand() + " " + shown + " --ansi");
  }
  if (!opened.fd.valid()) ThrowFileError("open", path, errno);
  if (sys::Fstat(opened.fd.get(), &opened.info) != 0) ThrowFileError("open", path, errno);
  if (!S_ISREG(opened.info.st_mode)) ThrowNotAFile(path, opened.info.st_mode);
  // Of the status flags only O_NONBLOCK was set.
  if (sys::SetFlags(opened.fd.get(), 0) != 0) ThrowFileError("open", path, errno);
  return opened;
}

std::string OpenElsewhere(const fs::path& path) {
  return ShownPath(path) + " is open in another kvledit";
}

std::string ChangedOnDiskSince(const fs::path& path, bool saved) {
  return ShownPath(path) + " changed on disk since it was " + (saved ? "saved" : "opened");
}

}  // namespace

ByteFile::ByteFile(UniqueFd fd, fs::path path, FileIdentity seen)
    : fd_(std::move(fd)), path_(std::move(path)), seen_(std::move(seen)) {}

ByteFile ByteFile::Open(const fs::path& folder, const std::string& folded) {
  const Found found = FindByName(folder, folded);
  Opened opened = OpenRegular(found);
  // Where locks do not work the check before each save still guards the file.
  if (!LockForEditing(opened.fd) && (errno == EAGAIN || errno == EACCES))
    throw RuntimeError(kErrorFileAlreadyOpen, OpenElsewhere(found.path));
  FileIdentity seen = IdentityOf(opened.info, std::move(opened.link));
  return ByteFile(std::move(opened.fd), found.path, std::move(seen));
}

std::optional<ByteFile::Obstacle> ByteFile::FindObstacle(const fs::path& folder,
                                                         const std::string& folded) {
  fs::path path;
  try {
    path = FindByName(folder, folded).path;
  } catch (const RuntimeError&) {
    return std::nullopt;  // several names in other cases, or no look at them: opening says so
  }
  struct stat info {};
  if (sys::Stat(path.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode))
    return Obstacle{true, ShownPath(path) + " is " + KindOfFile(info.st_mode) + ", not a world"};
  const UniqueFd fd(sys::Open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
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
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n =
          sys::Pread(fd_.get(), bytes.data() + done, bytes.size() - done, offset + off_t(done));
      if (n < 0) ThrowFileError("read", path_, errno);
      if (n == 0) break;
      done += static_cast<std::size_t>(n);
      // A read that reaches the length last seen has found the end: no call to be told so.
      if (offset + static_cast<off_t>(done) >= seen_.size) break;
    }
    ahead_to_end_ = done < bytes.size();
    bytes.resize(done);
    ahead_ = std::move(bytes);
    ahead_at_ = offset;
    if (offset == 0) known_ = ahead_;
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
  const auto at = static_cast<std::size_t>(offset);
  if (known_ && at <= known_->size())
    known_->replace(at, std::min(bytes.size(), known_->size() - at), bytes);
  struct stat info {};
  if (sys::Fstat(fd_.get(), &info) == 0) NoteOwnChange(seen_, info);
}

bool ByteFile::SameBytes(const struct stat& file) const {
  if (!known_ || known_->empty()) return true;
  std::string now(known_->size(), '\0');
  const ssize_t got = TransferAll(sys::Pread, fd_.get(), now.data(), now.size(), 0);
  if (got < 0) ThrowFileError("save", path_, errno);
  now.resize(static_cast<std::size_t>(got));
  const bool same = now == *known_;
  // What was just read serves the save's own reads.
  ahead_ = std::move(now);
  ahead_at_ = 0;
  ahead_to_end_ = static_cast<off_t>(ahead_.size()) >= file.st_size;
  return same;
}

void ByteFile::Commit(off_t offset, const std::string& bytes, bool even_if_changed) {
  // One look at the file serves the check and the save: nothing writes it in between.
  struct stat file {};
  if (sys::Fstat(fd_.get(), &file) != 0) ThrowFileError("save", path_, errno);
  Compared compared = even_if_changed ? Compared::kNameUnseen : CompareWithSeen(seen_, file, path_);
  // Identity and times can be put back, or fall in one tick of a coarse clock; the bytes cannot.
  if (compared == Compared::kSame && !SameBytes(file)) compared = Compared::kChanged;
  found_change_ = compared == Compared::kChanged;
  if (found_change_) throw RuntimeError(kErrorFileIo, ChangedOnDiskSince(path_, saved_));
  // A link put in the world's place since is replaced, never followed.
  const bool follow_link = !even_if_changed || seen_.link.has_value();
  std::optional<std::string> link;  // at the name, where it is followed
  if (follow_link) link = compared == Compared::kSame ? seen_.link : LinkTarget(path_);
  // What comes before the range, then the range; the rest is kept from the file as it is.
  std::string head(static_cast<std::size_t>(offset), '\0');
  Read(0, head);
  head += bytes;
  ahead_at_ = -1;
  known_.reset();
  note_.clear();
  UniqueFd replaced =
      SaveFile(fd_, file, path_, head, follow_link, link, compared == Compared::kSame, note_);
  const bool renamed = replaced.valid();
  // The new file is the one the temporary became: no second open that could fail after it.
  if (renamed) fd_ = std::move(replaced);
  saved_ = true;
  known_ = head;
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
  try {
    return sys::Fstat(fd_.get(), &file) != 0 ||
           CompareWithSeen(seen_, file, path_) == Compared::kChanged || !SameBytes(file);
  } catch (const RuntimeError&) {
    return true;  // what cannot be checked is not taken to be unchanged
  }
}

std::size_t ByteFile::Size() const {
  struct stat info {};
  if (sys::Fstat(fd_.get(), &info) != 0) ThrowFileError("read", path_, errno);
  return static_cast<std::size_t>(info.st_size);
}

bool ByteFile::WriteImageTo(const UniqueFd& to, const std::string& head) const {
  return WriteImage(to, head, fd_);
}

}  // namespace kvl
