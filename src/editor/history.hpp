// The history of the world in memory for undo and redo. A step holds only what it changed: the
// cells written, as runs of cell numbers with each cell's four values before and after folded
// into one word (before XOR after, so the same word takes the cell either way), and the frame
// around them (board on view, player, cursor). Any operation, however many cells it writes,
// becomes one step by opening it before and closing it after. The writers mark each cell they
// write in the state (EditorState::StoreCell); the history takes those marks and no more, so
// closing a step costs what the step wrote, not a pass over the world. The steps kept are held
// within a memory bound: the oldest go first.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "editor/editor_state.hpp"

namespace kvl {

class History {
 public:
  // What the kept steps may take before the oldest are dropped.
  static constexpr std::size_t kDefaultByteLimit = std::size_t{32} << 20;

  explicit History(std::size_t byte_limit = kDefaultByteLimit) : byte_limit_(byte_limit) {}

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

  struct Step {
    std::uint32_t first_word;  // into the shared words; wraps, only differences count
    std::uint16_t run_count;   // the step's runs of cells, then one word per cell
    std::uint16_t cell_count;
    Frame before;
    Frame after;
  };

  // Forgets every step; the world as it stands is the last step's. The marks of cells written
  // before are taken as part of it.
  void Start(EditorState& state);

  // Opens a step (nothing when one is open already).
  void Begin(const EditorState& state);
  bool IsOpen() const { return open_; }
  // Closes the open step. It is kept when it changed a cell, or the player on the same board;
  // keeping it drops the steps that were undone, and the oldest steps while the kept ones take
  // more than the bound. Returns whether it was kept. Cells written while no step is open
  // belong to the next one.
  bool Commit(EditorState& state);

  // Puts the state back as before the last step (after the next undone one): cells, frame.
  // Returns the step, or nullptr when there is none. An open step is closed first.
  const Step* Undo(EditorState& state);
  const Step* Redo(EditorState& state);

  // The cells a step wrote, in board order.
  std::vector<int> CellsOf(const Step& step) const;

  std::size_t UndoCount() const { return done_; }
  // Whether old steps were dropped to keep the bound.
  bool DroppedOldest() const { return dropped_; }

  // Bytes the kept steps take (without the fixed images of the world, which do not grow).
  std::size_t StepBytes() const {
    return steps_.size() * sizeof(Step) + words_.size() * sizeof(std::uint32_t);
  }

  static Frame FrameOf(const EditorState& state);

 private:
  // A cell's four values as bytes in one word: char, foreground, background, kind.
  using Packed = std::uint32_t;
  using Image = std::array<Packed, kCellArraySize>;

  // The marks the writers left: each written cell's value before the step, its image now.
  void Take(EditorState& state);
  void Apply(const Step& step, bool forward, EditorState& state);
  void ForgetPending();
  std::size_t WordAt(const Step& step) const { return step.first_word - dropped_words_; }
  void DropOldest();

  std::size_t byte_limit_;
  std::deque<Step> steps_;
  std::deque<std::uint32_t> words_;
  std::uint32_t dropped_words_ = 0;  // words dropped from the front, modulo 2^32
  std::size_t done_ = 0;             // steps_[0, done_) can be undone, the rest redone
  bool open_ = false;
  bool dropped_ = false;
  Frame opened_{};
  Image last_{};  // the world as the history last took it
  // The cells written since the last step closed, each once, with its value before.
  std::vector<std::pair<std::uint16_t, Packed>> pending_;
  std::array<bool, kCellArraySize> is_pending_{};
};

}  // namespace kvl
