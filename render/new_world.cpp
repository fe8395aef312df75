// A created world with the block's cells laid over one board.
#include "render/new_world.hpp"

#include <algorithm>

#include "files/file_name.hpp"
#include "format/world_format.hpp"
#include "render/editor_picture.hpp"

namespace kvlrender {

std::string WorldHolding(const kvl::Clipboard& block, int board, const std::string& name) {
  // The world is created as the editor would create the world of that name, a name the editor
  // takes (no dot, at most 8 characters) or else a plain one.
  const bool accepted = !name.empty() && kvl::FoldFileName(name + ".KVL").has_value();
  kvl::WorldContent world = kvl::DecodeWorld(CreatedWorld(accepted ? name : "WORLD"));
  for (int row = 1; row <= std::min(block.rows, kvl::kBoardRows); ++row)
    for (int column = 1; column <= std::min(block.columns, kvl::kBoardColumns); ++column) {
      const kvl::Clipboard::Cell& from =
          block.cells[static_cast<std::size_t>((row - 1) * block.columns + column - 1)];
      kvl::WorldCell& to = world.At(kvl::CellIndex(board, row, column));
      to.code = from.code;
      to.foreground = from.foreground;
      to.background = from.background;
    }
  return kvl::EncodeWorld(world);
}

}  // namespace kvlrender
