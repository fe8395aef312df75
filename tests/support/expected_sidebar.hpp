// The sidebar as the user must see it, written out cell for cell: for each row the 21
// characters of columns 60-80 and their foreground and background colours as hex digits.
#pragma once

#include <string>
#include <string_view>

#include "console/screen.hpp"

namespace kvl::test {

// Holds the wanted sidebar as a constant table and turns a position in it into a Cell.
// PutExpectedSidebar walks the positions, ExpectedSidebarCell picks the same place out of a row's
// three strings, and HexDigit turns the two colour characters into numbers. The strings run in
// parallel, so an edit to one must keep all three at 21 characters.
struct ExpectedSidebarRow {
  int row;
  std::string_view text;
  std::string_view foreground;
  std::string_view background;
};

// Column 60 is position 0 of each string and column 80 is position 20.
inline constexpr int kSidebarColumn = 60;

// clang-format off
inline constexpr ExpectedSidebarRow kExpectedSidebar[] = {
    {1, "      - - - - -      ", "fffffffffffffffffffff", "111111111111111111111"},
    {2, "      KVL Editor     ", "fff000000000000000fff", "111777777777777777111"},
    {3, "      - - - - -      ", "fffffffffffffffffffff", "111111111111111111111"},
    {4, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
    {5, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
    {6, "  \xDB\xB2\xB1\xB0 \xCE   \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB  ",
                                "fffffffffff01234567ff", "110000000110000000011"},
    {7, "  \x04\x84\x9D\x03\x06\x9F\x08  \xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB  ",
                                "fffffffffff89abcdefff", "110000000110000000011"},
    {8, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
    {9, "   Z  Place Player   ", "ff000eeeeeeeeeeeeeeee", "113331111111111111111"},
    {10, "   Tab  Draw Mode    ", "ff00000eeeeeeeeeeeeee", "117777711111111111111"},
    {11, "   Space  Place Item ", "ff0000000eeeeeeeeeeee", "113333333111111111111"},
    {12, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
    {13, "   C  Change F Color ", "ff000eeeeeeeeeeeeeeee", "117771111111111111111"},
    {14, "   V  Change B Color ", "ff000eeeeeeeeeeeeeeee", "113331111111111111111"},
    {15, "   P  Change Pattern ", "ff000eeeeeeeeeeeeeeee", "117771111111111111111"},
    {16, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
    {17, "   S  Save World     ", "ff000eeeeeeeeeeeeeeee", "113331111111111111111"},
    {18, "   B  Change Board   ", "ff000eeeeeeeeeeeeeeee", "117771111111111111111"},
    {19, "   Q  Quit Editor    ", "ff000eeeeeeeeeeeeeeee", "113331111111111111111"},
    {20, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
    {21, "   X  Change Plyr Chr", "ff000eeeeeeeeeeeeeeee", "117771111111111111111"},
    {22, "   F  Toggle Flashing", "ff000eeeeeeeeeeeeeeee", "113331111111111111111"},
    {23, "                     ", "fffffffffffffffffffff", "111111111111111111111"},
};
// clang-format on

inline int HexDigit(char digit) {
  // Takes 0-9 and lower-case a-f, the digits the table uses: '7' gives 7, 'e' gives 4 + 10 = 14.
  // Other characters are not rejected.
  return digit <= '9' ? digit - '0' : digit - 'a' + 10;
}

// The expected cell of the sidebar at row (1-23), column (60-80); nothing in it blinks.
inline Cell ExpectedSidebarCell(int row, int column) {
  // The entry is found by its place in the table, not by its row field, so entries must stay in
  // order from row 1 without gaps. Row 2, column 66 reads position 6: 'K' in 0 on 7.
  const ExpectedSidebarRow& expected = kExpectedSidebar[row - 1];
  const auto at = static_cast<std::size_t>(column - kSidebarColumn);
  Cell cell;
  // Where char is signed, codes such as \xDB are negative; the cast brings them back to 0-255,
  // here 219.
  cell.code = static_cast<std::uint8_t>(expected.text[at]);
  cell.foreground = static_cast<std::uint8_t>(HexDigit(expected.foreground[at]));
  cell.background = static_cast<std::uint8_t>(HexDigit(expected.background[at]));
  return cell;
}

// Writes the expected sidebar into columns 60-80 of rows 1-23 of page.
inline void PutExpectedSidebar(Page& page) {
  // The rest of the page is left alone. ExpectedFirstScreen sets its markers after this call,
  // which would otherwise overwrite them.
  for (int row = 1; row <= 23; ++row) {
    for (int column = kSidebarColumn; column <= 80; ++column)
      page.At(row, column) = ExpectedSidebarCell(row, column);
  }
}

}  // namespace kvl::test
