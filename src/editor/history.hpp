// The history of the world in memory for undo and redo. A step holds only what it changed: the
// cells written, each with its four values before and after, and the frame around them (board
// on view, player, cursor). Any operation, however many cells it writes, becomes one step by
// opening it before and closing it after: what changed is found against the world as the last
// step left it, so no writer of cells has to report its writes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "editor/editor_state.hpp"

namespace kvl {

class History {
 public:
  // Board on view, the player and the cursor, as whole numbers.
  struct Frame {
    std::uint8_t board = 1;
    std::uint8_t player_row = 0;
    std::uint8_t player_column = 0;
    std::uint8_t player_char = 0;
    std::uint8_t player_foreground = 0;
    std::uint8_t player_background = 0;
    std::uint8_t cursor_row = 0;
    std::uint8_t cursor_column = 0;
  };

  // One cell record before and after, in the order char, foreground, background, kind.
  struct CellChange {
    std::uint16_t index;
    std::array<std::uint8_t, 4> before;
    std::array<std::uint8_t, 4> after;
  };

  struct Step {
    std::uint32_t first_cell;  // into the shared list of changes
    std::uint32_t cell_count;
    Frame before;
    Frame after;
  };

  // Forgets every step; the world as it stands is both the last step's and the saved one.
  void Start(const EditorState& state);

  // Opens a step (nothing when one is open already).
  void Begin(const EditorState& state);
  bool IsOpen() const { return open_; }
  // Closes the open step. It is kept when it changed a cell, or the player on the same board;
  // keeping it drops the steps that were undone. Returns whether it was kept.
  bool Commit(const EditorState& state);

  // Puts the state back as before the last step (after the next undone one): cells, frame.
  // Returns the step, or nullptr when there is none. An open step is closed first.
  const Step* Undo(EditorState& state);
  const Step* Redo(EditorState& state);

  std::span<const CellChange> CellsOf(const Step& step) const {
    return {changes_.data() + step.first_cell, step.cell_count};
  }

  std::size_t UndoCount() const { return done_; }

  // The world differs from the one last saved (or opened).
  bool Modified(const EditorState& state) const;
  void Saved(const EditorState& state);

  // Bytes the kept steps take (without the two copies of the world, which do not grow).
  std::size_t StepBytes() const {
    return steps_.size() * sizeof(Step) + changes_.size() * sizeof(CellChange);
  }

  static Frame FrameOf(const EditorState& state);

 private:
  struct Cells {
    CellArray chars{}, foregrounds{}, backgrounds{}, kinds{};
    bool operator==(const Cells&) const = default;
  };
  static Cells CellsOfState(const EditorState& state);
  void Apply(const Step& step, bool forward, EditorState& state);

  std::vector<Step> steps_;
  std::vector<CellChange> changes_;
  std::size_t done_ = 0;  // steps_[0, done_) can be undone, the rest redone
  bool open_ = false;
  Frame opened_{};
  Cells last_{};   // the world as the last step (or undo, redo) left it
  Cells saved_{};  // the world as last saved, or as opened
};

}  // namespace kvl
