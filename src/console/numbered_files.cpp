// The byte files under their numbers: which numbers are open, 1-based positions, and the
// numbered errors of what the files below report.
#include <climits>

#include "console/console.hpp"
#include "console/numbers.hpp"
#include "files/byte_file.hpp"
#include "files/file_errors.hpp"
#include "files/file_name.hpp"

namespace kvl {
namespace {

constexpr int kMaxFileNumber = 255;

// The 0-based offset of a 1-based position; error 63 when a range of length bytes from there
// does not fit a file.
off_t OffsetOf(Console& console, double position, std::size_t length) {
  const long p = ToWhole(position);
  if (p < 1 || p > INT_MAX || length > static_cast<std::size_t>(INT_MAX))
    console.RaiseError(kErrorBadPosition);
  return static_cast<off_t>(p - 1);
}

// Runs a file operation and raises what it throws as the console's own error, so the error is
// recorded like every other.
template <typename Operation>
auto Raising(Console& console, Operation operation) {
  try {
    return operation();
  } catch (const RuntimeError& error) {
    console.RaiseError(error.code, error.reason);
  }
}

}  // namespace

void Console::OpenByteFile(const std::string& name, FileNumber number) {
  const int n = static_cast<int>(number);
  if (n < 1 || n > kMaxFileNumber) RaiseError(kErrorBadFileNumber);
  if (files_.count(number)) RaiseError(kErrorFileAlreadyOpen);
  const auto folded = FoldFileName(name);
  if (!folded) RaiseError(kErrorBadFileName);
  files_[number] =
      std::make_unique<ByteFile>(Raising(*this, [&] { return ByteFile::Open(folder_, *folded); }));
}

void Console::ReadBytes(FileNumber number, double position, std::string& buffer) {
  const ByteFile& file = File(number);
  const off_t offset = OffsetOf(*this, position, buffer.size());
  Raising(*this, [&] { file.Read(offset, buffer); });
}

void Console::WriteBytes(FileNumber number, double position, const std::string& bytes) {
  ByteFile& file = File(number);
  const off_t offset = OffsetOf(*this, position, bytes.size());
  Raising(*this, [&] { file.Write(offset, bytes); });
}

void Console::CommitBytes(FileNumber number, double position, const std::string& bytes,
                          bool even_if_changed) {
  ByteFile& file = File(number);
  const off_t offset = OffsetOf(*this, position, bytes.size());
  // A failed commit leaves the number open on the file as it then stands, so the edits can be
  // kept beside it.
  try {
    Raising(*this, [&] { file.Commit(offset, bytes, even_if_changed); });
  } catch (...) {
    if (!file.CommitNote().empty()) Tell(file.CommitNote());
    throw;
  }
  if (!file.CommitNote().empty()) Tell(file.CommitNote());
}

bool Console::ChangedOnDisk(FileNumber number) {
  return File(number).ChangedOnDisk();
}

bool Console::CommitFoundChange(FileNumber number) {
  return File(number).CommitFoundChange();
}

bool Console::WriteImageTo(FileNumber number, const UniqueFd& to, const std::string& head) {
  return File(number).WriteImageTo(to, head);
}

std::string Console::FileContent(FileNumber number, std::size_t limit) {
  const ByteFile& file = File(number);
  std::string content(std::min(Raising(*this, [&] { return file.Size(); }), limit), '\0');
  ReadBytes(number, 1, content);
  return content;
}

std::filesystem::path Console::FilePath(FileNumber number) const {
  const auto it = files_.find(number);
  // Asking for the path of a number that is not open is an error like any other: recorded.
  if (it == files_.end()) const_cast<Console*>(this)->RaiseError(kErrorBadFileNumber);
  return it->second->path();
}

const FileIdentity& Console::Identity(FileNumber number) const {
  const auto it = files_.find(number);
  if (it == files_.end()) const_cast<Console*>(this)->RaiseError(kErrorBadFileNumber);
  return it->second->identity();
}

// Closing a number that is not open is harmless, as it is on the classic consoles.
void Console::CloseFile(FileNumber number) {
  files_.erase(number);
}

bool Console::IsOpen(FileNumber number) const {
  return files_.count(number) != 0;
}

ByteFile& Console::File(FileNumber number) {
  const auto it = files_.find(number);
  if (it == files_.end()) RaiseError(kErrorBadFileNumber);
  return *it->second;
}

}  // namespace kvl
