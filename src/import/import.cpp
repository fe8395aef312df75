// Choosing the form of an imported file, reading it, and what the forms share: the SAUCE
// record, the PC attribute byte and the cut to a board.
#include "import/import.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/ascii.hpp"
#include "base/cp437.hpp"
#include "files/file_errors.hpp"
#include "format/sauce_layout.hpp"
#include "format/world_format.hpp"
#include "import/encoding.hpp"
#include "import/forms.hpp"

namespace kvl {
namespace import {
namespace {

using sauce::kCommentLineSize;
using sauce::kCommentMark;
using sauce::kEndOfFile;
constexpr std::size_t kSauceSize = sauce::kRecordSize;
// The two bytes that open every gzip member. They let a file without a telling name pass the NUL
// test and send it to XpArt.
constexpr std::string_view kGzipMark = "\x1f\x8b";

std::uint8_t At(std::string_view bytes, std::size_t offset) {
  return ByteAt(bytes, offset);
}

// The foreground does not count, as a space shows none of it. In the current colours the
// background is not yet known, so the code alone decides.
bool Blank(const Clipboard::Cell& cell, bool current_colours) {
  const bool space = cell.code == 32 || cell.code == 0 || cell.code == 255;
  return space && (current_colours || cell.background == 0);
}

}  // namespace

namespace {

// The bytes a foreign form starts with, and the words that complete "is ..., not ..." in the
// refusal.
struct Magic {
  std::string_view start;
  const char* what;
};

// Files often given by mistake, known by their first bytes.
constexpr Magic kOtherForms[] = {
    {"\x89PNG", "a PNG picture"},
    {"\xFF\xD8\xFF", "a JPEG picture"},
    {"GIF8", "a GIF picture"},
    {"%PDF", "a PDF document"},
    {"PK\x03\x04", "a ZIP archive"},
    {"\x7F"
     "ELF",
     "a program"},
};

// A file no form the import reads: a known other form, or bytes with NUL in them that no name
// says are art (text never holds NUL).
void RefuseOtherForms(std::string_view bytes) {
  constexpr const char* kForms = "text, ANSI art, a binary screen, an .xp image or a world";
  for (const Magic& magic : kOtherForms)
    if (bytes.starts_with(magic.start))
      throw ImportError(std::string("is ") + magic.what + ", not " + kForms);
  // Gzip data and files with a SAUCE record may hold NUL and still be art, so both are let through
  // before NUL is taken as a sign of something else.
  if (!bytes.starts_with(kGzipMark) && !ReadSauce(bytes).present &&
      bytes.find('\0') != std::string_view::npos)
    throw ImportError(std::string("holds NUL bytes, so it is no ") + kForms +
                      " (name ANSI art .ans, a binary screen .bin)");
}

}  // namespace

// The content is a view into the caller's bytes, so those must outlive the result. Without a
// record the content is the whole input and the other fields keep their defaults.
Sauce ReadSauce(std::string_view bytes) {
  Sauce sauce;
  sauce.content = bytes;
  // The size is tested first, since the subtraction would wrap around for a file shorter than a
  // record.
  if (bytes.size() >= kSauceSize &&
      bytes.substr(bytes.size() - kSauceSize).starts_with(sauce::kSignature)) {
    const std::string_view record = bytes.substr(bytes.size() - kSauceSize);
    sauce.present = true;
    sauce.data_type = At(record, sauce::kDataType);
    sauce.file_type = At(record, sauce::kFileType);
    // The width is stored low byte first: bytes 0x40 and 0x01 give 64 + 256 = 320 columns.
    sauce.width = At(record, sauce::kInfo1) | At(record, sauce::kInfo1 + 1) << 8;
    sauce.ice_colours = (At(record, sauce::kFlags) & 1) != 0;
    std::size_t end = bytes.size() - kSauceSize;
    // The record gives only the number of comment lines, so the block's start is worked out
    // backwards from the record. If the mark does not stand exactly there, the bytes are kept as
    // content.
    const std::size_t comments =
        kCommentMark.size() + kCommentLineSize * At(record, sauce::kComments);
    if (At(record, sauce::kComments) > 0 && end >= comments &&
        bytes.substr(end - comments).starts_with(kCommentMark))
      end -= comments;
    // This comes after the comment block is taken off, because the mark stands before that block.
    // One mark is dropped at most; an earlier one stays in the content.
    if (end > 0 && bytes[end - 1] == kEndOfFile) --end;
    sauce.content = bytes.substr(0, end);
  }
  return sauce;
}

// Without a mark, find gives npos and substr then returns the whole text.
std::string_view BeforeEndOfFile(std::string_view text) {
  return text.substr(0, text.find(kEndOfFile));
}

Clipboard FitToBoard(const Clipboard& block, bool trim) {
  Clipboard fitted;
  fitted.current_colours = block.current_colours;
  fitted.rows = std::min(block.rows, kBoardRows);
  fitted.columns = std::min(block.columns, kBoardColumns);
  // The index steps by the block's own width, not the fitted one: a row of a wide block still
  // takes up all its columns in the cell list.
  const auto cell = [&](int row, int column) -> const Clipboard::Cell& {
    return block.cells[static_cast<std::size_t>(row * block.columns + column)];
  };
  // Only the part that fits the board is searched. Blank rows above and blank columns to the left
  // of the used cells stay, so the art keeps its place. With the last used cells at row 2, column
  // 9 and row 5, column 3 (from 0), 6 rows and 10 columns remain. A wholly blank part becomes 0 by
  // 0, which CutForClipboard reports as nothing to paste.
  if (trim) {
    int rows = 0;
    int columns = 0;
    for (int row = 0; row < fitted.rows; ++row)
      for (int column = 0; column < fitted.columns; ++column)
        if (!Blank(cell(row, column), block.current_colours)) {
          // Rows are visited in rising order, so the latest one is the largest; columns start
          // again on each row and need the max.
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

// Attribute 0x9E splits into foreground 14, background 1 and bit 7 set. In iCE colours that gives
// background 9; otherwise the foreground becomes 30.
Clipboard::Cell CellOfAttribute(std::uint8_t code, std::uint8_t attribute, bool ice_colours) {
  Clipboard::Cell cell{code, static_cast<std::uint8_t>(attribute & 15),
                       static_cast<std::uint8_t>((attribute >> 4) & 7)};
  // Blinking has no field of its own in a cell: it is carried as 16 added to the foreground, so
  // foregrounds 16-31 are the blinking forms of 0-15.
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
  // The file type counts as half the width only when the record says binary text: 40 there means
  // 80 columns, 80 means 160. For other data types, a file type of 0 or no record, 80 columns are
  // assumed.
  block.columns = sauce.data_type == 5 && sauce.file_type > 0 ? 2 * sauce.file_type : 80;
  const std::size_t pairs = bytes.size() / 2;
  // Rows past the largest art are left out.
  const std::size_t kept = std::min(
      pairs, static_cast<std::size_t>(kLargestArt) * static_cast<std::size_t>(block.columns));
  // The division rounds up so that an unfinished last row gets a row of its own: 165 cells at 80
  // columns give (165 + 79) / 80 = 3 rows. An empty file gives 0 rows.
  block.rows = static_cast<int>((kept + block.columns - 1) / block.columns);
  // The fill of grey spaces on black shows only in the part of the last row that the file does not
  // reach; the loop below overwrites the rest.
  block.cells.resize(static_cast<std::size_t>(block.rows * block.columns), {32, 7, 0});
  for (std::size_t i = 0; i < kept; ++i)
    block.cells[i] = CellOfAttribute(At(bytes, 2 * i), At(bytes, 2 * i + 1), sauce.ice_colours);
  return block;
}

namespace {

// The kind is settled before the bytes are decoded, so a world that is empty, locked or altered is
// refused with its own reason. A world without a player is still taken, since only its cells are
// wanted.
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
  // World rows and columns count from 1. Going through them row by row gives the order in which a
  // block's cells are indexed elsewhere, row * columns + column.
  for (int row = 1; row <= kBoardRows; ++row)
    for (int column = 1; column <= kBoardColumns; ++column) {
      const WorldCell& cell = world.At(CellIndex(board, row, column));
      block.cells.push_back({cell.code, cell.foreground, cell.background});
    }
  return block;
}

}  // namespace
}  // namespace import

// The rectangle is clipped to the block, so it may start before the art or reach past it. A cell
// can add to several of the counts, but adds to approximated_cells once.
ArtCounts CountApproximations(const Art& art, int row, int column, int rows, int columns) {
  ArtCounts counts;
  const Clipboard& block = art.block;
  for (int r = std::max(row, 0); r < std::min(row + rows, block.rows); ++r)
    for (int c = std::max(column, 0); c < std::min(column + columns, block.columns); ++c) {
      const std::size_t at = static_cast<std::size_t>(r * block.columns + c);
      // A cell without an entry in the list counts as not approximated.
      const std::uint8_t marks = at < art.approximations.size() ? art.approximations[at] : 0;
      if (marks == 0) continue;
      ++counts.approximated_cells;
      if (marks & kApproxUnmapped) {
        ++counts.unmapped_characters;
        // Each unmapped character goes to exactly one of the two counts, so together they equal
        // unmapped_characters.
        ++(marks & kApproxLookalike ? counts.unmapped_as_lookalike
                                    : counts.unmapped_as_question_mark);
      }
      if (marks & kApproxRounded) ++counts.rounded_colours;
      if (marks & kApproxDimmed) ++counts.dimmed_backgrounds;
      if (marks & kApproxUnderline) ++counts.dropped_underline;
    }
  return counts;
}

std::string CountsInWords(const ArtCounts& counts) {
  std::string words;
  // Leaves out a count of 0 altogether and puts the comma before each later part, so the words
  // never start or end with one.
  const auto add = [&](int count, const char* one, const char* many, std::string detail = {}) {
    if (count == 0) return;
    if (!words.empty()) words += ", ";
    words += std::to_string(count) + " " + (count == 1 ? one : many) + detail;
  };
  // The detail is put together even when nothing was unmapped; add then drops it along with the
  // zero count.
  std::string became;
  if (counts.unmapped_as_lookalike > 0)
    became = std::to_string(counts.unmapped_as_lookalike) + " as look-alikes";
  if (counts.unmapped_as_question_mark > 0)
    became +=
        (became.empty() ? "" : ", ") + std::to_string(counts.unmapped_as_question_mark) + " as ?";
  add(counts.unmapped_characters, "character without a code page 437 form",
      "characters without a code page 437 form", " (" + became + ")");
  add(counts.rounded_colours, "cell with a colour rounded", "cells with colours rounded");
  add(counts.dimmed_backgrounds, "cell with a bright background shown dim",
      "cells with bright backgrounds shown dim");
  add(counts.dropped_underline, "cell underlined (or italic) shown plain",
      "cells underlined (or italic) shown plain");
  return words;
}

// The form is chosen in a fixed order: world by name, then REXPaint, binary screen, ANSI art and
// text. Each branch fills the block, and some fill approximations too; the steps after the
// branches bring all forms to the same state, one entry per cell and the counts made from them.
Art ReadArt(std::string_view bytes, const std::string& name, const ImportOptions& options) {
  using namespace import;
  Art art;
  if (EndsWithIgnoringCase(name, ".kvl")) {
    art.block = BoardBlock(bytes, options.board.value_or(1));
    // A world's board keeps its full size, blank edges included.
    art.trim = false;
  } else {
    if (options.board) throw ImportError("--board goes with a world file (.KVL) only");
    Sauce sauce = ReadSauce(bytes);
    // A record in the file wins over the option. With neither, ice_colours stays false and bit 7
    // means blink.
    if (!sauce.present && options.blink != ImportOptions::Blink::kFromSauce)
      sauce.ice_colours = options.blink == ImportOptions::Blink::kIce;
    // These names vouch for the content: a binary screen may well hold NUL bytes or happen to
    // begin like another form, so such files skip the refusal.
    const bool named_art = EndsWithIgnoringCase(name, ".ans") ||
                           EndsWithIgnoringCase(name, ".bin") || EndsWithIgnoringCase(name, ".xp");
    if (!named_art) RefuseOtherForms(bytes);
    // XpArt gets all the bytes, not the content without SAUCE; Gunzip stops at the end of the gzip
    // member and ignores what follows it.
    if (EndsWithIgnoringCase(name, ".xp") || bytes.starts_with(kGzipMark)) {
      art = XpArt(bytes);
    } else if (EndsWithIgnoringCase(name, ".bin") || sauce.data_type == 5) {
      art.block = BinBlock(sauce);
    } else {
      // The cut is made before the encoding is decided and escapes are looked for, so bytes after
      // the mark influence neither. Binary screens are not cut, because there the same byte can be
      // a character or an attribute.
      sauce.content = BeforeEndOfFile(sauce.content);
      const Encoding encoding = DecideEncoding(sauce);
      if (EndsWithIgnoringCase(name, ".ans") ||
          sauce.content.find('\x1b') != std::string_view::npos)
        art = AnsiArt(sauce, encoding);
      else
        art = TextArt(sauce.content, encoding);
    }
  }
  // World boards and binary screens come without approximations; the list needs one entry per cell
  // before the loop below indexes it.
  art.approximations.resize(art.block.cells.size(), 0);
  // The board shows backgrounds 8-15 as 0-7.
  if (!art.block.current_colours)
    for (std::size_t i = 0; i < art.block.cells.size(); ++i)
      if (art.block.cells[i].background >= 8) art.approximations[i] |= kApproxDimmed;
  // Counting comes last, as it reads the marks, including those for dimmed backgrounds just set.
  art.counts = CountApproximations(art, 0, 0, art.block.rows, art.block.columns);
  return art;
}

// The corner is applied before FitToBoard, so a board's worth of cells is taken from there on, and
// trimming sees only that part.
Clipboard CutForClipboard(const Art& art, const ImportOptions& options) {
  const Clipboard& whole = art.block;
  const int top = options.from_row - 1;
  const int left = options.from_column - 1;
  Clipboard from_corner;
  from_corner.current_colours = whole.current_colours;
  // A corner past the art copies no cells, and the error below then names the corner and the size
  // of the art.
  if (top < whole.rows && left < whole.columns) {
    from_corner.rows = whole.rows - top;
    from_corner.columns = whole.columns - left;
    for (int row = top; row < whole.rows; ++row)
      for (int column = left; column < whole.columns; ++column)
        from_corner.cells.push_back(
            whole.cells[static_cast<std::size_t>(row * whole.columns + column)]);
  }
  Clipboard block = import::FitToBoard(from_corner, art.trim);
  if (block.cells.empty()) {
    if (top > 0 || left > 0)
      throw ImportError("holds nothing to paste from row " + std::to_string(options.from_row) +
                        ", column " + std::to_string(options.from_column) + " (the art is " +
                        std::to_string(whole.columns) + "x" + std::to_string(whole.rows) + ")");
    throw ImportError("holds nothing to paste");
  }
  return block;
}

Clipboard ImportBytes(std::string_view bytes, const std::string& name, std::optional<int> board) {
  ImportOptions options;
  options.board = board;
  return CutForClipboard(ReadArt(bytes, name, options), options);
}

Imported ImportFile(const std::filesystem::path& path, const ImportOptions& options) {
  const Art art = ReadArtFile(path, options);
  Imported imported;
  // Only the cut is wrapped: ReadArtFile already names the file in its errors, while those of
  // CutForClipboard give just the reason.
  try {
    imported.clipboard = CutForClipboard(art, options);
  } catch (const ImportError& why) {
    throw ImportError(ShownPath(path) + ": " + why.what());
  }
  // The art's own counts cover all of it. They are taken again here for the cells that were kept,
  // so the size after trimming is used.
  imported.counts = CountApproximations(art, options.from_row - 1, options.from_column - 1,
                                        imported.clipboard.rows, imported.clipboard.columns);
  imported.name = import::Cp437Text(path.filename().string());
  return imported;
}

// All options but the board keep their defaults: the cut starts at row 1, column 1, and blink
// follows the SAUCE record.
Imported ImportFile(const std::filesystem::path& path, std::optional<int> board) {
  ImportOptions options;
  options.board = board;
  return ImportFile(path, options);
}

}  // namespace kvl
