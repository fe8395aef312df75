// Glyphs in UTF-8, colours as two digits a cell, and the cells of a non-zero kind, board by
// board.
#include "render/world_text.hpp"

#include <cstdio>

#include "base/cp437.hpp"
#include "format/world_format.hpp"
#include "render/info_table.hpp"

namespace kvlrender {
namespace {

// A foreground of 16-31 (blinking) goes on past f, so each colour stays one digit.
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";

// "12 |", and "|" after the last cell, so that no line ends in blanks.
template <typename CellText>
void Rows(std::string& out, const kvl::WorldContent& world, int board, CellText cell_text) {
  for (int row = 1; row <= kvl::kBoardRows; ++row) {
    char label[8];
    std::snprintf(label, sizeof label, "%2d |", row);
    out += label;
    for (int column = 1; column <= kvl::kBoardColumns; ++column)
      cell_text(out, world.At(kvl::CellIndex(board, row, column)));
    out += "|\n";
  }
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
    out += name + " glyphs\n";
    Rows(out, content, board, [](std::string& text, const kvl::WorldCell& cell) {
      kvl::AppendUtf8(text, kvl::Cp437ToUnicode(cell.code));
    });
    out += name + " colours (foreground and background 0-f; a foreground g-v blinks)\n";
    Rows(out, content, board, [](std::string& text, const kvl::WorldCell& cell) {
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
