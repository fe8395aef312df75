// How long a world takes to become a picture: the PNG encoding alone, and the whole way from
// the file's bytes through the headless editor to PNG and to coloured text.
#include <benchmark/benchmark.h>

#include "render/ansi_text.hpp"
#include "render/editor_picture.hpp"
#include "render/png_picture.hpp"
#include "support/world_fixture.hpp"

namespace {

// A busy board: every cell a different glyph and colour pair, so nothing compresses trivially.
kvlrender::WorldBytes BusyWorld() {
  kvlrender::test::WorldFixture world;
  for (int row = 1; row <= kvl::kBoardRows; ++row)
    for (int column = 1; column <= kvl::kBoardColumns; ++column)
      world.Set(1, row, column, 32 + (row * 59 + column) % 224, (row + column) % 32, row % 8);
  world.Player(1, 12, 30);
  return world.World();
}

void BM_PngOfBoardGrid(benchmark::State& state) {
  const kvlrender::Grid grid = kvlrender::BoardPicture(BusyWorld(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(kvlrender::PngPicture(grid));
}
BENCHMARK(BM_PngOfBoardGrid)->Unit(benchmark::kMillisecond);

void BM_WorldToBoardPng(benchmark::State& state) {
  const kvlrender::WorldBytes world = BusyWorld();
  for (auto _ : state)
    benchmark::DoNotOptimize(kvlrender::PngPicture(kvlrender::BoardPicture(world, 1)));
}
BENCHMARK(BM_WorldToBoardPng)->Unit(benchmark::kMillisecond);

void BM_WorldToScreenPng(benchmark::State& state) {
  const kvlrender::WorldBytes world = BusyWorld();
  for (auto _ : state)
    benchmark::DoNotOptimize(kvlrender::PngPicture(kvlrender::ScreenPicture(world)));
}
BENCHMARK(BM_WorldToScreenPng)->Unit(benchmark::kMillisecond);

void BM_WorldToAnsi(benchmark::State& state) {
  const kvlrender::WorldBytes world = BusyWorld();
  for (auto _ : state)
    benchmark::DoNotOptimize(kvlrender::AnsiText(kvlrender::BoardPicture(world, 1)));
}
BENCHMARK(BM_WorldToAnsi)->Unit(benchmark::kMillisecond);

}  // namespace
