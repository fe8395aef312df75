// What undo and redo may give, held without the editor's step boundaries. The model keeps the
// cells it had before each key, as a tree of the states the world went through (an edit after
// an undo starts a branch), and judges each undo and redo against them.
//
// What the editor's history guarantees, and so what is checked. Every cell a key writes is
// written inside a step; a step opens at a key's start or, within a key, before that key has
// written anything, or after it wrote its last; an undo or redo first closes the open step. A
// step that ends with every cell as it began (and the player as it was) is not kept, so a run of
// typing that puts back what it overwrote leaves the steps undone before it for redo. A step may
// change the player's code alone (X): its undo and redo change no cell. So:
// - An undo that changes cells gives back the cells of some state on the branch that leads to
//   now, earlier than now: the state before the key that began the step undone.
// - When the cells differ from those the last undo or redo left, a step was kept since, and the
//   one undone began after that undo or redo: the state given back is no older than it.
// - Right after a redo that changed cells (no cell changed since), an undo that changes cells
//   takes back the step just redone: it gives back the cells that redo started from.
// - A redo that changes cells re-applies the step that the newest undo not yet redone took back:
//   it starts from the cells that undo left and gives back the cells that undo started from.
// - At the world as opened there is nothing to undo, and with no undo left to redo nothing to
//   redo: neither may change a cell.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

#include "require.hpp"
#include "world_layout.hpp"

namespace kvl::fuzz {

class HistoryModel {
 public:
  using Cells = std::vector<Record>;  // indexed 1 to 2714, as the model's

  explicit HistoryModel(const Cells& opened) { states_.push_back({opened, HashOf(opened), -1}); }

  // Before each key (more than once is the same): a change since the last call is an edit, a new
  // state after the one the world was in.
  void Note(const Cells& cells) {
    if (Same(cells, states_[now_].cells)) return;
    states_.push_back({cells, HashOf(cells), now_});
    now_ = static_cast<int>(states_.size()) - 1;
    redone_from_.reset();
  }

  // An undo took the world from the state now to cells.
  void Undone(const Cells& cells) {
    const int from = now_;
    if (!Same(cells, states_[from].cells)) {
      const std::uint64_t hash = HashOf(cells);
      if (redone_from_) {
        Require(Same(cells, states_[*redone_from_].cells),
                "an undo after a redo did not take back the step redone");
        now_ = *redone_from_;
      } else {
        // A step kept since the last undo or redo bounds how far back the undo may go.
        const int oldest =
            Same(states_[from].cells, states_[last_undo_or_redo_].cells) ? 0 : last_undo_or_redo_;
        int at = from;
        while (at != oldest && !Is(states_[at], cells, hash)) at = states_[at].parent;
        Require(at != from && Is(states_[at], cells, hash),
                "an undo gave cells the world did not have before a key on the way here");
        now_ = at;
      }
      undone_.push_back({from, now_});
      redone_from_.reset();
    }
    last_undo_or_redo_ = now_;
  }

  // A redo took the world from the state now to cells.
  void Redone(const Cells& cells) {
    if (!Same(cells, states_[now_].cells)) {
      Require(!undone_.empty(), "a redo changed cells with nothing undone");
      const Undo undo = undone_.back();
      undone_.pop_back();
      Require(Same(states_[now_].cells, states_[undo.to].cells),
              "a redo changed cells after an edit since the undo");
      Require(Same(cells, states_[undo.from].cells),
              "a redo did not give back the cells before the undo it redoes");
      now_ = undo.from;
      redone_from_ = undo.to;
    }
    last_undo_or_redo_ = now_;
  }

 private:
  struct State {
    Cells cells;
    std::uint64_t hash;
    int parent;  // the state before it on its branch; -1 for the world as opened
  };
  struct Undo {
    int from, to;  // states
  };

  __attribute__((no_sanitize("coverage"))) static std::uint64_t HashOf(const Cells& cells) {
    std::uint64_t hash = 14695981039346656037u;
    for (const Record& r : cells) {
      hash ^= std::uint64_t{r.code} | std::uint64_t{r.foreground} << 8 |
              std::uint64_t{r.background} << 16 | std::uint64_t{r.kind} << 24;
      hash *= 1099511628211u;
    }
    return hash;
  }
  static bool Same(const Cells& a, const Cells& b) {
    return std::memcmp(a.data(), b.data(), a.size() * sizeof(Record)) == 0;
  }
  static bool Is(const State& state, const Cells& cells, std::uint64_t hash) {
    return state.hash == hash && Same(state.cells, cells);
  }

  std::vector<State> states_;
  int now_ = 0;
  int last_undo_or_redo_ = 0;  // the state the last undo or redo left
  // The undos that changed cells and are not yet redone, newest last.
  std::vector<Undo> undone_;
  // After a redo that changed cells, with no cell changed since: the state it started from.
  std::optional<int> redone_from_;
};

}  // namespace kvl::fuzz
