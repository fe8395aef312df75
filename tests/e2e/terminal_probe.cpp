// A test program for the terminal port: draws known pages and echoes keys, so end-to-end
// tests and measurements can check glyphs, colours, keys and the terminal's life.
//   terminal_probe glyphs  every code and every colour pair, blinking and not; any key ends
//   terminal_probe keys    row 2 shows each key's codes as "<count>: <code> <code>"; q ends
//   terminal_probe idle    waits in short timed waits, as the editor's blink loop does; q ends
//   terminal_probe bench   c changes one cell, f changes every cell; q ends
// A second argument, --utf8 or --cp437, forces the terminal's character set as kvledit's do.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/errors.hpp"
#include "terminal/terminal.hpp"

namespace {

using kvl::Page;

// The probe hands over its whole page each time; the port draws only what differs.
const kvl::PageChanges kWhole = kvl::PageChanges().set();

void Write(Page& page, int row, int column, std::string_view text) {
  for (char ch : text) page.At(row, column++).code = static_cast<unsigned char>(ch);
}

// Rows 1-4: codes 0-255, 64 to a row. Rows 6-13: background 0-7; columns 1-16 foreground
// 0-15, columns 17-32 the same blinking.
Page GlyphPage() {
  Page page;
  for (int code = 0; code < 256; ++code) page.At(1 + code / 64, 1 + code % 64).code = code;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int blink = 0; blink < 2; ++blink) {
        kvl::Cell& cell = page.At(6 + bg, 1 + fg + 16 * blink);
        cell = {'X', static_cast<std::uint8_t>(fg), blink == 1, static_cast<std::uint8_t>(bg)};
      }
    }
  }
  return page;
}

int Glyphs(kvl::Terminal& terminal) {
  Page page = GlyphPage();
  terminal.Present(page, kWhole);
  while (terminal.NextKey(-1).empty()) {
  }
  terminal.Finish(page);
  return 0;
}

int Keys(kvl::Terminal& terminal) {
  Page page;
  Write(page, 1, 1, "keys");
  int count = 0;
  for (;;) {
    terminal.Present(page, kWhole);
    std::string key = terminal.NextKey(-1);
    if (key.empty()) continue;
    std::string line = std::to_string(++count) + ":";
    for (char ch : key) line += " " + std::to_string(static_cast<unsigned char>(ch));
    for (int column = 1; column <= kvl::kScreenColumns; ++column) page.At(2, column).code = ' ';
    Write(page, 2, 1, line);
    if (key == "q") break;
  }
  terminal.Finish(page);
  return 0;
}

int Idle(kvl::Terminal& terminal) {
  Page page;
  Write(page, 1, 1, "idle");
  do {
    terminal.Present(page, kWhole);
  } while (terminal.NextKey(0.1) != "q");
  terminal.Finish(page);
  return 0;
}

int Bench(kvl::Terminal& terminal) {
  Page page;
  Write(page, 1, 1, "bench");
  std::uint8_t shade = 0;
  for (;;) {
    terminal.Present(page, kWhole);
    std::string key = terminal.NextKey(-1);
    if (key == "q") break;
    if (key == "c") {
      kvl::Cell& cell = page.At(12, 40);
      cell.code = cell.code == 'A' ? 'B' : 'A';
    } else if (key == "f") {
      ++shade;
      for (kvl::Cell& cell : page.cells) {
        cell = {static_cast<std::uint8_t>(176 + shade % 3), static_cast<std::uint8_t>(shade % 16),
                false, static_cast<std::uint8_t>((shade + 1) % 8)};
      }
    }
  }
  terminal.Finish(page);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::string characters = argc > 2 ? argv[2] : "";
  kvl::Terminal terminal(false, characters == "--utf8"    ? kvl::CharacterSetChoice::kUtf8
                                : characters == "--cp437" ? kvl::CharacterSetChoice::kCp437
                                                          : kvl::CharacterSetChoice::kLocale);
  try {
    if (mode == "glyphs") return Glyphs(terminal);
    if (mode == "keys") return Keys(terminal);
    if (mode == "idle") return Idle(terminal);
    if (mode == "bench") return Bench(terminal);
  } catch (const kvl::Interrupted& interrupted) {
    terminal.Restore();
    return 128 + interrupted.signal;
  }
  return 2;
}
