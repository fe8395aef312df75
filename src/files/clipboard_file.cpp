// The clipboard file's bytes and its atomic replacement.
#include "files/clipboard_file.hpp"

#include <cerrno>

#include "files/file_errors.hpp"
#include "files/whole_file.hpp"
#include "format/world_format.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

// DecodeClipboard reads at these offsets what EncodeClipboard appends straight after the
// signature, so the two must change together.
constexpr std::size_t kVersionOffset = 7;
constexpr std::size_t kWidthOffset = 8;
constexpr std::size_t kHeightOffset = 9;
// A block covering the whole board makes the longest file DecodeClipboard accepts, so
// ReadClipboardFile uses this as its read limit.
constexpr std::size_t kLargestFile =
    kClipboardHeaderSize + kCellRecordSize * static_cast<std::size_t>(kBoardCells);

// A refusal carries no clipboard, only the reason; a successful decode carries the clipboard and
// an empty reason.
ReadClipboard Refused(std::string why) {
  return {std::nullopt, std::move(why)};
}

}  // namespace

std::string EncodeClipboard(const Clipboard& clipboard) {
  std::string bytes(kClipboardSignature);
  bytes += static_cast<char>(kClipboardVersion);
  // Each dimension is cut to one byte, and nothing here checks that cells holds columns times rows
  // entries; DecodeClipboard refuses the result if it does not.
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
  // The length is tested first so that the header bytes read below exist.
  if (bytes.size() < kClipboardHeaderSize || !bytes.starts_with(kClipboardSignature))
    return Refused("not a clipboard file");
  if (const std::uint8_t version = ByteAt(bytes, kVersionOffset); version != kClipboardVersion)
    return Refused("a clipboard of version " + std::to_string(version) + ", not " +
                   std::to_string(kClipboardVersion));
  Clipboard clipboard;
  clipboard.columns = ByteAt(bytes, kWidthOffset);
  clipboard.rows = ByteAt(bytes, kHeightOffset);
  const std::string size = std::to_string(clipboard.columns) + "x" + std::to_string(clipboard.rows);
  // A bare header with a zero dimension would pass the length check below, since it promises no
  // cells.
  if (clipboard.columns == 0 || clipboard.rows == 0)
    return Refused("an empty block (" + size + ")");
  if (clipboard.columns > kBoardColumns || clipboard.rows > kBoardRows)
    return Refused("a block of " + size + ", larger than a board");
  const std::size_t count = static_cast<std::size_t>(clipboard.columns * clipboard.rows);
  const std::size_t length = kClipboardHeaderSize + kCellRecordSize * count;
  // The match is exact, so both missing and trailing bytes are refused: a 3x2 block needs the
  // header and six records. It also keeps the loop's reads inside bytes.
  if (bytes.size() != length)
    return Refused(std::to_string(bytes.size()) + " bytes where a block of " + size + " takes " +
                   std::to_string(length));
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = kClipboardHeaderSize + kCellRecordSize * i;
    // The record's kind byte is not looked at, so its value neither matters nor survives.
    const Clipboard::Cell cell{ByteAt(bytes, at + kRecordChar),
                               ByteAt(bytes, at + kRecordForeground),
                               ByteAt(bytes, at + kRecordBackground)};
    // One bad colour refuses the whole block; index 0 is reported as cell 1.
    if (cell.foreground > kMaxForeground || cell.background > kMaxBackground)
      return Refused("a colour out of range in cell " + std::to_string(i + 1));
    clipboard.cells.push_back(cell);
  }
  return {std::move(clipboard), {}};
}

ReadClipboard ReadClipboardFile(const fs::path& path) {
  // What another user could have put there is not read.
  const OpenedFile opened = OpenToRead(path, true);
  if (!opened.fd.valid()) return Refused(opened.refused);
  const std::optional<std::string> bytes = ReadAll(opened.fd.get(), kLargestFile);
  // errno is tested right after ReadAll, before another call can change it.
  if (!bytes && errno == EFBIG) return Refused("larger than any clipboard");
  if (!bytes) return Refused(FileFailure("read", path, errno));
  return DecodeClipboard(*bytes);
}

void WriteClipboardFile(const fs::path& path, const Clipboard& clipboard) {
  ReplaceFile(path, EncodeClipboard(clipboard));
}

}  // namespace kvl
