// kvlrender's .kvl form: a new world, as the editor creates one, holding a block on a board.
#pragma once

#include <string>

#include "format/clipboard.hpp"

namespace kvlrender {

// The world the editor creates for name (the header; a name it refuses becomes WORLD), with
// block's characters and colours on board from row 1 column 1. Kinds stay as created, so the
// player's start cell is kept; cells the block does not reach stay blank.
std::string WorldHolding(const kvl::Clipboard& block, int board, const std::string& name);

}  // namespace kvlrender
