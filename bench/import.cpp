// Reading art of a mebibyte: colour-heavy UTF-8 ANSI art (a truecolour and a 256-colour
// sequence before every half block), code page 437 ANSI, plain text and a binary screen, each
// through the whole import of a file: the child process that parses it, and the cells back.
#include "import/import.hpp"

#include <benchmark/benchmark.h>

#include <string>

#include "support/temp_dir.hpp"

namespace {

constexpr std::size_t kMebibyte = 1u << 20;

std::string ColourfulUtf8Ansi() {
  std::string art;
  for (int n = 0; art.size() < kMebibyte; ++n) {
    art += "\x1b[38;2;" + std::to_string(n % 256) + ";40;200m\xE2\x96\x80\x1b[48;5;" +
           std::to_string(n % 256) + "m\xE2\x96\x84";
    if (n % 120 == 119) art += "\n";
  }
  return art;
}

std::string Cp437Ansi() {
  std::string art;
  for (int n = 0; art.size() < kMebibyte; ++n) {
    art += "\x1b[" + std::to_string(30 + n % 8) + ";" + std::to_string(40 + n / 8 % 8) + "m";
    art += static_cast<char>(0xB0 + n % 4);
    if (n % 80 == 79) art += "\r\n";
  }
  return art;
}

std::string PlainText() {
  std::string text;
  while (text.size() < kMebibyte) text += "The quick brown fox jumps over the lazy dog.\n";
  return text;
}

std::string BinaryScreen() {
  std::string screen;
  for (int n = 0; screen.size() < kMebibyte; ++n) {
    screen += static_cast<char>(32 + n % 224);
    screen += static_cast<char>(n % 128);
  }
  return screen;
}

void ReadFile(benchmark::State& state, const char* name, const std::string& bytes) {
  const kvl::test::TempDir dir;
  dir.Write(name, bytes);
  for (auto _ : state)
    benchmark::DoNotOptimize(kvl::ReadArtFile(dir.path() / name, kvl::ImportOptions{}));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void BM_ImportUtf8AnsiMebibyte(benchmark::State& state) {
  ReadFile(state, "big.ans", ColourfulUtf8Ansi());
}
void BM_ImportCp437AnsiMebibyte(benchmark::State& state) {
  ReadFile(state, "big.ans", Cp437Ansi());
}
void BM_ImportTextMebibyte(benchmark::State& state) {
  ReadFile(state, "big.txt", PlainText());
}
void BM_ImportBinMebibyte(benchmark::State& state) {
  ReadFile(state, "big.bin", BinaryScreen());
}
BENCHMARK(BM_ImportUtf8AnsiMebibyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportCp437AnsiMebibyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportTextMebibyte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportBinMebibyte)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
