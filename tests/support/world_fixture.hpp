// Crafted world files for the tests: a whole unlocked world of black blanks, cells set by hand.
#pragma once

#include <string>

#include "render/world_bytes.hpp"
#include "world/world_format.hpp"

namespace kvlrender::test {

// Each setter changes the bytes in place and returns *this, so calls chain and a later one
// overwrites what an earlier one put there.
struct WorldFixture {
  std::string bytes;

  WorldFixture() : bytes(kvl::kWorldFileLength, '\0') {
    bytes.replace(kvl::kWorldHeaderOffset, kvl::kWorldHeaderSize, "TEST    ");
    bytes[kvl::kLockFlagOffset] = 'U';
  }

  // Writes all four record bytes, so with the default kind it clears a mark made by Player; on the
  // same cell, call Player after Set.
  WorldFixture& Set(int board, int row, int column, int code, int fg, int bg, int kind = 0) {
    const std::size_t at = kvl::RecordOffset(kvl::CellIndex(board, row, column));
    bytes[at + kvl::kRecordChar] = static_cast<char>(code);
    bytes[at + kvl::kRecordForeground] = static_cast<char>(fg);
    bytes[at + kvl::kRecordBackground] = static_cast<char>(bg);
    bytes[at + kvl::kRecordKind] = static_cast<char>(kind);
    return *this;
  }
  // Touches the kind byte only, so the cell's character and colours stay.
  WorldFixture& Player(int board, int row, int column) {
    bytes[kvl::RecordOffset(kvl::CellIndex(board, row, column)) + kvl::kRecordKind] = 1;
    return *this;
  }
  WorldFixture& Lock(char flag) {
    bytes[kvl::kLockFlagOffset] = flag;
    return *this;
  }
  WorldBytes World() const { return {bytes, bytes.size()}; }
};

}  // namespace kvlrender::test
