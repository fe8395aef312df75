// Cutting a picture out of a screen page.
#include "render/grid.hpp"

namespace kvlrender {

Grid CropPage(const kvl::Page& page, int rows, int columns) {
  Grid grid{rows, columns, {}};
  grid.cells.reserve(static_cast<std::size_t>(rows) * columns);
  for (int row = 1; row <= rows; ++row)
    for (int column = 1; column <= columns; ++column) grid.cells.push_back(page.At(row, column));
  return grid;
}

}  // namespace kvlrender
