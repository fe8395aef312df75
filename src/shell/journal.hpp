// The journal of the world being edited: while the world in memory differs from its file, its
// image stands in the state folder with the world's path, device and inode, replaced atomically
// and flushed at most a second after each change, by a thread of its own so that no key waits
// for the disk. A run killed outright or cut off by a power loss leaves it behind, and the next
// start turns it into a recovery copy. The latest image is also what a fault of the program
// keeps (KeepOnCrash).
#pragma once

#include <sys/types.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "editor/editor.hpp"

namespace kvl {

// What a journal file holds.
struct JournalRecord {
  std::filesystem::path world;  // absolute
  dev_t device = 0;
  ino_t inode = 0;
  pid_t writer = 0;
  std::string image;  // the world's part of a world file, without what the file holds past it
};

std::string JournalBytes(const JournalRecord& record);
std::optional<JournalRecord> ParseJournal(std::string_view bytes);

// A journal of an earlier run that start-up found.
struct RecoveredJournal {
  std::string told;            // a line for standard error
  std::string brief;           // the same for the info line, shorter
  std::filesystem::path copy;  // the recovery copy written, if one was
};

// Turns each journal in folder whose writer no longer runs into a recovery copy, and removes
// the journal; one that cannot be kept stays for the next start. The copy goes beside its world
// (else in the next folder of SpareFolders), with what the world file holds past the world,
// only where the world there is the file the journal recorded (device and inode); else into
// folder alone. A journal that is no regular file, or not its user's own, is left alone and
// told.
std::vector<RecoveredJournal> RecoverJournals(const std::filesystem::path& folder);

class Journal {
 public:
  // folder: where the journal goes (the state folder); without one only the image for a fault
  // is kept. The journal follows the editor from here on: editing begins, each key, each save.
  Journal(Editor& editor, std::optional<std::filesystem::path> folder);
  // As Finish(true), unless Finish came first.
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // Editing begins: the world as it is in memory now is its file's.
  void Begin();
  // After each key: the cells the key changed are copied into the image, which is written within
  // a second; a key that changed nothing costs no more than asking.
  void AfterKey();
  // A save has worked: memory and file are the same again.
  void Saved();
  // The run ends and the writer stops. The journal is removed only where nothing of the edits
  // goes with it: the world in memory is its file's, or one of copies (recovery copies written
  // and flushed) holds it, or the user chose to discard the edits. Otherwise it is written up
  // to date and left for the next start to make a copy of it. Returns the line for the user:
  // where the edits stay, or that the journal could not always be written; else nothing.
  std::string Finish(const std::vector<std::filesystem::path>& copies = {}, bool discard = false);

  // Where the journal goes (empty without a folder or before editing begins).
  const std::filesystem::path& Path() const { return path_; }
  // How often the writer thread has woken so far (at most once a write interval while keys
  // come; for the benchmarks).
  long WakeUps();

  // For the crash handler, with async-signal-safe calls only: writes the latest image to a
  // recovery copy when it differs from the file, then removes the journal; the note says what
  // became of the edits.
  static void KeepOnCrash(char* note, std::size_t size);

 private:
  // The header's part of the editor's state as image_ was made from it; the cells that change
  // are the editor's WorldChanges to tell.
  struct Header {
    std::string header;
    float locked = 0;
    std::array<float, 4> values{};
    bool operator==(const Header&) const = default;
  };
  // Brings image_ up to the world in memory; whether it changed (the cells it wrote in touched_,
  // or all of it when whole_). Throws RuntimeError where a value cannot be a file byte.
  bool Follow();
  void MakeImage();
  // The image for a fault: the cells in touched_, or the whole image.
  void Publish(bool whole);
  void NoteWorldFile();
  enum class Pending { kNothing, kWrite, kRemove };
  void Hand(Pending what);
  JournalRecord Record() const;  // record_ with image_; under mutex_
  void Run();
  bool Write(const JournalRecord& record);
  void Remove();
  // Whether one of copies starts with the world's image as it stands now.
  bool HeldBy(const std::vector<std::filesystem::path>& copies) const;
  std::string Failure() const;

  Editor& editor_;
  std::optional<std::filesystem::path> folder_;
  bool active_ = false;
  bool finished_ = false;
  Header header_;
  std::vector<std::uint16_t> touched_;  // the cells Follow wrote into image_
  // The world in memory as a world file's bytes, and the rest of the journal's record (its image
  // left empty): written by the main thread under mutex_ while the writer runs, read by the
  // writer under it.
  std::string image_;
  JournalRecord record_;
  std::filesystem::path path_;
  int fd_ = -1;  // the journal written last, locked while this run goes on

  std::thread writer_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  bool idle_ = false;      // waiting with nothing to do and no rest to finish: a change wakes it
  bool standing_ = false;  // the writer's journal file stands
  long wake_ups_ = 0;
  Pending pending_action_ = Pending::kNothing;
  std::chrono::steady_clock::time_point next_write_{};
  std::string failure_;
};

}  // namespace kvl
