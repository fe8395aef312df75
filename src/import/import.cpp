// Choosing the form of an imported file, reading it, and what the forms share: the SAUCE
// record, the PC attribute byte and the cut to a board.
#include "import/import.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/ascii.hpp"
#include "base/cp437.hpp"
#include "format/world_format.hpp"
#include "import/forms.hpp"

namespace kvl {
namespace {

// Far beyond any screen of art; a larger file is no picture.
constexpr std::size_t kLargestImport = 4 << 20;

}  // namespace

namespace import {
namespace {

// Reads a file into memory and turns it into a clipboard block, in a form picked from the name's
// ending and the content. ImportFile hands the bytes to ImportBytes, which either decodes a
// world's board or splits off the SAUCE record, builds the whole block and has FitToBoard cut and
// trim it. A Sauce holds only a view, so the bytes must outlive it. Failures the forms find travel
// as ImportError, and ImportFile puts the path in front.
constexpr std::size_t kSauceSize = 128;
constexpr std::size_t kCommentLineSize = 64;
constexpr std::string_view kCommentMark = "COMNT";
constexpr char kEndOfFile = 0x1A;

std::uint8_t At(std::string_view bytes, std::size_t offset) {
  return ByteAt(bytes, offset);
}

bool Blank(const Clipboard::Cell& cell, bool current_colours) {
  const bool space = cell.code == 32 || cell.code == 0 || cell.code == 255;
  return space && (current_colours || cell.background == 0);
}

}  // namespace

Sauce ReadSauce(std::string_view bytes) {
  Sauce sauce;
  sauce.content = bytes;
  if (bytes.size() >= kSauceSize && bytes.substr(bytes.size() - kSauceSize).starts_with("SAUCE")) {
    const std::string_view record = bytes.substr(bytes.size() - kSauceSize);
    sauce.present = true;
    sauce.data_type = At(record, 94);
    sauce.file_type = At(record, 95);
    // Low byte first: bytes 0x40 and 0x01 give 0x0140, or 320 columns.
    sauce.width = At(record, 96) | At(record, 97) << 8;
    sauce.ice_colours = (At(record, 105) & 1) != 0;
    std::size_t end = bytes.size() - kSauceSize;
    // Two comment lines make 5 + 2 * 64 = 133 bytes. They are cut only when the mark stands where
    // the count puts it; the size test keeps end - comments from wrapping below zero.
    const std::size_t comments = kCommentMark.size() + kCommentLineSize * At(record, 104);
    if (At(record, 104) > 0 && end >= comments &&
        bytes.substr(end - comments).starts_with(kCommentMark))
      end -= comments;
    // Just one mark goes, since in a binary screen the byte before it can belong to a cell.
    if (end > 0 && bytes[end - 1] == kEndOfFile) --end;
    sauce.content = bytes.substr(0, end);
  }
  // Text ends at the first end-of-file mark, as on the PC; a binary screen may hold the byte.
  if (sauce.data_type != 5) sauce.content = sauce.content.substr(0, sauce.content.find(kEndOfFile));
  return sauce;
}

Clipboard FitToBoard(const Clipboard& block, bool trim) {
  Clipboard fitted;
  fitted.current_colours = block.current_colours;
  fitted.rows = std::min(block.rows, kBoardRows);
  fitted.columns = std::min(block.columns, kBoardColumns);
  // Steps by the source block's width, not the fitted one, or a cut row would run on into the
  // next.
  const auto cell = [&](int row, int column) -> const Clipboard::Cell& {
    return block.cells[static_cast<std::size_t>(row * block.columns + column)];
  };
  // Blanks before or between used cells stay, as only the far edges move in. A block of nothing
  // but blanks ends with no rows and no cells.
  if (trim) {
    int rows = 0;
    int columns = 0;
    for (int row = 0; row < fitted.rows; ++row)
      for (int column = 0; column < fitted.columns; ++column)
        if (!Blank(cell(row, column), block.current_colours)) {
          rows = row + 1;
          columns = std::max(columns, column + 1);
        }
    fitted.rows = rows;
    fitted.columns = columns;
  }
  for (int row = 0; row < fitted.rows; ++row)
    for (int column = 0; column < fitted.columns; ++column)
      fitted.cells.push_back(cell(row, column));
  return fitted;
}

Clipboard::Cell CellOfAttribute(std::uint8_t code, std::uint8_t attribute, bool ice_colours) {
  Clipboard::Cell cell{code, static_cast<std::uint8_t>(attribute & 15),
                       static_cast<std::uint8_t>((attribute >> 4) & 7)};
  // Attribute 0x9E is foreground 14, background 1 and bit 7: in iCE colours the background becomes
  // 9, otherwise the foreground becomes 30, where the added 16 means blink.
  if (attribute & 0x80) {
    if (ice_colours)
      cell.background += 8;
    else
      cell.foreground += 16;
  }
  return cell;
}

Clipboard BinBlock(const Sauce& sauce) {
  const std::string_view bytes = sauce.content;
  if (bytes.size() % 2 != 0)
    throw ImportError(
        "not a binary screen: its length is odd, so it is not character and "
        "attribute pairs");
  Clipboard block;
  block.columns = sauce.data_type == 5 && sauce.file_type > 0 ? 2 * sauce.file_type : 80;
  const std::size_t pairs = bytes.size() / 2;
  // Rounded up: 170 pairs at 80 columns give 249 / 80 = 3 rows, whose last 70 cells keep the fill.
  // No pairs give no rows.
  block.rows = static_cast<int>((pairs + block.columns - 1) / block.columns);
  block.cells.resize(static_cast<std::size_t>(block.rows * block.columns), {32, 7, 0});
  for (std::size_t i = 0; i < pairs; ++i)
    block.cells[i] = CellOfAttribute(At(bytes, 2 * i), At(bytes, 2 * i + 1), sauce.ice_colours);
  return block;
}

namespace {

Clipboard BoardBlock(std::string_view bytes, int board) {
  switch (ClassifyWorld(bytes).kind) {
    case WorldKind::kNew:
      throw ImportError("holds no world yet");
    case WorldKind::kLocked:
      throw ImportError("is a locked world");
    case WorldKind::kAltered:
      throw ImportError("is not a world the editor opens (its lock flag was altered)");
    case WorldKind::kNoPlayer:
    case WorldKind::kOpens:
      break;
  }
  const WorldContent world = DecodeWorld(bytes);
  Clipboard block;
  block.rows = kBoardRows;
  block.columns = kBoardColumns;
  for (int row = 1; row <= kBoardRows; ++row)
    for (int column = 1; column <= kBoardColumns; ++column) {
      const WorldCell& cell = world.At(CellIndex(board, row, column));
      block.cells.push_back({cell.code, cell.foreground, cell.background});
    }
  return block;
}

}  // namespace
}  // namespace import

Clipboard ImportBytes(std::string_view bytes, const std::string& name, std::optional<int> board) {
  using namespace import;
  // A world's board returns here whole, so its blank edges are not trimmed.
  if (EndsWithIgnoringCase(name, ".kvl")) return BoardBlock(bytes, board.value_or(1));
  if (board) throw ImportError("--board goes with a world file (.KVL) only");
  const Sauce sauce = ReadSauce(bytes);
  Clipboard block;
  // Binary is tried before the search for an escape byte, because a binary screen may hold that
  // byte as a character or attribute.
  if (EndsWithIgnoringCase(name, ".bin") || sauce.data_type == 5)
    block = BinBlock(sauce);
  else if (EndsWithIgnoringCase(name, ".ans") ||
           sauce.content.find('\x1b') != std::string_view::npos)
    block = AnsiBlock(sauce);
  else
    block = TextBlock(sauce.content);
  block = FitToBoard(block, true);
  if (block.cells.empty()) throw ImportError("holds nothing to paste");
  return block;
}

Imported ImportFile(const std::filesystem::path& path, std::optional<int> board) {
  const auto fail = [&](const std::string& why) { return ImportError(path.string() + ": " + why); };
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) throw fail(std::strerror(errno));
  std::string bytes;
  ssize_t n = 0;
  char buffer[1 << 16];
  // Stops after the first read that passes the limit, so an endless source cannot fill memory. An
  // interrupted read is tried again; n keeps the last result, which tells a failure from the end
  // of the file.
  while (bytes.size() <= kLargestImport) {
    n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  // Saved before close, which may overwrite errno.
  const int error = errno;
  close(fd);
  if (n < 0) throw fail(std::strerror(error));
  if (bytes.size() > kLargestImport) throw fail("too large to import (over 4 MiB)");
  Imported imported;
  try {
    imported.clipboard = ImportBytes(bytes, path.filename().string(), board);
  } catch (const ImportError& why) {
    throw fail(why.what());
  }
  imported.name = import::Cp437Text(path.filename().string());
  return imported;
}

}  // namespace kvl
