// ANSI art read by a terminal emulator (libvterm): the art's pieces, made safe (ansi_filter),
// go in bounded chunks to a screen as wide as the art, and its cells come back as board cells.
// The lines that scroll off the top are kept as they leave, up to the largest art read; the art
// ends at the last row it drew on.
#include <vterm.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "console/coloured_text.hpp"
#include "import/ansi_filter.hpp"
#include "import/forms.hpp"
#include "import/glyphs.hpp"
#include "import/import.hpp"
#include "import/pc_colours.hpp"

namespace kvl::import {
namespace {

constexpr int kScreenRows = 25;
constexpr int kArtColumns = 80;
constexpr int kWidestArt = 255;
// What the emulator is given at once: its own buffers stay small.
constexpr std::size_t kChunk = 4096;
// A line feed also returns the cursor to the first column, as on the PC.
constexpr std::string_view kLineFeedReturns = "\x1b[20h";

PcColour PcOf(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return {foreground ? 7 : 0, false};
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    return index < 16 ? PcColour{AnsiColour(index), false} : PcOfIndex(index);
  }
  return NearestPcColour({colour.rgb.red, colour.rgb.green, colour.rgb.blue});
}

// A cell of the screen as a board cell, with what about it was approximated.
std::pair<Clipboard::Cell, std::uint8_t> BoardCell(const VTermScreenCell& cell, bool ice) {
  std::uint8_t marks = 0;
  Clipboard::Cell out;
  const std::uint32_t ch = cell.chars[0];
  // Empty (never written) and the second half of a wide character are blank.
  if (ch != 0 && ch != UINT32_MAX) {
    const char32_t next = cell.chars[1];
    const Glyph glyph = Cp437Glyph(ch, IsCombining(next) ? next : 0);
    out.code = glyph.code;
    marks |= glyph.approximations;
  }
  const PcColour fg = PcOf(cell.fg, true);
  const PcColour bg = PcOf(cell.bg, false);
  if (fg.rounded || bg.rounded) marks |= kApproxRounded;
  int foreground = fg.pc;
  int background = bg.pc;
  if (cell.attrs.bold && foreground < 8) foreground += 8;
  if (cell.attrs.reverse) std::swap(foreground, background);
  if (cell.attrs.blink && ice && background < 8) background += 8;
  if (cell.attrs.blink && !ice) foreground += 16;
  if (cell.attrs.underline || cell.attrs.italic || cell.attrs.strike) marks |= kApproxUnderline;
  out.foreground = static_cast<std::uint8_t>(foreground);
  out.background = static_cast<std::uint8_t>(background);
  return {out, marks};
}

class Emulator {
 public:
  Emulator(int columns, bool ice)
      : vt_(vterm_new(kScreenRows, columns), vterm_free), columns_(columns), ice_(ice) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.sb_pushline = &Emulator::PushLine;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    Write(kLineFeedReturns);
  }
  Emulator(const Emulator&) = delete;  // the emulator calls back to this address
  Emulator& operator=(const Emulator&) = delete;

  void Write(std::string_view utf8) {
    pending_ += utf8;
    if (pending_.size() >= kChunk) Flush();
  }

  void SaveCursor() {
    Flush();
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &saved_);
  }

  void RestoreCursor() {
    Write("\x1b[" + std::to_string(saved_.row + 1) + ";" + std::to_string(saved_.col + 1) + "H");
  }

  // Whether the art already fills the largest art read: the rest is not looked at.
  bool Full() const { return art_.block.rows >= kLargestArt; }

  // The art: rows scrolled off first, then the screen's; with narrowest, as wide as the
  // columns it drew on (art for terminals fills no screen of its own).
  Art Finish(bool narrowest) {
    Flush();
    // The screen's rows down to the last one the art drew on; those below were never art.
    std::vector<std::vector<VTermScreenCell>> rows(
        kScreenRows, std::vector<VTermScreenCell>(static_cast<std::size_t>(columns_)));
    int drawn = 0;
    for (int r = 0; r < kScreenRows; ++r)
      for (int column = 0; column < columns_; ++column) {
        VTermScreenCell& cell = rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(column)];
        vterm_screen_get_cell(screen_, {r, column}, &cell);
        if (cell.chars[0] != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) drawn = r + 1;
      }
    for (int r = 0; r < drawn; ++r) Keep(rows[static_cast<std::size_t>(r)].data());
    art_.block.columns = columns_;
    if (narrowest && drawn_columns_ < columns_) {
      Art narrower;
      narrower.block.rows = art_.block.rows;
      narrower.block.columns = drawn_columns_;
      for (int r = 0; r < art_.block.rows; ++r)
        for (int column = 0; column < drawn_columns_; ++column) {
          const auto at = static_cast<std::size_t>(r * columns_ + column);
          narrower.block.cells.push_back(art_.block.cells[at]);
          narrower.approximations.push_back(art_.approximations[at]);
        }
      return narrower;
    }
    return std::move(art_);
  }

 private:
  void Flush() {
    if (!pending_.empty()) vterm_input_write(vt_.get(), pending_.data(), pending_.size());
    pending_.clear();
  }

  void Keep(const VTermScreenCell* cells) {
    if (Full()) return;
    ++art_.block.rows;
    for (int column = 0; column < columns_; ++column) {
      if (cells[column].chars[0] != 0 || !VTERM_COLOR_IS_DEFAULT_BG(&cells[column].bg))
        drawn_columns_ = std::max(drawn_columns_, column + 1);
      const auto [cell, marks] = BoardCell(cells[column], ice_);
      art_.block.cells.push_back(cell);
      art_.approximations.push_back(marks);
    }
  }

  static int PushLine(int columns, const VTermScreenCell* cells, void* self) {
    auto* emulator = static_cast<Emulator*>(self);
    if (columns == emulator->columns_) emulator->Keep(cells);
    return 1;
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  int columns_;
  bool ice_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  VTermPos saved_{};
  std::string pending_;
  Art art_;
  int drawn_columns_ = 0;
};

// The column the cursor stands in, followed as the PC's ANSI driver moves it: it goes to the next
// line as soon as the last column is written, where a terminal (and the emulator) waits for the
// next character. Art made for the PC, and the tools that draw it (ansilove), count on that: a
// full line and a line end after it are two lines there.
class PcCursor {
 public:
  explicit PcCursor(int columns) : columns_(columns) {}

  // After the piece: whether the cursor left the line's end for the next line.
  bool Wraps(const AnsiPiece& piece) {
    const auto move = [](int count) { return std::max(count, 1); };
    switch (piece.kind) {
      case AnsiPiece::Kind::kText:
        if (++column_ < columns_) return false;
        column_ = 0;
        return true;
      case AnsiPiece::Kind::kControl:
        if (piece.ch == '\r' || piece.ch == '\n') column_ = 0;
        if (piece.ch == '\t') column_ = std::min((column_ / 8 + 1) * 8, columns_ - 1);
        if (piece.ch == '\b') column_ = std::max(column_ - 1, 0);
        break;
      case AnsiPiece::Kind::kSequence:
        if (piece.ch == 'C') column_ = std::min(column_ + move(piece.count), columns_ - 1);
        if (piece.ch == 'D') column_ = std::max(column_ - move(piece.count), 0);
        if (piece.ch == 'G' || piece.ch == '`') column_ = std::min(move(piece.count), columns_) - 1;
        if (piece.ch == 'H' || piece.ch == 'f')
          column_ = std::min(move(piece.second), columns_) - 1;
        if (piece.ch == 'E' || piece.ch == 'F') column_ = 0;
        break;
      case AnsiPiece::Kind::kSaveCursor:
        saved_ = column_;
        break;
      case AnsiPiece::Kind::kRestoreCursor:
        column_ = saved_;
        break;
    }
    return false;
  }

 private:
  int columns_;
  int column_ = 0;
  int saved_ = 0;
};

int ArtColumns(const Sauce& sauce, Encoding encoding) {
  if (sauce.data_type == 1 && sauce.width > 0) return std::min(sauce.width, kWidestArt);
  // Art for terminals is as wide as its widest line; the PC's is as wide as its screen.
  if (encoding == Encoding::kUtf8)
    return std::clamp(WidestLine(sauce.content, encoding), kArtColumns, kWidestArt);
  return kArtColumns;
}

}  // namespace

Art AnsiArt(const Sauce& sauce, Encoding encoding) {
  const int columns = ArtColumns(sauce, encoding);
  Emulator emulator(columns, sauce.ice_colours);
  AnsiReader reader(sauce.content, encoding);
  AnsiPiece piece{};
  PcCursor pc_cursor(columns);
  // On the PC's own 80-column screen; art a SAUCE record makes wider or narrower is drawn by
  // tools that end a line where its line end stands (ansilove, too, draws it 80 wide).
  const bool drawn_for_the_pc = encoding == Encoding::kCp437 && columns == kArtColumns;
  // A full line's end waits for the next piece that draws or moves (a colour does neither), so
  // art that ends on a full last row scrolls the screen no further than the PC's does.
  bool line_end_due = false;
  while (!emulator.Full() && reader.Next(piece)) {
    if (line_end_due && !(piece.kind == AnsiPiece::Kind::kSequence && piece.ch == 'm')) {
      emulator.Write("\r\n");
      line_end_due = false;
    }
    switch (piece.kind) {
      case AnsiPiece::Kind::kSaveCursor:
        emulator.SaveCursor();
        break;
      case AnsiPiece::Kind::kRestoreCursor:
        emulator.RestoreCursor();
        break;
      default:
        emulator.Write(piece.utf8);
    }
    if (drawn_for_the_pc && pc_cursor.Wraps(piece)) line_end_due = true;
  }
  return emulator.Finish(encoding == Encoding::kUtf8 && !sauce.present);
}

}  // namespace kvl::import
