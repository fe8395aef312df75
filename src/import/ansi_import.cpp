// ANSI art read by a terminal emulator (libvterm): the bytes, code page 437 turned into UTF-8,
// go to a screen as wide as the art, and its cells come back as board cells. The lines that
// scroll off the top are kept as they leave, so art taller than the screen keeps its top.
#include <vterm.h>

#include <array>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "console/coloured_text.hpp"
#include "format/world_format.hpp"
#include "import/forms.hpp"

namespace kvl::import {
namespace {

constexpr int kScreenRows = 25;
constexpr auto kKeptRows = static_cast<std::size_t>(kBoardRows);
constexpr int kArtColumns = 80;
constexpr int kWidestArt = 255;
// The emulator knows no "save cursor" and "restore cursor" of the PC's ANSI driver (it reads
// CSI s as setting margins); they are carried out here, between the pieces it is given.
constexpr std::string_view kSaveCursor = "\x1b[s";
constexpr std::string_view kRestoreCursor = "\x1b[u";
// A line feed also returns the cursor to the first column, as on the PC.
constexpr std::string_view kLineFeedReturns = "\x1b[20h";

struct Rgb {
  int red, green, blue;
};
// The VGA palette in PC order, for colours given by number past 15 or as red, green, blue.
constexpr std::array<Rgb, 16> kVga = {{{0, 0, 0},
                                       {0, 0, 170},
                                       {0, 170, 0},
                                       {0, 170, 170},
                                       {170, 0, 0},
                                       {170, 0, 170},
                                       {170, 85, 0},
                                       {170, 170, 170},
                                       {85, 85, 85},
                                       {85, 85, 255},
                                       {85, 255, 85},
                                       {85, 255, 255},
                                       {255, 85, 85},
                                       {255, 85, 255},
                                       {255, 255, 85},
                                       {255, 255, 255}}};

int NearestPc(int red, int green, int blue) {
  int best = 0;
  int best_distance = INT_MAX;
  for (int pc = 0; pc < 16; ++pc) {
    const Rgb& c = kVga[static_cast<std::size_t>(pc)];
    const int distance = (c.red - red) * (c.red - red) + (c.green - green) * (c.green - green) +
                         (c.blue - blue) * (c.blue - blue);
    if (distance < best_distance) {
      best = pc;
      best_distance = distance;
    }
  }
  return best;
}

class Emulator {
 public:
  explicit Emulator(int columns)
      : vt_(vterm_new(kScreenRows, columns), vterm_free), columns_(columns) {
    vterm_set_utf8(vt_.get(), 1);
    screen_ = vterm_obtain_screen(vt_.get());
    callbacks_.sb_pushline = &Emulator::PushLine;
    vterm_screen_set_callbacks(screen_, &callbacks_, this);
    vterm_screen_reset(screen_, 1);
    Feed(kLineFeedReturns);
  }
  Emulator(const Emulator&) = delete;  // the emulator calls back to this address
  Emulator& operator=(const Emulator&) = delete;

  void Feed(std::string_view utf8) { vterm_input_write(vt_.get(), utf8.data(), utf8.size()); }

  VTermPos Cursor() const {
    VTermPos pos{};
    vterm_state_get_cursorpos(vterm_obtain_state(vt_.get()), &pos);
    return pos;
  }

  // Rows from the top of the art: those scrolled off first, then the screen's.
  std::vector<std::vector<VTermScreenCell>> Rows() const {
    std::vector<std::vector<VTermScreenCell>> rows = scrolled_;
    for (int row = 0; row < kScreenRows && rows.size() < kKeptRows; ++row) {
      std::vector<VTermScreenCell>& cells = rows.emplace_back(static_cast<std::size_t>(columns_));
      for (int column = 0; column < columns_; ++column)
        vterm_screen_get_cell(screen_, {row, column}, &cells[static_cast<std::size_t>(column)]);
    }
    return rows;
  }

  // A colour as a PC colour; the default ones are the PC's light grey on black.
  int PcColour(VTermColor colour, bool foreground) const {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
      return foreground ? 7 : 0;
    if (VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16)
      return AnsiColour(colour.indexed.idx);
    vterm_screen_convert_color_to_rgb(screen_, &colour);
    return NearestPc(colour.rgb.red, colour.rgb.green, colour.rgb.blue);
  }

 private:
  static int PushLine(int columns, const VTermScreenCell* cells, void* self) {
    auto& scrolled = static_cast<Emulator*>(self)->scrolled_;
    if (scrolled.size() < kKeptRows) scrolled.emplace_back(cells, cells + columns);
    return 1;
  }

  std::unique_ptr<VTerm, void (*)(VTerm*)> vt_;
  int columns_;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  std::vector<std::vector<VTermScreenCell>> scrolled_;
};

std::string Utf8Of(std::string_view cp437) {
  std::string utf8;
  for (const char byte : cp437) {
    const auto code = static_cast<std::uint8_t>(byte);
    // The controls the art is written with; every other code is its glyph.
    if (code == '\x1b' || code == '\r' || code == '\n' || code == '\t' || code == '\b')
      utf8 += byte;
    else
      AppendUtf8(utf8, Cp437ToUnicode(code));
  }
  return utf8;
}

Clipboard::Cell BoardCell(const Emulator& emulator, const VTermScreenCell& cell, bool ice) {
  Clipboard::Cell out;
  out.code = cell.chars[0] == 0 ? 32 : UnicodeToCp437(cell.chars[0]).value_or('?');
  int foreground = emulator.PcColour(cell.fg, true);
  int background = emulator.PcColour(cell.bg, false);
  if (cell.attrs.bold && foreground < 8) foreground += 8;
  if (cell.attrs.reverse) std::swap(foreground, background);
  if (cell.attrs.blink && ice && background < 8) background += 8;
  if (cell.attrs.blink && !ice) foreground += 16;
  out.foreground = static_cast<std::uint8_t>(foreground);
  out.background = static_cast<std::uint8_t>(background);
  return out;
}

}  // namespace

Clipboard AnsiBlock(const Sauce& sauce) {
  const bool sauce_width = sauce.data_type == 1 && sauce.width > 0 && sauce.width <= kWidestArt;
  Emulator emulator(sauce_width ? sauce.width : kArtColumns);
  VTermPos saved{};
  std::string_view rest = sauce.content;
  for (;;) {
    const std::size_t save = rest.find(kSaveCursor);
    const std::size_t restore = rest.find(kRestoreCursor);
    const std::size_t next = std::min(save, restore);
    emulator.Feed(Utf8Of(rest.substr(0, next)));
    if (next == std::string_view::npos) break;
    if (next == save) {
      saved = emulator.Cursor();
    } else {
      emulator.Feed("\x1b[" + std::to_string(saved.row + 1) + ";" + std::to_string(saved.col + 1) +
                    "H");
    }
    rest.remove_prefix(next + kSaveCursor.size());
  }
  Clipboard block;
  for (const std::vector<VTermScreenCell>& row : emulator.Rows()) {
    block.columns = static_cast<int>(row.size());
    ++block.rows;
    for (const VTermScreenCell& cell : row)
      block.cells.push_back(BoardCell(emulator, cell, sauce.ice_colours));
  }
  return block;
}

}  // namespace kvl::import
