// Readable assertions on screen pages: rows as byte strings, cells as short descriptions.
#pragma once

#include <string>

#include "console/screen.hpp"

namespace kvl::test {

// The character codes of row, columns from..to inclusive, as bytes.
inline std::string RowText(const Page& page, int row, int from = 1, int to = kScreenColumns) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text += static_cast<char>(page.At(row, column).code);
  return text;
}

// RowText without the trailing blanks.
inline std::string RowTrimmed(const Page& page, int row) {
  std::string text = RowText(page, row);
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The whole page as rows without trailing blanks, joined by '\n', trailing empty rows dropped.
inline std::string PageText(const Page& page) {
  std::string text;
  for (int row = 1; row <= kScreenRows; ++row) text += RowTrimmed(page, row) + '\n';
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

inline Cell MakeCell(int code, int foreground, int background, bool blink = false) {
  Cell cell;
  cell.code = static_cast<std::uint8_t>(code);
  cell.foreground = static_cast<std::uint8_t>(foreground);
  cell.background = static_cast<std::uint8_t>(background);
  cell.blink = blink;
  return cell;
}

// "code/fg/bg" plus "b" when blinking: gtest prints this on a mismatch.
inline std::string Describe(const Cell& cell) {
  return std::to_string(cell.code) + "/" + std::to_string(cell.foreground) + "/" +
         std::to_string(cell.background) + (cell.blink ? "b" : "");
}

}  // namespace kvl::test
