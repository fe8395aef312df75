// Glyphs in UTF-8 (the blank ones as marks of their own), colours as two digits a cell in
// groups of ten, and the cells of a non-zero kind, board by board.
#include "render/world_text.hpp"

#include <algorithm>
#include <cstdio>

#include "base/cp437.hpp"
#include "format/world_format.hpp"
#include "render/info_table.hpp"

namespace kvlrender {
namespace {

// A foreground of 16-31 (blinking) goes on past f, so each colour stays one digit.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";

constexpr int kGroup = 10;

// The glyphs that draw nothing, each with a mark no other code shows as, so a change between
// them is a change of the line: 0 ␀, space ␣, 255 (the no-break space) ⍽.
char32_t Glyph(std::uint8_t code) {
  switch (code) {
    case 0:
      return U'\u2400';
    case 32:
      return U'\u2423';
    case 255:
      return U'\u237D';
    default:
      return kvl::Cp437ToUnicode(code);
  }
}

// "12 |", and "|" after the last cell, so that no line ends in blanks; with grouped, a space
// after every ten cells.
template <typename CellText>
void Rows(std::string& out, const kvl::WorldContent& world, int board, bool grouped,
          CellText cell_text) {
  for (int row = 1; row <= kvl::kBoardRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d |", row);
    out += label;
    for (int column = 1; column <= kvl::kBoardColumns; ++column) {
      if (grouped && column > 1 && column % kGroup == 1) out += ' ';
      cell_text(out, world.At(kvl::CellIndex(board, row, column)));
    }
    out += "|\n";
  }
}

// The column ruler above the rows. Glyphs: the tens digit at columns 10, 20, ...; colours:
// each group of ten headed by the number of its first column.
std::string Ruler(bool colours) {
  std::string ruler = "   |";
  for (int first = 1; first <= kvl::kBoardColumns; first += kGroup) {
    const int cells = std::min(kGroup, kvl::kBoardColumns - first + 1);
    if (colours) {
      if (first > 1) ruler += ' ';
      const std::string number = std::to_string(first);
      ruler += number + std::string(static_cast<std::size_t>(2 * cells) - number.size(), '.');
    } else {
      ruler += std::string(static_cast<std::size_t>(cells) - 1, '.');
      ruler += cells == kGroup ? static_cast<char>('0' + (first + kGroup - 1) / kGroup) : '.';
    }
  }
  return ruler + "|\n";
}

}  // namespace

std::string WorldText(const WorldBytes& world) {
  const kvl::WorldContent content = kvl::DecodeWorld(world.bytes);
  std::string out = "World " + std::to_string(world.size) + " bytes, header " +
                    QuotedBytes(content.header) + ", lock flag " +
                    QuotedBytes(std::string(1, static_cast<char>(content.lock_flag))) +
                    ", header values";
  for (const std::uint8_t value : content.header_values) out += " " + std::to_string(value);
  out += "\n";
  for (int board = 1; board <= kvl::kWorldBoards; ++board) {
    const std::string name = "Board " + std::to_string(board);
    out += name + " glyphs (0 as \u2400, space as \u2423, 255 as \u237D)\n";
    out += Ruler(false);
    Rows(out, content, board, false, [](std::string& text, const kvl::WorldCell& cell) {
      kvl::AppendUtf8(text, Glyph(cell.code));
    });
    out += name + " colours (foreground and background 0-f; a foreground g-v blinks)\n";
    out += Ruler(true);
    Rows(out, content, board, true, [](std::string& text, const kvl::WorldCell& cell) {
      text += kDigits[cell.foreground];
      text += kDigits[cell.background];
    });
    out += name + " kinds (1 is the player's start)\n";
    std::string kinds;
    for (int row = 1; row <= kvl::kBoardRows; ++row)
      for (int column = 1; column <= kvl::kBoardColumns; ++column)
        if (const int kind = content.At(kvl::CellIndex(board, row, column)).kind; kind != 0)
          kinds += "  row " + std::to_string(row) + " column " + std::to_string(column) +
                   ": kind " + std::to_string(kind) + "\n";
    out += kinds.empty() ? "  none\n" : kinds;
  }
  return out;
}

}  // namespace kvlrender
