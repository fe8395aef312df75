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
#include "files/atomic_file.hpp"
#include "files/file_errors.hpp"
#include "files/file_identity.hpp"
#include "files/numbered_copy.hpp"
#include "files/system_calls.hpp"
#include "files/unique_fd.hpp"
#include "files/whole_file.hpp"
#include "format/world_format.hpp"
#include "shell/recovery.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kMagic = "kvledit journal 1\n";
constexpr std::string_view kSuffix = ".journal";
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

// The journal's file opened, locked (its writer is gone) and still under its name; invalid if
// not. One that is no regular file, or that another user could have written, is refused
// (refused says why) and never read.
UniqueFd OpenForgotten(const fs::path& path, std::string& refused) {
  OpenedFile opened = OpenToRead(path, true);
  refused = opened.refused;
  if (!opened.fd.valid()) return UniqueFd();
  struct stat named {};
  // A journal that was replaced or removed since the open is its writer's business.
  if (sys::LockWhole(opened.fd.get(), LOCK_EX | LOCK_NB) != 0 || opened.info.st_nlink == 0 ||
      sys::Lstat(path.c_str(), &named) != 0 || named.st_ino != opened.info.st_ino ||
      named.st_dev != opened.info.st_dev)
    return UniqueFd();
  return std::move(opened.fd);
}

// Where the copy of a journal's edits may go: beside its world only where the world there is
// the very file the journal was kept for, else in the state folder alone, and no tail nor mode
// taken from a file the journal merely names.
bool PlanJournalCopy(const JournalRecord& record, const fs::path& state, CopyPlan& plan) {
  struct stat world {};
  const bool same = sys::Stat(record.world.c_str(), &world) == 0 && S_ISREG(world.st_mode) &&
                    world.st_dev == record.device && world.st_ino == record.inode;
  if (same) return PlanCopy(record.world, plan);
  if (!PlanCopy(state / record.world.filename(), {state}, plan)) return false;
  plan.world[0] = '\0';
  return true;
}

std::optional<RecoveredJournal> Recover(const fs::path& path) {
  std::string refused;
  const UniqueFd fd = OpenForgotten(path, refused);
  if (!fd.valid()) {
    if (refused.empty()) return std::nullopt;
    RecoveredJournal told;
    told.told = "the journal " + ShownPath(path) + " was left alone: " + refused;
    told.brief = "Journal left alone: " + refused;
    return told;
  }
  const std::optional<std::string> bytes = ReadAll(fd.get(), kMaxJournalBytes);
  const std::optional<JournalRecord> record = bytes ? ParseJournal(*bytes) : std::nullopt;
  RecoveredJournal told;
  if (!record) {
    // Set aside, so that it is reported once and not at every start.
    const fs::path aside = path.string() + ".damaged";
    sys::Rename(path.c_str(), aside.c_str());
    told.told = "a damaged journal of an earlier run is in " + ShownPath(aside);
    told.brief = "Damaged journal: " + ShownPath(aside);
    return told;
  }
  const std::string world = ShownPath(record->world);
  CopyPlan plan;
  char shown[CopyPlan::kPathSize];
  char copy[CopyPlan::kPathSize];
  const int error =
      PlanJournalCopy(*record, path.parent_path(), plan)
          ? WriteCopy(plan, record->image.data(), record->image.size(), shown, sizeof shown, copy)
          : ENAMETOOLONG;
  if (error == 0) {
    sys::Unlink(path.c_str());
    told.copy = copy;
    told.told = "the unsaved edits of an earlier run on " + world + " are in " + shown;
    told.brief = std::string("Unsaved edits of an earlier run are in ") + shown;
  } else {
    told.told = "the unsaved edits of an earlier run on " + world + " could not be kept (" +
                std::strerror(error) + "); they stay in " + ShownPath(path);
    told.brief = "Edits of an earlier run could not be kept: " + std::string(strerror(error));
  }
  return told;
}

// A journal write cut short: removed once it is old and nobody holds it.
void RemoveUnfinished(const fs::path& path) {
  struct stat info {};
  if (sys::Lstat(path.c_str(), &info) != 0) return;
  const auto written = std::chrono::system_clock::time_point(
      std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec));
  if (std::chrono::system_clock::now() - written < kUnfinishedAge) return;
  std::string refused;
  const UniqueFd fd = OpenForgotten(path, refused);
  if (fd.valid()) sys::Unlink(path.c_str());
}

// Whether name is that of a journal's temporary (see ReplaceFile).
bool IsUnfinished(const std::string& name) {
  constexpr std::size_t kRandom = 7;  // ".XXXXXX"
  if (name.size() < 1 + kSuffix.size() + kRandom || name[0] != '.') return false;
  const std::string journal = name.substr(1, name.size() - 1 - kRandom);
  return EndsWith(journal, kSuffix) && IsTemporaryOf(name, journal);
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
  std::vector<std::string> names;
  sys::ListFolder(folder.c_str(), names);
  std::vector<fs::path> journals;
  for (const std::string& name : names) {
    if (EndsWith(name, kSuffix)) journals.push_back(folder / name);
    if (IsUnfinished(name)) RemoveUnfinished(folder / name);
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
  struct stat taken {};
  for (int number = 2; sys::Lstat(path_.c_str(), &taken) == 0 || errno != ENOENT; ++number)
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

// A writer that rests after a write looks again when the rest is over: only an idle one is woken
// for a write, so a burst of keys wakes it at most once a write interval. The removal of a
// journal that stands is not kept waiting; with none standing there is nothing to do.
void Journal::Hand(Pending what) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_action_ = what;
    wake = what == Pending::kWrite ? idle_ : standing_;
    if (wake) idle_ = false;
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
    standing_ = fd_ >= 0;
  }
}

bool Journal::Write(const JournalRecord& record) {
  MakeFolder(*folder_);
  try {
    // Locked before the first byte: a journal whose lock can be taken has no writer any more.
    UniqueFd written = ReplaceFile(path_, JournalBytes(record), 0600, true, [](int fd) {
      return sys::LockWhole(fd, LOCK_EX | LOCK_NB) == 0;
    });
    if (fd_ >= 0) sys::Close(fd_);
    fd_ = written.Release();
    return true;
  } catch (const RuntimeError& error) {
    if (failure_.empty()) failure_ = error.reason;
    return false;
  }
}

void Journal::Remove() {
  if (fd_ < 0) return;
  sys::Unlink(path_.c_str());
  sys::Close(fd_);
  fd_ = -1;
  SyncFolder(folder_->c_str());
}

bool Journal::HeldBy(const std::vector<fs::path>& copies) const {
  for (const fs::path& copy : copies) {
    const UniqueFd fd(sys::Open(copy.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    std::string bytes(image_.size(), '\0');
    if (fd.valid() &&
        TransferAll(sys::Pread, fd.get(), bytes.data(), bytes.size(), 0) ==
            static_cast<ssize_t>(bytes.size()) &&
        bytes == image_)
      return true;
  }
  return false;
}

std::string Journal::Finish(const std::vector<fs::path>& copies, bool discard) {
  if (finished_) return {};
  finished_ = true;
  g_crash.active = false;
  if (!writer_.joinable()) return failure_.empty() ? std::string() : Failure();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  writer_.join();
  // The last key's change, if the run ended before it was followed.
  try {
    Follow();
  } catch (const RuntimeError&) {
    // The last image that could be made stands.
  }
  // The journal goes only where nothing of the edits goes with it.
  if (discard || !editor_.Changes().Differs(editor_) || HeldBy(copies)) {
    Remove();
    return failure_.empty() ? std::string() : Failure();
  }
  if (Write(Record())) {
    return "your edits stay in the journal " + ShownPath(path_) +
           "; the next start makes a recovery copy of it";
  }
  if (fd_ >= 0) {
    return "an earlier state of your edits stays in the journal " + ShownPath(path_) + " (" +
           failure_ + ")";
  }
  return Failure();
}

std::string Journal::Failure() const {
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
    if (g_crash.journal[0] != '\0') sys::Unlink(g_crash.journal);
    Append(note, size, "your edits are in ");
    Append(note, size, shown);
  } else {
    Append(note, size, "your edits could not be kept (");
    Append(note, size, strerrordesc_np(error));
    Append(note, size, ")");
  }
}

}  // namespace kvl
