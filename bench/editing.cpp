// The cost of one editing key: on the scripted console, from the key handed to the editor to the
// editor waiting for the next one with the changed page presented, also for a burst of keys
// waiting at once in both modes; and on a terminal, the bytes the real program sends for one
// cursor move.
#include <benchmark/benchmark.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/silent_port.hpp"
#include "cursor_move_bytes.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "shell/journal.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace {

// Stops the editor once the benchmark has taken enough keys.
struct Measured {};

// Gives the start-up its world name and banner key, then one editing key per benchmark
// iteration. The clock stands still, so no blink falls into a measurement.
class KeyPerIteration : public kvl::SilentPort {
 public:
  KeyPerIteration(benchmark::State& state, std::vector<std::string> keys)
      : SilentPort(kvl::HeadlessStartKeys("bench")), state_(state), keys_(std::move(keys)) {}

  void Present(const kvl::Page&, const kvl::PageChanges&) override { ++presents_; }
  double TimeOfDay() override { return 36000; }

  int Presents() const { return presents_; }

 private:
  std::string OutOfKeys(double timeout_seconds) override {
    if (timeout_seconds < 0) throw std::logic_error("line input while editing");
    if (timeout_seconds == 0) return {};  // the main loop's poll, before it waits
    if (!state_.KeepRunning()) throw Measured{};
    if (next_ == 0) presents_ = 0;
    return keys_[next_++ % keys_.size()];
  }

  benchmark::State& state_;
  std::vector<std::string> keys_;
  std::size_t next_ = 0;
  int presents_ = 0;
};

// A new world's editing screen, then the keys in turn, one per iteration; journalled: with the
// journal joined as the program joins it (its writes go on in their own thread).
void EditingKeys(benchmark::State& state, std::vector<std::string> keys, bool journalled = false) {
  kvl::test::TempDir dir;
  KeyPerIteration port(state, std::move(keys));
  kvl::test::TempDir state_folder;
  kvl::Session session(
      port, kvl::SessionOptions().In(dir.path()).Journalled(state_folder.path(), journalled));
  try {
    session.editor().Run();
    state.SkipWithError("the editor ended before the measurement");
  } catch (const Measured&) {
  }
  state.counters["presents_per_key"] =
      benchmark::Counter(port.Presents(), benchmark::Counter::kAvgIterations);
}

using kvl::test::kLeft;
using kvl::test::kRight;

// Back and forth, so the cursor never stops at an edge of the board.
BENCHMARK_CAPTURE(EditingKeys, cursor_move, {kRight, kLeft});
// Tab switches draw mode on (and places); every move then places an item too.
BENCHMARK_CAPTURE(EditingKeys, draw_mode_move, {"\t", kRight, kLeft, kRight, kLeft, "\t"});
// Space, then a pattern step, so each placement changes the cell.
BENCHMARK_CAPTURE(EditingKeys, place_item, {" ", "p"});
BENCHMARK_CAPTURE(EditingKeys, foreground_step, {"c"});
BENCHMARK_CAPTURE(EditingKeys, background_step, {"v"});
BENCHMARK_CAPTURE(EditingKeys, repaint, {"~"});
// With the journal: a move changes nothing of the world, each placement changes it.
BENCHMARK_CAPTURE(EditingKeys, cursor_move_journalled, {kRight, kLeft}, true);
BENCHMARK_CAPTURE(EditingKeys, place_item_journalled, {" ", "p"}, true);

constexpr int kBurstKeys = 1001;

// Gives the start-up its keys, then per iteration a burst of keys that wait all at once (the
// given ones in turn: right and left end the burst one cell to the right), as when keys are
// typed faster than they are drawn: every poll of the main loop finds the next one.
class BurstPerIteration : public kvl::SilentPort {
 public:
  BurstPerIteration(benchmark::State& state, std::vector<std::string> keys)
      : SilentPort(kvl::HeadlessStartKeys("bench")), state_(state), keys_(std::move(keys)) {}
  double TimeOfDay() override { return 36000; }

 private:
  std::string OutOfKeys(double timeout_seconds) override {
    if (timeout_seconds < 0) throw std::logic_error("line input while editing");
    if (left_ == 0) {
      if (timeout_seconds == 0) return {};  // the poll after the burst, before the wait
      if (!state_.KeepRunning()) throw Measured{};
      left_ = kBurstKeys;
    }
    return keys_[static_cast<std::size_t>(kBurstKeys - left_--) % keys_.size()];
  }

  benchmark::State& state_;
  std::vector<std::string> keys_;
  int left_ = 0;
};

// One burst per iteration, in the plain editor or in extended mode; journalled: with the
// journal, whose writer's wake-ups are counted per key.
void KeyBurst(benchmark::State& state, std::vector<std::string> keys, bool extended_mode,
              bool journalled = false) {
  kvl::test::TempDir dir;
  kvl::test::TempDir state_folder;
  BurstPerIteration port(state, std::move(keys));
  kvl::Session session(port, kvl::SessionOptions()
                                 .In(dir.path())
                                 .Extended(extended_mode)
                                 .Journalled(state_folder.path(), journalled));
  try {
    session.editor().Run();
    state.SkipWithError("the editor ended before the measurement");
  } catch (const Measured&) {
  }
  state.counters["per_key"] = benchmark::Counter(
      kBurstKeys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  if (kvl::Journal* journal = session.journal()) {
    state.counters["wake_ups_per_key"] = static_cast<double>(journal->WakeUps()) /
                                         (static_cast<double>(state.iterations()) * kBurstKeys);
  }
}
void ArrowBurst(benchmark::State& state, bool extended_mode) {
  KeyBurst(state, {kRight, kLeft}, extended_mode);
}
BENCHMARK_CAPTURE(ArrowBurst, plain, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ArrowBurst, extended, true)->Unit(benchmark::kMicrosecond);
// Space, then P, with the journal: every other key of the burst changes a cell.
BENCHMARK_CAPTURE(KeyBurst, place_item_journalled, {" ", "p"}, false, true)
    ->Unit(benchmark::kMicrosecond);

// The real program in a pseudo-terminal: the bytes that arrive for one cursor move, until the
// glyph shows at its new cell and the cell it left is clear of it.
void TerminalBytesPerCursorMove(benchmark::State& state) {
  using kvl::test::EnterWorld;
  using kvl::test::kPatience;
  using kvl::test::PtySession;
  using std::chrono::milliseconds;
  constexpr int kRow = 12;

  kvl::test::TempDir dir;
  PtySession session(KVLEDIT_PATH, {}, dir.path());
  if (!EnterWorld(session, U"bench", kPatience)) throw std::runtime_error("no banner");
  if (!session.WaitForText("KVL Editor", kPatience)) throw std::runtime_error("no screen");
  session.Pump(milliseconds(100));

  kvl::bench::CountBackAndForthMoves(state, session, kRow, 30, kPatience);
  session.Signal(SIGTERM);
  session.WaitForExit(kPatience);
}
BENCHMARK(TerminalBytesPerCursorMove)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
