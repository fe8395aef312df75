// A paste by its size: the terminal's bracketed bytes read through the key decoder, the paste
// typed onto the board and its update turned into terminal bytes, in CPU time of the thread.
// Lines of 79 characters, as text copied from a terminal; whatever the size, at most the
// board's 23 rows by 59 columns can change, so the cost past that should be the reading alone.
#include <benchmark/benchmark.h>
#include <time.h>

#include <stdexcept>
#include <string>

#include "console/silent_port.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "support/temp_dir.hpp"
#include "terminal/key_decoder.hpp"

namespace {

struct Measured {};

double ThreadSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The paste as a terminal sends it: start marker, lines of 79 letters ended by a line feed,
// end marker.
std::string PasteBytes(std::size_t size) {
  std::string text;
  text.reserve(size);
  while (text.size() < size)
    text += text.size() % 80 == 79 ? '\n' : static_cast<char>('a' + text.size() % 26);
  return "\x1b[200~" + text + "\x1b[201~";
}

// Per iteration an untimed undo (the last paste taken away, the cursor back at the top left),
// then the paste: its time runs from its first byte read (with reading timed; else from the
// paste key handed over) to the editor waiting for the next key, with the page presented.
class PastePort : public kvl::SilentPort {
 public:
  PastePort(benchmark::State& state, std::string bytes, bool reading_timed)
      : SilentPort(Keys()),
        state_(state),
        bytes_(std::move(bytes)),
        reading_timed_(reading_timed) {}

  double TimeOfDay() override { return 36000; }

 private:
  static std::deque<std::string> Keys() {
    std::deque<std::string> keys = kvl::HeadlessStartKeys("bench");
    keys.insert(keys.end(), {std::string("\0G", 2), std::string("\0I", 2)});
    return keys;
  }

  std::string OutOfKeys(double timeout_seconds) override {
    if (timeout_seconds < 0) throw std::logic_error("line input while measuring");
    if (timeout_seconds == 0) return {};  // the main loop's poll, before it waits
    if (timing_) {
      state_.SetIterationTime(ThreadSeconds() - start_);
      timing_ = false;
    } else if (undone_) {
      undone_ = false;
      timing_ = true;
      start_ = ThreadSeconds();
      std::string key;
      {
        kvl::KeyDecoder decoder;
        for (const char c : bytes_) decoder.Feed(static_cast<unsigned char>(c), 0);
        key = decoder.TakeKey();
      }
      if (!reading_timed_) start_ = ThreadSeconds();
      return key;
    }
    if (!state_.KeepRunning()) throw Measured{};
    undone_ = true;
    return "u";
  }

  benchmark::State& state_;
  std::string bytes_;
  bool reading_timed_;
  bool undone_ = false, timing_ = false;
  double start_ = 0;
};

void Paste(benchmark::State& state, bool reading_timed) {
  kvl::test::TempDir dir;
  PastePort port(state, PasteBytes(static_cast<std::size_t>(state.range(0))), reading_timed);
  kvl::Session session(port, kvl::SessionOptions().In(dir.path()).Extended());
  try {
    session.editor().Run();
    state.SkipWithError("the editor ended before the measurement");
  } catch (const Measured&) {
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// From the terminal's first byte to the page presented.
void PasteBySize(benchmark::State& state) {
  Paste(state, true);
}
BENCHMARK(PasteBySize)
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The editor's part alone: from the paste key handed over to the page presented.
void PasteTyping(benchmark::State& state) {
  Paste(state, false);
}
BENCHMARK(PasteTyping)
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The floor: the same bytes read through the key decoder alone.
void PasteReadingOnly(benchmark::State& state) {
  const std::string bytes = PasteBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    kvl::KeyDecoder decoder;
    for (const char c : bytes) decoder.Feed(static_cast<unsigned char>(c), 0);
    benchmark::DoNotOptimize(decoder.TakeKey());
  }
}
BENCHMARK(PasteReadingOnly)
    ->Arg(1 << 10)
    ->Arg(100 << 10)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
