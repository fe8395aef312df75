// Bytes the terminal port writes for a one-cell change, a full repaint, a cursor move on an
// empty and on a coloured board (with and without extended mode's info line), the first
// editing screen, one blink, a burst of keys and a blank block pasted over a full board; how
// soon a key typed during the blink's pause is answered; and the CPU the port uses while
// waiting for keys; the bytes of a resize notice, with and without a change of size. All
// measured in a pseudo-terminal.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "cursor_move_bytes.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"
#include "support/world_image.hpp"
#include "whole_board_paste.hpp"

namespace {

using kvl::test::EnterWorld;
using kvl::test::kCursorGlyph;
using kvl::test::kPatience;
using kvl::test::PtySession;
using std::chrono::milliseconds;

std::unique_ptr<PtySession> StartProbe(const char* mode) {
  auto session = std::make_unique<PtySession>(KVL_PROBE_PATH, std::vector<std::string>{mode},
                                              std::filesystem::temp_directory_path());
  if (!session->WaitForText(mode, kPatience)) throw std::runtime_error("probe did not start");
  session->Pump(milliseconds(50));
  return session;
}

// Sends key, waits until done() shows on the screen, and returns the bytes that came.
std::size_t BytesFor(PtySession& session, const std::u32string& key,
                     const std::function<bool()>& done) {
  const std::size_t before = session.BytesReceived();
  session.Type(key);
  if (!session.WaitFor(done, kPatience)) throw std::runtime_error("no update");
  session.Pump(milliseconds(5));  // whatever of the same update is still on its way
  return session.BytesReceived() - before;
}

void OneCellChange(benchmark::State& state) {
  std::unique_ptr<PtySession> probe = StartProbe("bench");
  PtySession& session = *probe;
  std::size_t bytes = 0;
  char32_t shown = U' ';
  for (auto _ : state) {
    shown = shown == U'A' ? U'B' : U'A';
    bytes += BytesFor(session, U"c", [&] { return session.CellAt(12, 40).glyph == shown; });
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(OneCellChange)->Iterations(50)->UseRealTime()->Unit(benchmark::kMillisecond);

void FullRepaint(benchmark::State& state) {
  std::unique_ptr<PtySession> probe = StartProbe("bench");
  PtySession& session = *probe;
  std::size_t bytes = 0;
  int shade = 0;
  for (auto _ : state) {
    ++shade;
    const int fg = shade % 16, bg = (shade + 1) % 8;
    auto painted = [&](int row, int column) {
      kvl::test::ScreenCell cell = session.CellAt(row, column);
      return cell.foreground == fg && cell.background == bg;
    };
    bytes += BytesFor(session, U"f", [&] { return painted(1, 1) && painted(25, 80); });
  }
  state.counters["bytes_per_update"] = static_cast<double>(bytes) / state.iterations();
}
BENCHMARK(FullRepaint)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// CPU used over two idle seconds, as a percentage of that time.
void IdleCpu(benchmark::State& state, const char* program, const char* mode,
             const char* ready_text) {
  for (auto _ : state) {
    PtySession session(program,
                       mode[0] ? std::vector<std::string>{mode} : std::vector<std::string>{},
                       std::filesystem::temp_directory_path());
    if (!session.WaitForText(ready_text, kPatience)) {
      state.SkipWithError("program did not reach its waiting screen");
      return;
    }
    session.Pump(milliseconds(200));
    const auto before = session.CpuTime();
    session.Pump(milliseconds(2000));
    const auto used = session.CpuTime() - before;
    state.counters["cpu_percent"] = used.count() / 20'000.0;
  }
}
BENCHMARK_CAPTURE(IdleCpu, probe_timed_waits, KVL_PROBE_PATH, "idle", "idle")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(IdleCpu, kvledit_world_prompt, KVLEDIT_PATH, "", "Name of World")
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// CPU of the editor on its editing screen, where the cursor blinks about once a second.
void IdleEditingCpu(benchmark::State& state) {
  const kvl::test::TempDir folder;
  for (auto _ : state) {
    PtySession session(KVLEDIT_PATH, {}, folder.path());
    if (!EnterWorld(session, U"idle", kPatience)) throw std::runtime_error("no banner");
    if (!session.WaitForText("KVL Editor", kPatience)) throw std::runtime_error("no screen");
    session.Pump(milliseconds(200));
    const auto before = session.CpuTime();
    session.Pump(milliseconds(5000));
    const auto used = session.CpuTime() - before;
    state.counters["cpu_percent"] = used.count() / 50'000.0;
    session.Signal(SIGTERM);
    session.WaitForExit(kPatience);
  }
}
BENCHMARK(IdleEditingCpu)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The whole program in a terminal: from launch to the world-name prompt, from the name to the
// banner, and from the banner key to the first editing screen (a new world, so the last step
// includes creating and saving it).
void WholeStartUp(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
  double to_prompt = 0, to_banner = 0, to_screen = 0;
  for (auto _ : state) {
    const kvl::test::TempDir folder;
    const Clock::time_point start = Clock::now();
    {
      PtySession session(KVLEDIT_PATH, {}, folder.path());
      if (!session.WaitForText("-->", kPatience)) throw std::runtime_error("no prompt");
      const Clock::time_point prompt = Clock::now();
      session.Type(U"bench");
      session.Key(VTERM_KEY_ENTER);
      if (!session.WaitForText("Press any key", kPatience)) throw std::runtime_error("no banner");
      const Clock::time_point banner = Clock::now();
      session.Type(U" ");
      if (!session.WaitForText("KVL Editor", kPatience)) throw std::runtime_error("no screen");
      const Clock::time_point screen = Clock::now();
      to_prompt += ms(prompt - start);
      to_banner += ms(banner - prompt);
      to_screen += ms(screen - banner);
      session.Signal(SIGTERM);
      session.WaitForExit(kPatience);
    }
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["launch_to_prompt_ms"] = to_prompt / n;
  state.counters["name_to_banner_ms"] = to_banner / n;
  state.counters["banner_key_to_screen_ms"] = to_screen / n;
}
BENCHMARK(WholeStartUp)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

// A world whose first board is coloured all over: each cell's glyph and foreground differ from
// its neighbours', the background changes by row, the bottom row blinks.
void WriteColouredWorld(const std::filesystem::path& file) {
  kvl::test::WorldImage world;
  for (int row = 1; row <= kvl::kBoardRows; ++row) {
    for (int column = 1; column <= kvl::kBoardColumns; ++column) {
      const int foreground = (row * 7 + column * 3) % 16 + (row == 23 ? 16 : 0);
      world.Cell(1, row, column,
                 {static_cast<std::uint8_t>(176 + (row + column) % 4),
                  static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(row % 8), 0});
    }
  }
  world.Player(1, 12, 30);
  std::ofstream(file, std::ios::binary) << world.Bytes();
}

// The editor on its editing screen of a world, the coloured one or a new (empty) one, in the
// default or in extended mode.
struct EditingScreen {
  kvl::test::TempDir dir;
  std::unique_ptr<PtySession> session;
  std::size_t first_screen_bytes = 0;

  // Ends with the cursor on row 12, column 40, away from the player (who starts at column 30).
  explicit EditingScreen(bool coloured, bool extended = false) {
    if (coloured) WriteColouredWorld(dir.path() / "COLOURED.KVL");
    session = std::make_unique<PtySession>(
        KVLEDIT_PATH, extended ? std::vector<std::string>{"-e"} : std::vector<std::string>{},
        dir.path());
    if (!session->WaitForText("-->", kPatience)) throw std::runtime_error("no prompt");
    session->Type(coloured ? U"coloured" : U"empty");
    session->Key(VTERM_KEY_ENTER);
    if (!session->WaitForText("Press any key", kPatience)) throw std::runtime_error("no banner");
    session->Pump(milliseconds(50));
    const std::size_t before = session->BytesReceived();
    session->Type(U" ");
    if (!session->WaitForText(extended ? "Undo 0" : "Toggle Flashing", kPatience))
      throw std::runtime_error("no screen");
    session->Pump(milliseconds(20));  // the rest of the same update
    first_screen_bytes = session->BytesReceived() - before;
    for (int step = 0; step < 10; ++step) session->Key(VTERM_KEY_RIGHT);
    session->Pump(milliseconds(100));
  }
  ~EditingScreen() {
    session->Signal(SIGTERM);
    session->WaitForExit(kPatience);
  }
};

// One cursor move right or left on row 12 (columns 40 and 41), in turn: the bytes until the cursor
// glyph shows at its new cell and has left the old one (in extended mode the info line's new
// column and cell come in the same update); also the bytes of the first editing screen.
void ArrowBytes(benchmark::State& state, bool coloured, bool extended) {
  constexpr int kRow = 12;
  EditingScreen screen(coloured, extended);
  PtySession& session = *screen.session;
  kvl::bench::CountBackAndForthMoves(state, session, kRow, 40, kPatience);
  state.counters["first_screen_bytes"] = static_cast<double>(screen.first_screen_bytes);
}
BENCHMARK_CAPTURE(ArrowBytes, empty_board, false, false)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ArrowBytes, coloured_board, true, false)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ArrowBytes, extended_empty_board, false, true)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ArrowBytes, extended_coloured_board, true, true)
    ->Iterations(30)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The first editing screen of a new world, drawn over the banner: its bytes, the median of
// five starts (a blink can fall into one).
void NewWorldFirstScreen(benchmark::State& state, bool extended) {
  std::vector<std::size_t> bytes;
  for (auto _ : state) bytes.push_back(EditingScreen(false, extended).first_screen_bytes);
  std::sort(bytes.begin(), bytes.end());
  state.counters["median_bytes"] = static_cast<double>(bytes[bytes.size() / 2]);
  state.counters["max_bytes"] = static_cast<double>(bytes.back());
}
BENCHMARK_CAPTURE(NewWorldFirstScreen, default_mode, false)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(NewWorldFirstScreen, extended_mode, true)
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The idle editor's blinking on the coloured board: updates and bytes over four seconds, as
// bytes per blink (the cursor hidden and shown again: two updates).
void BlinkBytes(benchmark::State& state) {
  EditingScreen screen(true);
  PtySession& session = *screen.session;
  session.Pump(milliseconds(300));
  for (auto _ : state) {
    int updates = 0;
    std::size_t last = session.BytesReceived();
    const std::size_t start = last;
    for (int tick = 0; tick < 400; ++tick) {
      session.Pump(milliseconds(10));
      if (session.BytesReceived() != last) ++updates;
      last = session.BytesReceived();
    }
    state.counters["updates"] = updates;
    state.counters["bytes_per_blink"] =
        updates == 0 ? 0.0 : 2.0 * static_cast<double>(last - start) / updates;
  }
}
BENCHMARK(BlinkBytes)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// A burst: 1001 arrow keys typed at once (right and left in turn, in one write), then the
// bytes and the updates that come.
void ArrowBurst(benchmark::State& state, bool extended) {
  EditingScreen screen(true, extended);
  PtySession& session = *screen.session;
  session.Pump(milliseconds(100));
  for (auto _ : state) {
    std::string keys;
    for (int key = 0; key < 1000; ++key) keys += key % 2 == 0 ? "\x1b[C" : "\x1b[D";
    keys += "\x1b[C";  // the cursor ends one cell to the right
    const std::size_t before = session.BytesReceived();
    session.Send(keys);
    int updates = 0;
    std::size_t last = before;
    for (int tick = 0; tick < 30; ++tick) {
      session.Pump(milliseconds(10));
      if (session.BytesReceived() != last) ++updates;
      last = session.BytesReceived();
    }
    state.counters["bytes"] = static_cast<double>(last - before);
    state.counters["updates"] = updates;
  }
}
BENCHMARK_CAPTURE(ArrowBurst, default_mode, false)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ArrowBurst, extended_mode, true)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A key typed just after the blink hid the cursor (its glyph gone from its cell): the time
// from the key to the first byte that answers it, and whether the glyph came back at the
// key's cell. Each iteration waits for the next blink, moving right and left in turn.
void KeyDuringBlink(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr int kRow = 12;
  EditingScreen screen(true);
  PtySession& session = *screen.session;
  std::vector<double> waits;
  int at = 40;
  for (auto _ : state) {
    if (!session.WaitFor([&] { return session.CellAt(kRow, at).glyph != kCursorGlyph; }, kPatience))
      throw std::runtime_error("no blink");
    const int to = at == 40 ? 41 : 40;
    const std::size_t before = session.BytesReceived();
    const Clock::time_point sent = Clock::now();
    session.Send(to > at ? "\x1b[C" : "\x1b[D");
    if (!session.WaitFor([&] { return session.BytesReceived() != before; }, kPatience))
      throw std::runtime_error("no answer");
    waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    if (!session.WaitFor(
            [&] {
              return session.CellAt(kRow, to).glyph == kCursorGlyph &&
                     session.CellAt(kRow, at).glyph != kCursorGlyph;
            },
            kPatience))
      throw std::runtime_error("the cursor did not move");
    at = to;
  }
  std::sort(waits.begin(), waits.end());
  state.counters["median_first_byte_ms"] = waits[waits.size() / 2];
  state.counters["max_first_byte_ms"] = waits.back();
}
BENCHMARK(KeyDuringBlink)->Iterations(7)->UseRealTime()->Unit(benchmark::kMillisecond);

// Extended mode on a new world: a blank block (the board copied whole while blank) pasted over
// the board a flood fill has just filled, the bytes until the board's corners are blank again.
void BlankBlockPaste(benchmark::State& state) {
  kvl::test::TempDir dir;
  kvl::bench::WholeBoardPaste paste(dir.path(), kPatience);
  std::vector<std::size_t> bytes;
  for (auto _ : state) {
    paste.Fill();
    bytes.push_back(paste.Paste());
  }
  std::sort(bytes.begin(), bytes.end());
  state.counters["median_bytes"] = static_cast<double>(bytes[bytes.size() / 2]);
  state.counters["max_bytes"] = static_cast<double>(bytes.back());
}
BENCHMARK(BlankBlockPaste)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// A resize notice (SIGWINCH) on the editing screen, the window's size unchanged (one notice,
// or two close together) or changed (80 x 25 and 100 x 30 in turn): the bytes of the next
// 200 ms, the median of the iterations (so that a blink falling into one does not count).
enum class Notice { kSameSize, kTwoSameSize, kNewSize };
void ResizeBytes(benchmark::State& state, bool coloured, Notice notice) {
  EditingScreen screen(coloured);
  PtySession& session = *screen.session;
  session.Pump(milliseconds(100));
  std::vector<std::size_t> bytes;
  bool large = false;
  for (auto _ : state) {
    const std::size_t before = session.BytesReceived();
    if (notice == Notice::kNewSize) {
      large = !large;
      session.Resize(large ? 30 : 25, large ? 100 : 80);
    } else {
      session.Signal(SIGWINCH);
      if (notice == Notice::kTwoSameSize) session.Signal(SIGWINCH);
    }
    session.Pump(milliseconds(200));
    bytes.push_back(session.BytesReceived() - before);
  }
  std::sort(bytes.begin(), bytes.end());
  state.counters["median_bytes"] = static_cast<double>(bytes[bytes.size() / 2]);
}
BENCHMARK_CAPTURE(ResizeBytes, same_size_empty_board, false, Notice::kSameSize)
    ->Iterations(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResizeBytes, same_size_coloured_board, true, Notice::kSameSize)
    ->Iterations(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResizeBytes, two_same_size_coloured_board, true, Notice::kTwoSameSize)
    ->Iterations(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ResizeBytes, new_size_coloured_board, true, Notice::kNewSize)
    ->Iterations(9)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
