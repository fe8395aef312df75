// What the import tests share: cells looked at one by one, and SAUCE records built.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "format/clipboard.hpp"

namespace kvl::test {

// One cell of a block, 1-based; a colour of -1 is not looked at.
struct Spot {
  int row;
  int column;
  std::uint8_t code;
  int foreground = -1;
  int background = -1;
};

inline void ExpectSpots(const Clipboard& block, const std::vector<Spot>& spots) {
  for (const Spot& spot : spots) {
    const std::string at =
        "row " + std::to_string(spot.row) + " column " + std::to_string(spot.column);
    ASSERT_LE(spot.row, block.rows) << at;
    ASSERT_LE(spot.column, block.columns) << at;
    const Clipboard::Cell& cell =
        block.cells[static_cast<std::size_t>((spot.row - 1) * block.columns + spot.column - 1)];
    EXPECT_EQ(cell.code, spot.code) << at;
    if (spot.foreground >= 0) {
      EXPECT_EQ(cell.foreground, spot.foreground) << at;
    }
    if (spot.background >= 0) {
      EXPECT_EQ(cell.background, spot.background) << at;
    }
  }
}

// A SAUCE record for a file of data type and file type, width columns, iCE colours or not,
// after the end-of-file mark (unless told) and comment lines.
inline std::string Sauce(std::uint8_t data_type, std::uint8_t file_type, int width, bool ice,
                         int comments = 0, bool end_of_file = true) {
  std::string before = end_of_file ? "\x1A" : "";
  if (comments > 0) before += "COMNT" + std::string(64 * static_cast<std::size_t>(comments), 'c');
  std::string record = "SAUCE00" + std::string(35, 'T') + std::string(86, ' ');
  record[94] = static_cast<char>(data_type);
  record[95] = static_cast<char>(file_type);
  record[96] = static_cast<char>(width & 0xFF);
  record[97] = static_cast<char>(width >> 8);
  record[104] = static_cast<char>(comments);
  record[105] = ice ? 1 : 0;
  return before + record;
}

}  // namespace kvl::test
