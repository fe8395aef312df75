// Writing cells as glyphs and colour changes; a sequence is sent only where the colours change.
#include "render/ansi_text.hpp"

#include "console/coloured_text.hpp"

namespace kvlrender {
namespace {

std::string Sgr(const kvl::Cell& cell) {
  const int fg = kvl::AnsiColour(cell.foreground & 15);
  const int bg = kvl::AnsiColour(cell.background & 7);
  std::string sgr =
      "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";" + std::to_string(40 + bg);
  if (cell.blink) sgr += ";5";
  return sgr + "m";
}

std::string Text(const Grid& grid, bool last_line_end) {
  kvl::TextDress dress;
  dress.look = Sgr;
  dress.row_end = "\x1b[0m";
  dress.line_end = "\n";
  dress.line_end_after_last = last_line_end;
  return kvl::ColouredText(
      grid.rows, grid.columns,
      [&](int row, int column) -> const kvl::Cell& { return grid.At(row, column); }, dress);
}

}  // namespace

std::string AnsiText(const Grid& grid) {
  return Text(grid, true);
}

std::string AnsiScreenText(const Grid& grid) {
  return Text(grid, false);
}

}  // namespace kvlrender
