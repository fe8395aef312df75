// One open byte file: its descriptor and the path it was opened by, read and written at 0-based
// offsets with zeros past the end, and saved over in one step. While it is open no other editor
// may open it (an advisory lock), and a save tells when another program changed what stands at
// its name. Every failure throws RuntimeError with its number and, in words, what failed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "files/file_identity.hpp"
#include "files/unique_fd.hpp"

namespace kvl {

class ByteFile {
 public:
  // Opens what the folded name (see FoldFileName) stands for in folder, for reading and
  // writing: the name itself when anything stands there, else the one file whose name differs
  // from it only in case; an existing regular file (also through a symbolic link), or a new
  // empty one. Nothing else is opened, created or replaced; a file another editor holds open
  // is refused (the file-already-open error).
  static ByteFile Open(const std::filesystem::path& folder, const std::string& folded);

  // Why the file the folded name stands for in folder could not be opened, found without
  // opening it for writing: it is no regular file (not_a_file), or another editor holds it
  // open. Nothing when neither is so, or nothing stands there yet.
  struct Obstacle {
    bool not_a_file = false;
    std::string reason;
  };
  static std::optional<Obstacle> FindObstacle(const std::filesystem::path& folder,
                                              const std::string& folded);

  // Fills buffer from offset on; what lies past the end reads as zeros. A read takes at least
  // kReadAhead bytes and keeps them until the next write, so opening a world (its first byte)
  // and loading it (all of it) read the file once.
  void Read(off_t offset, std::string& buffer) const;
  static constexpr std::size_t kReadAhead = 16384;
  // Writes bytes at offset, lengthening the file where they reach past its end.
  void Write(off_t offset, const std::string& bytes);
  // Replaces the bytes from offset on with bytes in one step (see SaveFile): the bytes before
  // offset, and those past the written range, stay. Unless even_if_changed, a file changed on
  // disk (ChangedOnDisk) is left as it is and the commit fails, saying so.
  void Commit(off_t offset, const std::string& bytes, bool even_if_changed = false);
  // Whether what stands at the name, or the file itself, is no longer what this opened or
  // last saved: replaced, renamed over, written by another program (its bytes, times or
  // length), or behind another link. What cannot be looked at counts as changed.
  bool ChangedOnDisk() const;
  // Whether the last commit failed because the file had changed on disk.
  bool CommitFoundChange() const { return found_change_; }
  // A line for the user from the last commit (a spare copy that stays), or empty.
  const std::string& CommitNote() const { return note_; }
  // The length in bytes.
  std::size_t Size() const;
  // Writes head to the start of to, then what this file holds past head's length; see
  // WriteImage.
  bool WriteImageTo(const UniqueFd& to, const std::string& head) const;

  bool IsOpen() const { return fd_.valid(); }
  const std::filesystem::path& path() const { return path_; }
  // What the file was when opened or last committed.
  const FileIdentity& identity() const { return seen_; }

 private:
  ByteFile(UniqueFd fd, std::filesystem::path path, FileIdentity seen);
  // Whether the file's first bytes are still those last read or written (file: its fstat).
  // Throws RuntimeError when they cannot be read.
  bool SameBytes(const struct stat& file) const;

  UniqueFd fd_;
  std::filesystem::path path_;
  FileIdentity seen_;   // at the name when opened or last written
  bool saved_ = false;  // a commit has worked since the open
  bool found_change_ = false;
  std::string note_;
  // The file's bytes from its start as last read or written, for the change check.
  mutable std::optional<std::string> known_;
  // The bytes the last read brought, from ahead_at_ on; whether they reach the end of the file.
  mutable std::string ahead_;
  mutable off_t ahead_at_ = -1;
  mutable bool ahead_to_end_ = false;
};

}  // namespace kvl
