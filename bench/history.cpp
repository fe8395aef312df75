// Undo and redo: one step of one cell and one draw-mode stroke of 1 000 cells, each undone and
// redone on the scripted console (the cells redrawn, the page not presented), and the memory
// a one-cell step takes in the history.
#include <benchmark/benchmark.h>

#include <string>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "extended/extended_editor.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace {

using kvl::test::kDown;
using kvl::test::kHome;
using kvl::test::kLeft;
using kvl::test::kPageUp;
using kvl::test::kRight;

// An extended-mode editor on a new world after the given keys, the last step still open closed.
struct Edited {
  kvl::test::TempDir dir;
  kvl::test::ScriptedPort port;
  kvl::Session session{port, kvl::SessionOptions().In(dir.path()).Extended()};
  kvl::Editor& editor = session.editor();
  kvl::ExtendedEditor& extended = *session.extended();

  template <typename AddKeys>
  explicit Edited(AddKeys add_keys) {
    port.Keys(kvl::HeadlessStartKeys("bench"));
    add_keys(port);
    try {
      editor.Run();
    } catch (const kvl::test::ScriptEnded&) {
    }
    extended.CommitStep();
  }
};

void UndoRedo(benchmark::State& state, kvl::ExtendedEditor& editor) {
  for (auto _ : state) {
    editor.UndoStep();
    editor.RedoStep();
  }
  state.SetLabel("one undo and one redo per iteration");
}

void BM_UndoRedoOneCell(benchmark::State& state) {
  Edited edited([](kvl::test::ScriptedPort& port) { port.Key(" "); });
  UndoRedo(state, edited.extended);
}
BENCHMARK(BM_UndoRedoOneCell);

// Tab at the top left, then a snake over the rows until 1 000 cells hold the item.
void BM_UndoRedoStroke1000(benchmark::State& state) {
  Edited edited([](kvl::test::ScriptedPort& port) {
    port.Key(kHome).Key(kPageUp).Key("\t");
    int cells = 1;
    for (int row = 0; cells < 1000; ++row) {
      if (row > 0) {
        port.Key(kDown);
        ++cells;
      }
      for (int step = 1; step < 59 && cells < 1000; ++step, ++cells)
        port.Key(row % 2 == 0 ? kRight : kLeft);
    }
    port.Key("\t");
  });
  const auto& history = edited.extended.history();
  state.counters["steps"] = static_cast<double>(history.UndoCount());
  state.counters["step_bytes"] = static_cast<double>(history.StepBytes());
  UndoRedo(state, edited.extended);
}
BENCHMARK(BM_UndoRedoStroke1000);

// 1 000 items, each its own step of one cell.
void BM_MemoryPerOneCellStep(benchmark::State& state) {
  Edited edited([](kvl::test::ScriptedPort& port) {
    port.Key(kHome).Key(kPageUp);
    for (int n = 1; n <= 1000; ++n) {
      port.Key(" ");
      if (n % 59 == 0) {
        port.Key(kDown).Key(kHome);
      } else {
        port.Key(kRight);
      }
    }
  });
  const auto& history = edited.extended.history();
  for (auto _ : state) benchmark::DoNotOptimize(history.StepBytes());
  state.counters["steps"] = static_cast<double>(history.UndoCount());
  state.counters["bytes_per_step"] =
      static_cast<double>(history.StepBytes()) / static_cast<double>(history.UndoCount());
}
BENCHMARK(BM_MemoryPerOneCellStep);

}  // namespace

BENCHMARK_MAIN();
