// The clipboard file's bytes and its atomic replacement.
#include "files/clipboard_file.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "files/atomic_file.hpp"
#include "files/file_errors.hpp"
#include "files/unique_fd.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kVersionOffset = 7;
constexpr std::size_t kWidthOffset = 8;
constexpr std::size_t kHeightOffset = 9;
constexpr std::size_t kLargestFile =
    kClipboardHeaderSize + kCellRecordSize * static_cast<std::size_t>(kBoardCells);

ReadClipboard Refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

}  // namespace

std::string EncodeClipboard(const Clipboard& clipboard) {
  std::string bytes(kClipboardSignature);
  bytes += static_cast<char>(kClipboardVersion);
  bytes += static_cast<char>(clipboard.columns);
  bytes += static_cast<char>(clipboard.rows);
  for (const Clipboard::Cell& cell : clipboard.cells) {
    bytes += static_cast<char>(cell.code);
    bytes += static_cast<char>(cell.foreground);
    bytes += static_cast<char>(cell.background);
    bytes += '\0';  // the kind: a clipboard never holds a player
  }
  return bytes;
}

ReadClipboard DecodeClipboard(std::string_view bytes) {
  if (bytes.size() < kClipboardHeaderSize || !bytes.starts_with(kClipboardSignature))
    return Refused("not a clipboard file");
  if (const std::uint8_t version = ByteAt(bytes, kVersionOffset); version != kClipboardVersion)
    return Refused("a clipboard of version " + std::to_string(version) + ", not " +
                   std::to_string(kClipboardVersion));
  Clipboard clipboard;
  clipboard.columns = ByteAt(bytes, kWidthOffset);
  clipboard.rows = ByteAt(bytes, kHeightOffset);
  const std::string size = std::to_string(clipboard.columns) + "x" + std::to_string(clipboard.rows);
  if (clipboard.columns == 0 || clipboard.rows == 0)
    return Refused("an empty block (" + size + ")");
  if (clipboard.columns > kBoardColumns || clipboard.rows > kBoardRows)
    return Refused("a block of " + size + ", larger than a board");
  const std::size_t count = static_cast<std::size_t>(clipboard.columns * clipboard.rows);
  const std::size_t length = kClipboardHeaderSize + kCellRecordSize * count;
  if (bytes.size() != length)
    return Refused(std::to_string(bytes.size()) + " bytes where a block of " + size + " takes " +
                   std::to_string(length));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kClipboardHeaderSize + kCellRecordSize * i;
    const Clipboard::Cell cell{ByteAt(bytes, at + kRecordChar),
                               ByteAt(bytes, at + kRecordForeground),
                               ByteAt(bytes, at + kRecordBackground)};
    if (cell.foreground > kMaxForeground || cell.background > kMaxBackground)
      return Refused("a colour out of range in cell " + std::to_string(i + 1));
    clipboard.cells.push_back(cell);
  }
  return {std::move(clipboard), {}};
}

ReadClipboard ReadClipboardFile(const fs::path& path) {
  const UniqueFd fd(open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) {
    if (errno == ENOENT) return {};
    return Refused(FileFailure("read", path, errno));
  }
  // One byte more than the largest clipboard tells an oversized file from a whole one.
  std::string bytes(kLargestFile + 1, '\0');
  const ssize_t got = TransferAll(pread, fd.get(), bytes.data(), bytes.size(), 0);
  if (got < 0) return Refused(FileFailure("read", path, errno));
  bytes.resize(static_cast<std::size_t>(got));
  if (bytes.size() > kLargestFile) return Refused("larger than any clipboard");
  return DecodeClipboard(bytes);
}

void WriteClipboardFile(const fs::path& path, const Clipboard& clipboard) {
  WriteWholeFile(path, EncodeClipboard(clipboard), true);
}

}  // namespace kvl
