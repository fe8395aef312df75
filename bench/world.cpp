// Time to load and save a world through the editor and its console, and a plain mode that
// repeats one of them so a tracer can count the system calls it makes:
//   kvl_bench_world --repeat open|load|save|extended-save|none COUNT
// (open: the world file closed and opened again; extended-save: S as extended mode saves).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "console/silent_port.hpp"
#include "format/world_format.hpp"
#include "session/session.hpp"
#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

namespace {

// A full world with a player and some colour in every record, in a folder of its own.
struct OpenWorld {
  explicit OpenWorld(bool extended = false)
      : session(port, kvl::SessionOptions().In(folder.path()).Extended(extended)) {
    auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
    folder.Write("BENCH.KVL", kvl::test::WorldImage()
                                  .Header("BENCH")
                                  .EachCell([&](int i) {
                                    return kvl::WorldCell{byte(i), byte(i % 32), byte(i % 16), 0};
                                  })
                                  .Player(1, 12, 30));
    editor.WorldName = "BENCH";
    editor.OpenWorldFile();
  }

  kvl::test::TempDir folder;  // before the console that works in it
  kvl::SilentPort port;       // the world operations measured here never wait for a key
  kvl::Session session;
  kvl::Console& console = session.console();
  kvl::Editor& editor = session.editor();
};

void BM_LoadWorld(benchmark::State& state) {
  OpenWorld w;
  for (auto _ : state) w.editor.LoadWorld();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kvl::kWorldFileLength));
}
BENCHMARK(BM_LoadWorld);

// Includes the flush to disk and the rename of the atomic commit.
void BM_SaveWorld(benchmark::State& state) {
  OpenWorld w;
  w.editor.LoadWorld();
  for (auto _ : state) w.editor.SaveWorld();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kvl::kWorldFileLength));
}
BENCHMARK(BM_SaveWorld)->Unit(benchmark::kMicrosecond);

void BM_WorldFileImage(benchmark::State& state) {
  OpenWorld w;
  w.editor.LoadWorld();
  for (auto _ : state) benchmark::DoNotOptimize(w.editor.WorldFileImage());
}
BENCHMARK(BM_WorldFileImage);

int Repeat(const char* what, int count) {
  OpenWorld w(std::strcmp(what, "extended-save") == 0);
  w.editor.LoadWorld();
  for (int i = 0; i < count; ++i) {
    if (std::strcmp(what, "open") == 0) {
      w.console.CloseFile(kvl::kWorldFileNumber);
      w.editor.OpenWorldFile();
    }
    if (std::strcmp(what, "load") == 0) w.editor.LoadWorld();
    if (std::strcmp(what, "save") == 0) w.editor.SaveWorld();
    if (std::strcmp(what, "extended-save") == 0) w.session.extended()->SaveKey();
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--repeat") == 0)
    return Repeat(argv[2], std::atoi(argv[3]));
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
