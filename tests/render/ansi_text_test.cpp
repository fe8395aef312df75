// Coloured text parsed back into cells: glyph, colours and blink of every cell survive.
#include "render/ansi_text.hpp"

#include <gtest/gtest.h>

#include "base/cp437.hpp"
#include "console/coloured_text.hpp"
#include "render/cell_print.hpp"

namespace kvlrender {
namespace {

using kvl::AnsiColour;

using kvl::test::MakeCell;

// The inverse of AnsiColour over the SGR numbers the text uses.
int PcOfAnsi(int ansi) {
  for (int pc = 0; pc < 16; ++pc)
    if (AnsiColour(pc) == ansi) return pc;
  ADD_FAILURE() << "no PC colour for ANSI " << ansi;
  return 0;
}

char32_t NextUtf8(const std::string& s, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char lead = byte(i);
  const int extra = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
  char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) c = c << 6 | (byte(i + k) & 0x3F);
  i += 1 + extra;
  return c;
}

// Reads the text back into a grid, as a terminal would show it.
Grid ParseAnsi(const std::string& text) {
  Grid grid;
  kvl::Cell look;
  int column = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "\x1b[") == 0) {
      const std::size_t end = text.find('m', i);
      std::string params = text.substr(i + 2, end - i - 2) + ";";
      for (std::size_t p = 0, q; (q = params.find(';', p)) != std::string::npos; p = q + 1) {
        const int n = std::stoi(params.substr(p, q - p));
        if (n == 0) look = MakeCell(32, 7, 0);
        if (n == 5) look.blink = true;
        if (n >= 30 && n <= 37) look.foreground = PcOfAnsi(n - 30);
        if (n >= 90 && n <= 97) look.foreground = PcOfAnsi(n - 90 + 8);
        if (n >= 40 && n <= 47) look.background = PcOfAnsi(n - 40);
      }
      i = end + 1;
    } else if (text[i] == '\n') {
      grid.columns = column;
      ++grid.rows;
      column = 0;
      ++i;
    } else {
      kvl::Cell cell = look;
      cell.code = kvl::UnicodeToCp437(NextUtf8(text, i)).value_or(0);
      grid.cells.push_back(cell);
      ++column;
    }
  }
  return grid;
}

TEST(AnsiText, ParsesBackIntoTheSameCells) {
  Grid grid{2, 4, {}};
  // Every colour as foreground and background, blinking and steady, and glyphs from all ranges.
  grid.cells = {MakeCell(65, 0, 7),  MakeCell(219, 15, 0, true), MakeCell(1, 1, 4),
                MakeCell(13, 9, 1),  MakeCell(176, 14, 6),       MakeCell(127, 8, 2, true),
                MakeCell(32, 12, 3), MakeCell(157, 6, 5)};
  const Grid back = ParseAnsi(AnsiText(grid));
  EXPECT_EQ(back.rows, 2);
  EXPECT_EQ(back.columns, 4);
  EXPECT_EQ(back.cells, grid.cells);
}

TEST(AnsiText, SendsColoursOnlyWhereTheyChangeAndResetsEachRow) {
  Grid grid{1, 3, {MakeCell(65, 1, 0), MakeCell(66, 1, 0), MakeCell(67, 14, 1, true)}};
  EXPECT_EQ(AnsiText(grid), "\x1b[0;34;40mAB\x1b[0;93;44;5mC\x1b[0m\n");
}

TEST(AnsiText, PcColoursMapToTheirAnsiNumbers) {
  // PC order is blue-green-red, ANSI red-green-blue; the bright half keeps the mapping.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(AnsiColour(pc), expected[pc]) << "PC " << pc;
}

}  // namespace
}  // namespace kvlrender
