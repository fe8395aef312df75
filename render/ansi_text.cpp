// Writing cells as glyphs and colour changes; a sequence is sent only where the colours change.
#include "render/ansi_text.hpp"

#include "console/cp437.hpp"

namespace kvlrender {
namespace {

// PC colour order is blue-green-red in the low bits, ANSI order red-green-blue.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Sgr(const kvl::Cell& cell) {
  const int fg = AnsiColour(cell.foreground & 15);
  const int bg = AnsiColour(cell.background & 7);
  std::string sgr =
      "\x1b[0;" + std::to_string(fg < 8 ? 30 + fg : 90 + fg - 8) + ";" + std::to_string(40 + bg);
  if (cell.blink) sgr += ";5";
  return sgr + "m";
}

bool SameLook(const kvl::Cell& a, const kvl::Cell& b) {
  return a.foreground == b.foreground && a.background == b.background && a.blink == b.blink;
}

}  // namespace

int AnsiColour(int pc) {
  return kAnsiOfPc[pc & 7] + (pc & 8);
}

std::string AnsiText(const Grid& grid) {
  std::string out;
  for (int row = 1; row <= grid.rows; ++row) {
    for (int column = 1; column <= grid.columns; ++column) {
      const kvl::Cell& cell = grid.At(row, column);
      if (column == 1 || !SameLook(cell, grid.At(row, column - 1))) out += Sgr(cell);
      AppendUtf8(out, kvl::Cp437ToUnicode(cell.code));
    }
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace kvlrender
