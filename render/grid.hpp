// A rectangle of screen cells, as a picture is made of them.
#pragma once

#include <vector>

#include "console/screen.hpp"

namespace kvlrender {

struct Grid {
  int rows = 0;
  int columns = 0;
  std::vector<kvl::Cell> cells;  // row by row

  const kvl::Cell& At(int row, int column) const { return cells[(row - 1) * columns + column - 1]; }
};

// Rows 1..rows and columns 1..columns of a screen page.
Grid CropPage(const kvl::Page& page, int rows, int columns);

}  // namespace kvlrender
