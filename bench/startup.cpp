// Start-up times of the editor's own work on the scripted console: from launch to the banner
// waiting for its key, and from that key to the first editing screen waiting for a command.
// Real files in a temporary folder; a new world includes its creation and its durable save.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "console/console.hpp"
#include "editor/editor.hpp"
#include "format/world_format.hpp"
#include "session/session.hpp"
#include "shell/headless_start.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the moment the banner key is handed to the editor.
class TimedPort : public kvl::test::ScriptedPort {
 public:
  std::string NextKey(double timeout_seconds) override {
    std::string key = ScriptedPort::NextKey(timeout_seconds);
    if (key == kBannerKey) banner_key = Clock::now();
    return key;
  }
  static constexpr char kBannerKey[] = "!";
  Clock::time_point banner_key;
};

struct Times {
  double to_banner;
  double to_editing_screen;
};

// One whole start-up in a fresh folder; the run ends when the editor asks for a command.
Times StartUp(bool existing_world) {
  kvl::test::TempDir dir;
  if (existing_world) {
    auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    dir.Write("BENCH.KVL",
              kvl::test::WorldImage()
                  .Header("BENCH")
                  .EachCell([&](int i) {
                    return kvl::WorldCell{byte(32 + i % 200), byte(i % 32), byte(i % 16), 0};
                  })
                  .Player(1, 12, 30));
  }
  TimedPort port;
  port.Keys(kvl::HeadlessStartKeys("bench", TimedPort::kBannerKey));
  kvl::Session session(port, kvl::SessionOptions().In(dir.path()));

  const Clock::time_point launch = Clock::now();
  try {
    session.editor().Run();
  } catch (const kvl::test::ScriptEnded&) {
  }
  const Clock::time_point ready = Clock::now();
  const auto seconds = [](Clock::duration d) { return std::chrono::duration<double>(d).count(); };
  return {seconds(port.banner_key - launch), seconds(ready - port.banner_key)};
}

void Measure(benchmark::State& state, bool existing_world, bool banner_part) {
  for (auto _ : state) {
    const Times t = StartUp(existing_world);
    state.SetIterationTime(banner_part ? t.to_banner : t.to_editing_screen);
  }
}

void BM_LaunchToBanner(benchmark::State& state) {
  Measure(state, state.range(0) == 1, true);
}
void BM_BannerKeyToEditingScreen(benchmark::State& state) {
  Measure(state, state.range(0) == 1, false);
}

// Argument 0: a new world; 1: an existing world.
BENCHMARK(BM_LaunchToBanner)
    ->ArgName("existing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BannerKeyToEditingScreen)
    ->ArgName("existing")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
