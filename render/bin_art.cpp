// Binary text: the PC's own screen memory, two bytes a cell, with a SAUCE record.
#include "render/art_writers.hpp"
#include "render/sauce_record.hpp"

namespace kvlrender {

WrittenArt BinArt(const Grid& grid) {
  WrittenArt art;
  // Rounds up to even: 59 becomes 60, 80 stays 80.
  const int width = grid.columns + grid.columns % 2;
  art.bytes.reserve(static_cast<std::size_t>(width * grid.rows * 2) + 129);
  for (int row = 1; row <= grid.rows; ++row)
    for (int column = 1; column <= width; ++column) {
      // The added column is made here, as the grid has no cell there to ask for.
      const kvl::Cell cell = column <= grid.columns ? grid.At(row, column) : kvl::Cell{32, 7};
      art.bytes.push_back(static_cast<char>(cell.code));
      // Foreground fills bits 0 to 3, background 4 to 6, blink bit 7: blinking 14 on 1 gives 14 +
      // 16 + 128 = 158.
      art.bytes.push_back(static_cast<char>((cell.foreground & 15) | (cell.background & 7) << 4 |
                                            (cell.blink ? 0x80 : 0)));
    }
  SauceFields sauce;
  sauce.data_type = 5;
  sauce.file_type = static_cast<std::uint8_t>(width / 2);
  sauce.width = width;
  sauce.height = grid.rows;
  // Taken before the record is appended, so it covers the cells alone: 60 x 23 gives 2760.
  sauce.content_size = static_cast<std::uint32_t>(art.bytes.size());
  art.bytes += SauceRecord(sauce);
  if (width != grid.columns)
    art.counts.Add("a blank column added, as .bin widths are even", grid.rows);
  return art;
}

}  // namespace kvlrender
