// The block operations of extended mode at their largest: a flood fill of the whole board and
// the paste of a full-board clipboard. The editor's work is timed on a headless console from
// the key to the terminal bytes of its update (the terminal port's own painter, for
// xterm-256color); the whole program in a pseudo-terminal gives the bytes that arrive.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.hpp"
#include "console/port.hpp"
#include "console/silent_port.hpp"
#include "editor/editor.hpp"
#include "extended/extended_editor.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"
#include "terminal/terminal_painter.hpp"
#include "whole_board_paste.hpp"
// Last: the terminal description's header defines macros named like fields above.
// clang-format off
#include <curses.h>
#include <term.h>
// clang-format on

namespace {

using kvl::test::kEnd;
using kvl::test::kHome;
using kvl::test::kPageDown;
using kvl::test::kPageUp;

// The keys that copy the whole board, with the cursor back at the top left after.
const std::vector<std::string> kCopyBoard = {kHome, kPageUp, "m",    kEnd,  kPageDown,
                                             "m",   "k",     "\x1b", kHome, kPageUp};

struct Measured {};

// Gives start-up its world name and banner key, the preamble, then per iteration an untimed key
// that sets the board up and the timed one. A timed key's time runs from the key handed over
// to the editor waiting for the next one, its update turned into terminal bytes in between.
class TimedKeys : public kvl::SilentPort {
 public:
  TimedKeys(benchmark::State& state, const std::vector<std::string>& preamble, std::string setup,
            std::string timed)
      : SilentPort(Keys(preamble)),
        state_(state),
        setup_(std::move(setup)),
        timed_(std::move(timed)),
        painter_(Strings()) {
    std::string clear;
    painter_.Clear(clear);
  }

  void Present(const kvl::Page& page, const kvl::PageChanges& changed) override {
    std::string out;
    painter_.Update(page, changed, out);
    if (timing_) bytes_ += out.size();
  }
  double TimeOfDay() override { return 36000; }

  std::size_t Bytes() const { return bytes_; }

 private:
  static std::deque<std::string> Keys(const std::vector<std::string>& preamble) {
    std::deque<std::string> keys = kvl::HeadlessStartKeys("bench");
    keys.insert(keys.end(), preamble.begin(), preamble.end());
    return keys;
  }

  static kvl::TerminalStrings Strings() {
    int status = 0;
    if (setupterm("xterm-256color", STDOUT_FILENO, &status) != OK)
      throw std::runtime_error("no xterm-256color description");
    kvl::TerminalStrings strings = kvl::ReadTerminalStrings(kvl::ColourTier::k256);
    del_curterm(cur_term);
    return strings;
  }

  std::string OutOfKeys(double timeout_seconds) override {
    using Clock = std::chrono::steady_clock;
    if (timeout_seconds < 0) throw std::logic_error("line input while measuring");
    if (timeout_seconds == 0) return {};  // the main loop's poll, before it waits
    if (timing_) {
      state_.SetIterationTime(std::chrono::duration<double>(Clock::now() - start_).count());
      timing_ = false;
    } else if (set_up_) {
      set_up_ = false;
      timing_ = true;
      start_ = Clock::now();
      return timed_;
    }
    if (!state_.KeepRunning()) throw Measured{};
    set_up_ = true;
    return setup_;
  }

  benchmark::State& state_;
  std::string setup_, timed_;
  kvl::TerminalPainter painter_;
  bool set_up_ = false, timing_ = false;
  std::chrono::steady_clock::time_point start_;
  std::size_t bytes_ = 0;
};

void EditorWork(benchmark::State& state, const std::vector<std::string>& preamble,
                const std::string& setup, const std::string& timed) {
  kvl::test::TempDir dir;
  TimedKeys port(state, preamble, setup, timed);
  kvl::Session session(port, kvl::SessionOptions().In(dir.path()).Extended());
  try {
    session.editor().Run();
    state.SkipWithError("the editor ended before the measurement");
  } catch (const Measured&) {
  }
  state.counters["bytes_per_update"] =
      benchmark::Counter(static_cast<double>(port.Bytes()), benchmark::Counter::kAvgIterations);
}

// From the top left of a new world's board: C steps the foreground, so O then changes all its
// cells but the player's, every time.
void FloodFillWholeBoard(benchmark::State& state) {
  EditorWork(state, {kHome, kPageUp}, "c", "o");
}
BENCHMARK(FloodFillWholeBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The blank board copied whole; O fills it, G pastes the blank board back over it.
void PasteFullBoard(benchmark::State& state) {
  EditorWork(state, kCopyBoard, "o", "g");
}
BENCHMARK(PasteFullBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

// From the top left of a new world's board: C steps the foreground, so W then replaces all its
// blank cells (all but the player's), every time.
void ReplaceWholeBoard(benchmark::State& state) {
  EditorWork(state, {kHome, kPageUp}, "c", "w");
}
BENCHMARK(ReplaceWholeBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A paste of 1 000 characters, 20 lines of 50, typed onto the board from its top left; an
// untimed undo before each takes the last one away and the cursor back to the top left.
void Paste1000Characters(benchmark::State& state) {
  std::string text;
  for (int line = 0; line < 20; ++line) {
    for (int c = 0; c < 50; ++c) text += static_cast<char>('a' + (line + c) % 26);
    text += '\r';
  }
  text.pop_back();
  EditorWork(state, {kHome, kPageUp}, "u", kvl::PasteKeyText(text));
}
BENCHMARK(Paste1000Characters)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A board full of glyphs, twins among them, typed from the top left, then selected whole.
std::vector<std::string> FullBoardSelected() {
  const std::string glyphs =
      "(/[<{\x10\x1A\xAE\xDA\xC3\xC9\xDD\xDF\x1E\x18"
      "AbC.\xB2";
  std::string text;
  for (int row = 0; row < kvl::kBoardRows; ++row) {
    for (int c = 0; c < kvl::kBoardColumns; ++c)
      text += glyphs[static_cast<std::size_t>(row * 7 + c) % glyphs.size()];
    text += '\r';
  }
  text.pop_back();
  return {kHome,     kPageUp, kvl::PasteKeyText(text), "\x1b", kHome, kPageUp, "m", kEnd,
          kPageDown, "m"};
}

// E over the whole board: an untimed undo takes the last outline away first.
void OutlineWholeBoard(benchmark::State& state) {
  EditorWork(state, FullBoardSelected(), "u", "e");
}
BENCHMARK(OutlineWholeBoard)->UseManualTime()->Unit(benchmark::kMicrosecond);

// J and N over the whole board: an untimed flip first, so each timed one flips every cell back.
void FlipWholeBoardLeftRight(benchmark::State& state) {
  EditorWork(state, FullBoardSelected(), "j", "j");
}
BENCHMARK(FlipWholeBoardLeftRight)->UseManualTime()->Unit(benchmark::kMicrosecond);

void FlipWholeBoardTopBottom(benchmark::State& state) {
  EditorWork(state, FullBoardSelected(), "n", "n");
}
BENCHMARK(FlipWholeBoardTopBottom)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole program: the bytes that arrive for each O and each G of the same sequence, until
// the board's corners show the change.
void TerminalBytes(benchmark::State& state) {
  kvl::test::TempDir dir;
  kvl::bench::WholeBoardPaste board(dir.path(), std::chrono::milliseconds(10000));
  std::size_t fill_bytes = 0, paste_bytes = 0;
  for (auto _ : state) {
    fill_bytes += board.Fill();
    paste_bytes += board.Paste();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["flood_fill_bytes"] = static_cast<double>(fill_bytes) / n;
  state.counters["paste_bytes"] = static_cast<double>(paste_bytes) / n;
}
BENCHMARK(TerminalBytes)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
