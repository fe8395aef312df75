// Whether and where the world in memory differs from its file: the one owner of that answer,
// asked by the info line, the journal and the recovery copy alike. It follows the cells the
// writers mark (EditorState::StoreCell, an undo or redo), so a key costs it what the key wrote,
// not a pass over the world; only matching the file again (editing begins, a save) takes the
// whole world.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "editor/editor_state.hpp"

namespace kvl {

// A value of the cell arrays or of the player as a byte: rounded to the nearest whole number,
// held within 0..255.
std::uint8_t ClampedByte(float value);
// A cell's four values in one word of such bytes: char, foreground, background, kind.
std::uint32_t PackedCell(const EditorState& state, int index);

class WorldChanges {
 public:
  // The world in memory, as it stands, is its file's: editing begins, or a save has worked.
  void Match(EditorState& state);

  // Whether any cell, the header, the lock or a header value differs from the file.
  bool Differs(EditorState& state);

  // The cells whose bytes changed since the follower last forgot them, each once, in the order
  // they first changed: what a follower that keeps its own image of the world (the journal)
  // has to bring up to date.
  const std::vector<std::uint16_t>& Changed(EditorState& state);
  void ForgetChanged() { changed_.Clear(); }

 private:
  using Image = std::array<std::uint32_t, kCellArraySize>;

  // The marks the writers left since the last look.
  void Take(EditorState& state);

  Image now_{};                // the world in memory as last taken
  Image file_{};               // the world as its file holds it
  std::size_t differing_ = 0;  // cells where now_ and file_ differ
  CellMarks changed_;
  std::string header_;
  float locked_ = 0;
  std::array<float, 4> values_{};
};

}  // namespace kvl
