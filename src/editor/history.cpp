// The history's bookkeeping: steps found against the world as the last step left it, undone
// and redone over the editor's state.
#include "editor/history.hpp"

#include <cmath>

namespace kvl {
namespace {

// Values in the cell arrays and the player's are file bytes (what a save writes).
std::uint8_t Byte(float value) {
  const long whole = std::lround(value);
  return static_cast<std::uint8_t>(whole < 0 ? 0 : whole > 255 ? 255 : whole);
}

bool SamePlayer(const History::Frame& a, const History::Frame& b) {
  return a.board == b.board && a.player_row == b.player_row && a.player_column == b.player_column &&
         a.player_char == b.player_char && a.player_foreground == b.player_foreground &&
         a.player_background == b.player_background;
}

CellArray EditorState::*const kRecords[] = {&EditorState::CellChar, &EditorState::CellForeground,
                                            &EditorState::CellBackground, &EditorState::CellKind};

}  // namespace

History::Frame History::FrameOf(const EditorState& state) {
  return {Byte(state.CurrentBoard), Byte(state.PlayerRow),        Byte(state.PlayerColumn),
          Byte(state.PlayerChar),   Byte(state.PlayerForeground), Byte(state.PlayerBackground),
          Byte(state.CursorRow),    Byte(state.CursorColumn)};
}

History::Cells History::CellsOfState(const EditorState& state) {
  return {state.CellChar, state.CellForeground, state.CellBackground, state.CellKind};
}

void History::Start(const EditorState& state) {
  steps_.clear();
  changes_.clear();
  done_ = 0;
  open_ = false;
  last_ = CellsOfState(state);
  saved_ = last_;
}

void History::Begin(const EditorState& state) {
  if (open_) return;
  open_ = true;
  opened_ = FrameOf(state);
}

bool History::Commit(const EditorState& state) {
  if (!open_) return false;
  open_ = false;
  const Frame after = FrameOf(state);
  // The changes go to the end of the list first; they are kept only if the step is.
  const std::size_t mark = done_ == steps_.size() ? changes_.size() : steps_[done_].first_cell;
  std::vector<CellChange> found;
  CellArray Cells::*const last_records[] = {&Cells::chars, &Cells::foregrounds, &Cells::backgrounds,
                                            &Cells::kinds};
  for (int i = 1; i < kCellArraySize; ++i) {
    bool changed = false;
    for (int r = 0; r < 4; ++r) changed |= (state.*kRecords[r])[i] != (last_.*last_records[r])[i];
    if (!changed) continue;
    CellChange change{static_cast<std::uint16_t>(i), {}, {}};
    for (int r = 0; r < 4; ++r) {
      change.before[r] = Byte((last_.*last_records[r])[i]);
      change.after[r] = Byte((state.*kRecords[r])[i]);
      (last_.*last_records[r])[i] = (state.*kRecords[r])[i];
    }
    found.push_back(change);
  }
  const bool player_changed = opened_.board == after.board && !SamePlayer(opened_, after);
  if (found.empty() && !player_changed) return false;
  steps_.resize(done_);
  changes_.resize(mark);
  changes_.insert(changes_.end(), found.begin(), found.end());
  steps_.push_back(
      {static_cast<std::uint32_t>(mark), static_cast<std::uint32_t>(found.size()), opened_, after});
  done_ = steps_.size();
  return true;
}

void History::Apply(const Step& step, bool forward, EditorState& state) {
  for (const CellChange& change : CellsOf(step)) {
    const auto& values = forward ? change.after : change.before;
    for (int r = 0; r < 4; ++r) (state.*kRecords[r])[change.index] = values[r];
  }
  last_ = CellsOfState(state);
  const Frame& frame = forward ? step.after : step.before;
  state.CurrentBoard = frame.board;
  state.PlayerRow = frame.player_row;
  state.PlayerColumn = frame.player_column;
  state.PrevPlayerRow = frame.player_row;
  state.PrevPlayerColumn = frame.player_column;
  state.PlayerChar = frame.player_char;
  state.PlayerForeground = frame.player_foreground;
  state.PlayerBackground = frame.player_background;
  state.PlayerCellIndex =
      static_cast<float>(CellIndex(frame.board, frame.player_row, frame.player_column));
  state.CursorRow = frame.cursor_row;
  state.CursorColumn = frame.cursor_column;
}

const History::Step* History::Undo(EditorState& state) {
  Commit(state);
  if (done_ == 0) return nullptr;
  const Step& step = steps_[--done_];
  Apply(step, false, state);
  return &step;
}

const History::Step* History::Redo(EditorState& state) {
  Commit(state);
  if (done_ == steps_.size()) return nullptr;
  const Step& step = steps_[done_++];
  Apply(step, true, state);
  return &step;
}

bool History::Modified(const EditorState& state) const {
  return !(CellsOfState(state) == saved_);
}

void History::Saved(const EditorState& state) {
  saved_ = CellsOfState(state);
}

}  // namespace kvl
