// The PNG picture: its size, and sampled pixels in the exact VGA colours of known cells.
#include "render/png_picture.hpp"

#include <gtest/gtest.h>

#include "render/cell_print.hpp"
#include "render/png_decode.hpp"

namespace kvlrender {
namespace {

using kvl::test::MakeCell;

// Indexed by a cell's colour number, in the 0xRRGGBB form that Pixels::At returns. Entry 6 is
// brown, 0xAA5500, with its green halved, so it breaks the pattern of its neighbours.
constexpr std::uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                    0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                    0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Sample {
  const char* name;
  kvl::Cell cell;
  int x, y;  // inside the cell
  std::uint32_t colour;
};

TEST(PngPicture, CellsShowTheirVgaColours) {
  const Sample samples[] = {
      {"full block in white", MakeCell(219, 15, 1), 4, 8, kVga[15]},
      // Line-drawing codes repeat their eighth column in the ninth, as a VGA does.
      {"full block, ninth column", MakeCell(219, 15, 1), 8, 8, kVga[15]},
      {"space shows its background", MakeCell(32, 15, 1), 4, 8, kVga[1]},
      {"letter's ninth column is background", MakeCell('H', 14, 4), 8, 8, kVga[4]},
      {"blinking brown drawn steady", MakeCell(219, 6, 0, true), 4, 8, kVga[6]},
      {"blinking on black stays black", MakeCell(32, 6, 0, true), 4, 8, kVga[0]},
      {"dark grey block", MakeCell(219, 8, 7), 4, 8, kVga[8]},
      {"light cyan on magenta, background", MakeCell(32, 11, 5), 0, 0, kVga[5]},
      {"light cyan block", MakeCell(219, 11, 5), 0, 15, kVga[11]},
  };
  // Cells go in row by row: nine samples and one filler make the ten that 2 rows of 5 need.
  // Another sample needs a larger grid, with filler to match.
  Grid grid{2, 5, {}};
  for (const Sample& s : samples) grid.cells.push_back(s.cell);
  grid.cells.push_back(MakeCell(32, 7, 0));

  const test::Pixels pixels = test::DecodePng(PngPicture(grid));
  ASSERT_EQ(pixels.width, 5 * kCellWidth);
  ASSERT_EQ(pixels.height, 2 * kCellHeight);
  for (std::size_t i = 0; i < std::size(samples); ++i) {
    const Sample& s = samples[i];
    // Sample 8 falls in row 1, column 3, counted from 0: x = 3 * 9 + 0 = 27 and y = 16 + 15 = 31,
    // the bottom pixel row of the picture.
    const int x = static_cast<int>(i % 5) * kCellWidth + s.x;
    const int y = static_cast<int>(i / 5) * kCellHeight + s.y;
    EXPECT_EQ(pixels.At(x, y), s.colour) << s.name;
  }
}

TEST(PngPicture, BoardAndScreenSizes) {
  for (auto [rows, columns] : {std::pair{23, 59}, std::pair{25, 80}}) {
    Grid grid{rows, columns, std::vector<kvl::Cell>(rows * columns)};
    const test::Pixels pixels = test::DecodePng(PngPicture(grid));
    // The literal 9 and 16 pin the cell size, which the test above takes from the constants: 59 by
    // 23 cells give 531 by 368 pixels, 80 by 25 give 720 by 400.
    EXPECT_EQ(pixels.width, columns * 9);
    EXPECT_EQ(pixels.height, rows * 16);
  }
}

}  // namespace
}  // namespace kvlrender
