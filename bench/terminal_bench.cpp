// Bytes the terminal port writes for a one-cell change and for a full repaint, and the CPU
// it uses while waiting for keys, measured in a pseudo-terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include "support/pty_harness.hpp"

namespace {

using kvl::test::EnterWorld;
using kvl::test::PtySession;
using std::chrono::milliseconds;

constexpr milliseconds kPatience{10000};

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
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kvl-idle-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directory(folder);
  for (auto _ : state) {
    PtySession session(KVLEDIT_PATH, {}, folder);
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
  std::filesystem::remove_all(folder);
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
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kvl-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    const Clock::time_point start = Clock::now();
    {
      PtySession session(KVLEDIT_PATH, {}, folder);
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
    std::filesystem::remove_all(folder);
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["launch_to_prompt_ms"] = to_prompt / n;
  state.counters["name_to_banner_ms"] = to_banner / n;
  state.counters["banner_key_to_screen_ms"] = to_screen / n;
}
BENCHMARK(WholeStartUp)->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
