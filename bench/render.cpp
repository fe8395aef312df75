// How long a world takes to become a picture: the PNG encoding alone, and the whole way from
// the file's bytes through the headless editor to PNG and to coloured text.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "render/ansi_text.hpp"
#include "render/editor_picture.hpp"
#include "render/png_picture.hpp"
#include "support/world_image.hpp"

namespace {

// A busy board: every cell a different glyph and colour pair, so nothing compresses trivially.
kvlrender::WorldBytes BusyWorld() {
  kvl::test::WorldImage world;
  auto byte = [](int value) { return static_cast<std::uint8_t>(value); };
  for (int row = 1; row <= kvl::kBoardRows; ++row)
    for (int column = 1; column <= kvl::kBoardColumns; ++column)
      world.Cell(1, row, column,
                 {byte(32 + (row * 59 + column) % 224), byte((row + column) % 32), byte(row % 8)});
  world.Player(1, 12, 30);
  const std::string bytes = world;
  return {bytes, bytes.size()};
}

void BM_PngOfBoardGrid(benchmark::State& state) {
  const kvlrender::Grid grid = kvlrender::BoardPicture(BusyWorld(), 1);
  for (auto _ : state) benchmark::DoNotOptimize(kvlrender::PngPicture(grid));
}
BENCHMARK(BM_PngOfBoardGrid)->Unit(benchmark::kMillisecond);

kvlrender::Grid Board1(const kvlrender::WorldBytes& world) {
  return kvlrender::BoardPicture(world, 1);
}

kvlrender::Grid Screen(const kvlrender::WorldBytes& world) {
  return kvlrender::ScreenPicture(world);
}

// The whole way from the file's bytes: the headless editor's picture, then its encoding.
template <typename Picture, typename Encoding>
void BM_WorldTo(benchmark::State& state, Picture picture, Encoding encoding) {
  const kvlrender::WorldBytes world = BusyWorld();
  for (auto _ : state) benchmark::DoNotOptimize(encoding(picture(world)));
}
BENCHMARK_CAPTURE(BM_WorldTo, BoardPng, Board1, kvlrender::PngPicture)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldTo, ScreenPng, Screen, kvlrender::PngPicture)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WorldTo, Ansi, Board1, kvlrender::AnsiText)->Unit(benchmark::kMillisecond);

}  // namespace
