// The history's bookkeeping: steps made of the cells the writers marked, undone and redone over
// the editor's state, and the oldest dropped to keep the bound.
#include "editor/history.hpp"

#include <algorithm>

#include "editor/world_changes.hpp"

namespace kvl {
namespace {

bool SamePlayer(const History::Frame& a, const History::Frame& b) {
  return a.board == b.board && a.player_row == b.player_row && a.player_column == b.player_column &&
         a.player_char == b.player_char && a.player_foreground == b.player_foreground &&
         a.player_background == b.player_background;
}

// Put back by an undo or redo: a change of the world against its file, not a new step.
void UnpackCell(EditorState& state, int i, std::uint32_t value) {
  state.CellChar[i] = static_cast<float>(value & 0xFF);
  state.CellForeground[i] = static_cast<float>(value >> 8 & 0xFF);
  state.CellBackground[i] = static_cast<float>(value >> 16 & 0xFF);
  state.CellKind[i] = static_cast<float>(value >> 24);
  state.WrittenCells.ForFile.Mark(i);
}

// A run of cells in one word: the first cell's number and how many follow on from it.
std::uint32_t RunWord(int first, int count) {
  return static_cast<std::uint32_t>(first) | static_cast<std::uint32_t>(count) << 16;
}

}  // namespace

History::Frame History::FrameOf(const EditorState& state) {
  return {ClampedByte(state.CurrentBoard),     ClampedByte(state.PlayerRow),
          ClampedByte(state.PlayerColumn),     ClampedByte(state.PlayerChar),
          ClampedByte(state.PlayerForeground), ClampedByte(state.PlayerBackground),
          ClampedByte(state.CursorRow),        ClampedByte(state.CursorColumn)};
}

void History::Start(EditorState& state) {
  steps_.clear();
  words_.clear();
  dropped_words_ = 0;
  done_ = 0;
  open_ = false;
  dropped_ = false;
  for (int i = 0; i < kCellArraySize; ++i)
    last_[static_cast<std::size_t>(i)] = PackedCell(state, i);
  ForgetPending();
  state.WrittenCells.ForHistory.Clear();
}

void History::Take(EditorState& state) {
  CellMarks& written = state.WrittenCells.ForHistory;
  for (const std::uint16_t index : written.List()) {
    if (!is_pending_[index]) {
      is_pending_[index] = true;
      pending_.emplace_back(index, last_[index]);
    }
    last_[index] = PackedCell(state, index);
  }
  written.Clear();
}

void History::Begin(const EditorState& state) {
  if (open_) return;
  open_ = true;
  opened_ = FrameOf(state);
}

bool History::Commit(EditorState& state) {
  Take(state);
  if (!open_) return false;
  open_ = false;
  const Frame after = FrameOf(state);
  // Only the cells that end the step other than they began it; in board order, so that runs
  // form and an undo draws them as a pass over the board would.
  std::vector<std::pair<std::uint16_t, Packed>> changed;
  changed.reserve(pending_.size());
  for (const auto& [index, before] : pending_) {
    is_pending_[index] = false;
    if (before != last_[index]) changed.emplace_back(index, before ^ last_[index]);
  }
  pending_.clear();
  const bool player_changed = opened_.board == after.board && !SamePlayer(opened_, after);
  if (changed.empty() && !player_changed) return false;
  std::sort(changed.begin(), changed.end());

  // The steps undone go; this step's words follow the last step still kept.
  const std::size_t end = done_ == steps_.size() ? words_.size() : WordAt(steps_[done_]);
  steps_.resize(done_);
  words_.resize(end);
  const auto first_word = static_cast<std::uint32_t>(dropped_words_ + words_.size());
  std::size_t runs = 0;
  for (std::size_t at = 0; at < changed.size();) {
    std::size_t to = at + 1;
    while (to < changed.size() && changed[to].first == changed[to - 1].first + 1) ++to;
    words_.push_back(RunWord(changed[at].first, static_cast<int>(to - at)));
    ++runs;
    at = to;
  }
  for (const auto& [index, flips] : changed) words_.push_back(flips);
  steps_.push_back({first_word, static_cast<std::uint16_t>(runs),
                    static_cast<std::uint16_t>(changed.size()), opened_, after});
  done_ = steps_.size();
  while (StepBytes() > byte_limit_ && steps_.size() > 1) DropOldest();
  return true;
}

void History::DropOldest() {
  const Step& oldest = steps_.front();
  const std::size_t words = std::size_t{oldest.run_count} + oldest.cell_count;
  words_.erase(words_.begin(), words_.begin() + static_cast<std::ptrdiff_t>(words));
  dropped_words_ += static_cast<std::uint32_t>(words);
  steps_.pop_front();
  --done_;
  dropped_ = true;
}

std::vector<int> History::CellsOf(const Step& step) const {
  std::vector<int> cells;
  cells.reserve(step.cell_count);
  const std::size_t at = WordAt(step);
  for (std::size_t r = 0; r < step.run_count; ++r) {
    const std::uint32_t run = words_[at + r];
    const int first = static_cast<int>(run & 0xFFFF);
    const int count = static_cast<int>(run >> 16);
    for (int n = 0; n < count; ++n) cells.push_back(first + n);
  }
  return cells;
}

// The step's flips turn each of its cells from before to after, or back.
void History::Apply(const Step& step, bool forward, EditorState& state) {
  std::size_t flips = WordAt(step) + step.run_count;
  for (const int index : CellsOf(step)) {
    const Packed value = last_[static_cast<std::size_t>(index)] ^ words_[flips++];
    UnpackCell(state, index, value);
    last_[static_cast<std::size_t>(index)] = value;
  }
  const Frame& frame = forward ? step.after : step.before;
  state.CurrentBoard = frame.board;
  state.PlayerRow = frame.player_row;
  state.PlayerColumn = frame.player_column;
  state.PrevPlayerRow = frame.player_row;
  state.PrevPlayerColumn = frame.player_column;
  state.PlayerChar = frame.player_char;
  state.PlayerForeground = frame.player_foreground;
  state.PlayerBackground = frame.player_background;
  // Row 0: the board had no player then.
  state.PlayerCellIndex =
      frame.player_row == 0
          ? 0
          : static_cast<float>(CellIndex(frame.board, frame.player_row, frame.player_column));
  state.CursorRow = frame.cursor_row;
  state.CursorColumn = frame.cursor_column;
}

// Cells written outside any step are taken as they stand: the step applied starts from them.
void History::ForgetPending() {
  for (const auto& [index, before] : pending_) is_pending_[index] = false;
  pending_.clear();
}

const History::Step* History::Undo(EditorState& state) {
  Commit(state);
  ForgetPending();
  if (done_ == 0) return nullptr;
  const Step& step = steps_[--done_];
  Apply(step, false, state);
  return &step;
}

const History::Step* History::Redo(EditorState& state) {
  Commit(state);
  ForgetPending();
  if (done_ == steps_.size()) return nullptr;
  const Step& step = steps_[done_++];
  Apply(step, true, state);
  return &step;
}

}  // namespace kvl
