// The journal: its bytes, its writer thread, the image a fault keeps, and its recovery at start.
#include "shell/journal.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <system_error>

#include "base/fixed_text.hpp"
#include "files/file_errors.hpp"
#include "files/file_identity.hpp"
#include "format/world_format.hpp"
#include "shell/recovery.hpp"
#include "shell/safe_copy.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kMagic = "kvledit journal 1\n";
constexpr std::string_view kSuffix = ".journal";
constexpr std::string_view kUnfinished = ".new";  // a journal being written
// At most one write a second while editing: a change waits for the second to pass.
constexpr auto kWriteInterval = std::chrono::seconds(1);
// A journal being written is left alone this long, even when its writer seems gone.
constexpr auto kUnfinishedAge = std::chrono::seconds(10);
constexpr std::size_t kMaxJournalBytes = 1 << 20;

// The image a fault keeps: two buffers, so that the handler always finds a whole one while the
// next is being filled.
struct CrashImage {
  char image[2][kWorldFileLength];
  std::atomic<bool> differs[2] = {false, false};  // the image differs from the file
  std::atomic<int> current{-1};
  std::atomic<bool> active{false};
  CopyPlan plan;
  char journal[CopyPlan::kPathSize] = "";
};
CrashImage g_crash;

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// "key value\n" with value a whole number; false when bytes do not start so.
template <typename Number>
bool TakeNumber(std::string_view& bytes, std::string_view key, Number& value) {
  if (bytes.substr(0, key.size()) != key || bytes.size() <= key.size() || bytes[key.size()] != ' ')
    return false;
  bytes.remove_prefix(key.size() + 1);
  const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
  if (error != std::errc() || end == bytes.data() || end == bytes.data() + bytes.size() ||
      *end != '\n')
    return false;
  bytes.remove_prefix(static_cast<std::size_t>(end - bytes.data()) + 1);
  return true;
}

// "key length\n" then that many bytes and a line end.
bool TakeText(std::string_view& bytes, std::string_view key, std::string& text, bool line_end) {
  std::size_t length = 0;
  if (!TakeNumber(bytes, key, length) || bytes.size() < length + (line_end ? 1 : 0)) return false;
  text = bytes.substr(0, length);
  bytes.remove_prefix(length);
  if (!line_end) return true;
  if (bytes[0] != '\n') return false;
  bytes.remove_prefix(1);
  return true;
}

bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

void FlushFolder(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The journal's file opened, locked (its writer is gone) and still under its name; -1 if not.
int OpenForgotten(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat opened {
  }, named{};
  // A journal that was replaced or removed since the open is its writer's business.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
      opened.st_nlink == 0 || lstat(path.c_str(), &named) != 0 || named.st_ino != opened.st_ino ||
      named.st_dev != opened.st_dev) {
    close(fd);
    return -1;
  }
  return fd;
}

std::optional<std::string> ReadAll(int fd) {
  std::string bytes;
  char buffer[16384];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(n));
    if (bytes.size() > kMaxJournalBytes) return std::nullopt;
  }
}

std::optional<RecoveredJournal> Recover(const fs::path& path) {
  const int fd = OpenForgotten(path);
  if (fd < 0) return std::nullopt;
  const std::optional<std::string> bytes = ReadAll(fd);
  const std::optional<JournalRecord> record = bytes ? ParseJournal(*bytes) : std::nullopt;
  RecoveredJournal told;
  if (!record) {
    // Set aside, so that it is reported once and not at every start.
    const fs::path aside = path.string() + ".damaged";
    rename(path.c_str(), aside.c_str());
    told.told = "a damaged journal of an earlier run is in " + ShownPath(aside);
    told.brief = "Damaged journal: " + ShownPath(aside);
    close(fd);
    return told;
  }
  const std::string world = ShownPath(record->world);
  CopyPlan plan;
  char shown[CopyPlan::kPathSize];
  char copy[CopyPlan::kPathSize];
  const int error =
      PlanCopy(record->world, plan)
          ? WriteCopy(plan, record->image.data(), record->image.size(), shown, sizeof shown, copy)
          : ENAMETOOLONG;
  if (error == 0) {
    unlink(path.c_str());
    told.copy = copy;
    told.told = "the unsaved edits of an earlier run on " + world + " are in " + shown;
    told.brief = std::string("Unsaved edits of an earlier run are in ") + shown;
  } else {
    told.told = "the unsaved edits of an earlier run on " + world + " could not be kept (" +
                std::strerror(error) + "); they stay in " + ShownPath(path);
    told.brief = "Edits of an earlier run could not be kept: " + std::string(strerror(error));
  }
  close(fd);
  return told;
}

// A journal write cut short: removed once it is old and nobody holds it.
void RemoveUnfinished(const fs::path& path) {
  std::error_code error;
  const auto written = fs::last_write_time(path, error);
  if (error || fs::file_time_type::clock::now() - written < kUnfinishedAge) return;
  const int fd = OpenForgotten(path);
  if (fd < 0) return;
  unlink(path.c_str());
  close(fd);
}

}  // namespace

std::string JournalBytes(const JournalRecord& record) {
  const std::string world = record.world.string();
  return std::string(kMagic) + "pid " + std::to_string(record.writer) + "\ndevice " +
         std::to_string(record.device) + "\ninode " + std::to_string(record.inode) + "\nworld " +
         std::to_string(world.size()) + "\n" + world + "\nimage " +
         std::to_string(record.image.size()) + "\n" + record.image;
}

std::optional<JournalRecord> ParseJournal(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  JournalRecord record;
  std::string world;
  if (!TakeNumber(bytes, "pid", record.writer) || !TakeNumber(bytes, "device", record.device) ||
      !TakeNumber(bytes, "inode", record.inode) || !TakeText(bytes, "world", world, true) ||
      !TakeText(bytes, "image", record.image, false) || !bytes.empty())
    return std::nullopt;
  record.world = world;
  // Only a whole world image of an absolute path can be put back.
  if (!record.world.is_absolute() || record.image.size() != kWorldFileLength) return std::nullopt;
  return record;
}

std::vector<RecoveredJournal> RecoverJournals(const fs::path& folder) {
  std::vector<fs::path> journals;
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (EndsWith(name, kSuffix)) journals.push_back(entry.path());
    if (EndsWith(name, std::string(kSuffix) + std::string(kUnfinished)))
      RemoveUnfinished(entry.path());
  }
  std::sort(journals.begin(), journals.end());
  std::vector<RecoveredJournal> recovered;
  for (const fs::path& journal : journals) {
    if (std::optional<RecoveredJournal> told = Recover(journal)) recovered.push_back(*told);
  }
  return recovered;
}

Journal::Journal(Editor& editor, std::optional<fs::path> folder)
    : editor_(editor), folder_(std::move(folder)) {
  editor_.WhenEditingBegins([this] { Begin(); });
  editor_.WhenKeyTaken([this] { AfterKey(); });
  editor_.WhenSaved([this] { Saved(); });
}

Journal::~Journal() {
  Finish();
}

namespace {

CellArray EditorState::*const kRecordArrays[] = {
    &EditorState::CellChar, &EditorState::CellForeground, &EditorState::CellBackground,
    &EditorState::CellKind};
constexpr std::size_t kRecordBytes[] = {kRecordChar, kRecordForeground, kRecordBackground,
                                        kRecordKind};

}  // namespace

void Journal::MakeImage() {
  std::string image = editor_.WorldFileImage();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    image_ = std::move(image);
  }
  header_ = {editor_.WorldHeader, editor_.WorldLocked, editor_.HeaderValues};
  editor_.Changes().ForgetChanged();
}

bool Journal::Follow() {
  touched_.clear();
  if (header_ != Header{editor_.WorldHeader, editor_.WorldLocked, editor_.HeaderValues}) {
    MakeImage();
    return true;
  }
  WorldChanges& changes = editor_.Changes();
  const std::vector<std::uint16_t>& changed = changes.Changed(editor_);
  if (changed.empty()) return false;
  std::array<char, 4> bytes{};
  for (const std::uint16_t index : changed) {
    for (std::size_t k = 0; k < 4; ++k) {
      const std::optional<std::uint8_t> byte = FileByte((editor_.*kRecordArrays[k])[index]);
      if (!byte) {
        MakeImage();  // raises the error a save would
        return true;
      }
      bytes[k] = static_cast<char>(*byte);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t k = 0; k < 4; ++k) image_[RecordOffset(index) + kRecordBytes[k]] = bytes[k];
  }
  touched_ = changed;
  changes.ForgetChanged();
  return true;
}

// Both images are brought up to date in turn, the one a fault does not look at first, so that
// the handler always finds a whole one.
void Journal::Publish(bool whole) {
  const bool differs = editor_.Changes().Differs(editor_);
  const int current = g_crash.current.load();
  for (const int buffer : {current == 0 ? 1 : 0, current == 0 ? 0 : 1}) {
    if (whole || current < 0) {
      std::memcpy(g_crash.image[buffer], image_.data(), std::min(image_.size(), kWorldFileLength));
    } else {
      for (const std::uint16_t index : touched_)
        std::memcpy(g_crash.image[buffer] + RecordOffset(index),
                    image_.data() + RecordOffset(index), kCellRecordSize);
    }
    g_crash.differs[buffer] = differs;
    g_crash.current.store(buffer);
  }
}

void Journal::Begin() {
  if (active_ || finished_ || !EditingWorld(editor_)) return;
  Console& console = editor_.console();
  try {
    MakeImage();
  } catch (const RuntimeError&) {
    return;  // a world that cannot be put into bytes cannot be kept either
  }
  const fs::path world = console.FilePath(kWorldFileNumber);
  std::error_code error;
  record_.world = fs::absolute(world, error);
  record_.writer = getpid();
  NoteWorldFile();
  Publish(true);
  active_ = true;
  if (!PlanCopy(world, g_crash.plan)) return;
  g_crash.active = true;
  if (!folder_ || record_.world.empty()) return;

  const std::string base = world.filename().string() + "." + std::to_string(record_.writer);
  path_ = *folder_ / (base + std::string(kSuffix));
  // A journal of an earlier run under the same number that could not be kept stays as it is.
  for (int number = 2; fs::exists(fs::symlink_status(path_, error)); ++number)
    path_ = *folder_ / (base + "." + std::to_string(number) + std::string(kSuffix));
  const std::string journal = path_.string();
  if (journal.size() < sizeof g_crash.journal)
    std::memcpy(g_crash.journal, journal.c_str(), journal.size() + 1);

  // Signals from outside are the main thread's to take; faults stay where they happen.
  sigset_t all, before;
  sigfillset(&all);
  for (int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    sigdelset(&all, fault);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  writer_ = std::thread([this] { Run(); });
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

// The world file's identity: a save that renames a new file into place changes it.
void Journal::NoteWorldFile() {
  const FileIdentity& world = editor_.console().Identity(kWorldFileNumber);
  std::lock_guard<std::mutex> lock(mutex_);
  record_.device = world.device;
  record_.inode = world.inode;
}

// A writer that rests after a write looks again when the rest is over: only an idle one is woken,
// so a burst of keys wakes it at most once a write interval. A removal is not kept waiting.
void Journal::Hand(Pending what) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_action_ = what;
    wake = idle_ || what == Pending::kRemove;
    idle_ = false;
  }
  if (wake) wake_.notify_one();
}

JournalRecord Journal::Record() const {
  JournalRecord record = record_;
  record.image = image_;
  return record;
}

long Journal::WakeUps() {
  std::lock_guard<std::mutex> lock(mutex_);
  return wake_ups_;
}

void Journal::AfterKey() {
  if (!active_) return;
  try {
    if (!Follow()) return;
  } catch (const RuntimeError&) {
    return;  // the last image that could be made stands
  }
  Publish(touched_.empty());
  if (!writer_.joinable()) return;
  Hand(editor_.Changes().Differs(editor_) ? Pending::kWrite : Pending::kRemove);
}

void Journal::Saved() {
  if (!active_) return;
  try {
    MakeImage();
  } catch (const RuntimeError&) {
    return;
  }
  NoteWorldFile();
  Publish(true);
  if (writer_.joinable()) Hand(Pending::kRemove);
}

void Journal::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (!stop_) {
    const bool resting = Clock::now() < next_write_;
    const bool due =
        pending_action_ == Pending::kRemove || (pending_action_ == Pending::kWrite && !resting);
    if (!due) {
      idle_ = !resting;
      if (resting) {
        wake_.wait_until(lock, next_write_);
      } else {
        wake_.wait(lock);
      }
      idle_ = false;
      ++wake_ups_;
      continue;
    }
    const Pending what = pending_action_;
    pending_action_ = Pending::kNothing;
    if (what == Pending::kWrite) {
      const JournalRecord record = Record();
      lock.unlock();
      Write(record);
      lock.lock();
      next_write_ = Clock::now() + kWriteInterval;
    } else {
      lock.unlock();
      Remove();
      lock.lock();
    }
  }
}

void Journal::Write(const JournalRecord& record) {
  const std::string bytes = JournalBytes(record);
  const fs::path unfinished = path_.string() + std::string(kUnfinished);
  MakeFolder(*folder_);
  const int fd = open(unfinished.c_str(),
                      O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  // Locked before the first byte: a journal whose lock can be taken has no writer any more.
  const bool written = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 && WriteAll(fd, bytes) &&
                       fsync(fd) == 0 && rename(unfinished.c_str(), path_.c_str()) == 0;
  if (!written) {
    if (failure_.empty()) failure_ = FileFailure("write", unfinished, errno);
    if (fd >= 0) {
      unlink(unfinished.c_str());
      close(fd);
    }
    return;
  }
  FlushFolder(*folder_);
  if (fd_ >= 0) close(fd_);
  fd_ = fd;
}

void Journal::Remove() {
  if (fd_ < 0) return;
  unlink(path_.c_str());
  close(fd_);
  fd_ = -1;
  FlushFolder(*folder_);
}

std::string Journal::Finish(bool remove) {
  if (finished_) return {};
  finished_ = true;
  g_crash.active = false;
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    writer_.join();
    if (remove) {
      Remove();
    } else if (pending_action_ == Pending::kWrite) {
      Write(Record());
    } else if (pending_action_ == Pending::kRemove) {
      Remove();
    }
  }
  if (failure_.empty()) return {};
  return "the journal of the unsaved edits could not always be written (" + failure_ + ")";
}

void Journal::KeepOnCrash(char* note, std::size_t size) {
  const int current = g_crash.current.load();
  if (!g_crash.active || current < 0 || !g_crash.differs[current]) return;
  char shown[CopyPlan::kPathSize];
  const int error =
      WriteCopy(g_crash.plan, g_crash.image[current], kWorldFileLength, shown, sizeof shown);
  note[0] = '\0';
  if (error == 0) {
    // The copy holds it all: the next start must not make another one.
    if (g_crash.journal[0] != '\0') unlink(g_crash.journal);
    Append(note, size, "your edits are in ");
    Append(note, size, shown);
  } else {
    Append(note, size, "your edits could not be kept (");
    Append(note, size, strerrordesc_np(error));
    Append(note, size, ")");
  }
}

}  // namespace kvl
