// One open byte file: its descriptor and the path it was opened by, read and written at 0-based
// offsets with zeros past the end, and saved over in one step. Every failure throws RuntimeError
// with its number and, in words, what failed.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <string>

#include "files/unique_fd.hpp"

namespace kvl {

class ByteFile {
 public:
  // Opens what the folded name (see FoldFileName) stands for in folder, for reading and
  // writing: the name itself when anything stands there, else the one file whose name differs
  // from it only in case; an existing regular file (also through a symbolic link), or a new
  // empty one. Nothing else is opened, created or replaced.
  static ByteFile Open(const std::filesystem::path& folder, const std::string& folded);

  // Fills buffer from offset on; what lies past the end reads as zeros.
  void Read(off_t offset, std::string& buffer) const;
  // Writes bytes at offset, lengthening the file where they reach past its end.
  void Write(off_t offset, const std::string& bytes);
  // Replaces the bytes from offset on with bytes in one step (see SaveFile): the bytes before
  // offset, and those past the written range, stay. A file replaced but not opened again leaves
  // this closed (IsOpen false) as it throws.
  void Commit(off_t offset, const std::string& bytes);
  // The length in bytes.
  std::size_t Size() const;
  // Writes head to the start of to, then what this file holds past head's length; see
  // WriteImage.
  bool WriteImageTo(const UniqueFd& to, const std::string& head) const;

  bool IsOpen() const { return fd_.valid(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  ByteFile(UniqueFd fd, std::filesystem::path path) : fd_(std::move(fd)), path_(std::move(path)) {}

  UniqueFd fd_;
  std::filesystem::path path_;
};

}  // namespace kvl
