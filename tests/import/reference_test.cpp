// Art made by other tools (Debian's chafa and caca-utils), read by the importer and by a plain
// terminal (libvterm) from the same bytes: the same cells in the same places, each glyph the
// terminal shows as its code page 437 code (or counted as approximated), the 16 colours as
// the terminal shows them. Skipped where the tools are not installed.
#include <gtest/gtest.h>
#include <vterm.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/cp437.hpp"
#include "console/coloured_text.hpp"
#include "import/import.hpp"
#include "support/temp_dir.hpp"

namespace kvl {
namespace {

std::string Output(const std::string& command) {
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  char buffer[4096];
  for (std::size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0;)
    out.append(buffer, n);
  return out;
}

bool Installed(const char* tool) {
  return Output(std::string("command -v ") + tool + " 2>/dev/null").size() > 0;
}

// A gradient picture as a PNG, written without a library: rows of red, green and blue.
void WritePicture(const test::TempDir& dir) {
  dir.Write("make.py",
            "import zlib, struct\n"
            "w, h = 96, 64\n"
            "rows = b''.join(b'\\0' + bytes(v for x in range(w) for v in "
            "(x * 255 // w, y * 255 // h, (x * 7 + y * 3) % 256)) for y in range(h))\n"
            "def chunk(t, d): return struct.pack('>I', len(d)) + t + d + "
            "struct.pack('>I', zlib.crc32(t + d))\n"
            "open('picture.png', 'wb').write(b'\\x89PNG\\r\\n\\x1a\\n' + chunk(b'IHDR', "
            "struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) + chunk(b'IDAT', "
            "zlib.compress(rows)) + chunk(b'IEND', b''))\n");
  Output("cd '" + dir.path().string() + "' && python3 make.py");
}

struct Shown {
  char32_t ch;
  int foreground;  // PC colours; -1 where not one of the 16
  int background;
  bool blink;
};

// The bytes on a terminal 80 columns wide whose line feeds also return (as a tty's do).
std::vector<std::vector<Shown>> OnATerminal(const std::string& bytes, int rows) {
  std::unique_ptr<VTerm, void (*)(VTerm*)> vt(vterm_new(rows, 80), vterm_free);
  vterm_set_utf8(vt.get(), 1);
  VTermScreen* screen = vterm_obtain_screen(vt.get());
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt.get(), "\x1b[20h", 5);
  vterm_input_write(vt.get(), bytes.data(), bytes.size());
  const auto pc = [](const VTermColor& colour, bool foreground) {
    if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
      return foreground ? 7 : 0;
    return VTERM_COLOR_IS_INDEXED(&colour) && colour.indexed.idx < 16
               ? AnsiColour(colour.indexed.idx)
               : -1;
  };
  std::vector<std::vector<Shown>> shown(static_cast<std::size_t>(rows));
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < 80; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen, {row, column}, &cell);
      int foreground = pc(cell.fg, true);
      int background = pc(cell.bg, false);
      if (cell.attrs.bold && foreground >= 0 && foreground < 8) foreground += 8;
      if (cell.attrs.reverse) std::swap(foreground, background);
      shown[static_cast<std::size_t>(row)].push_back(
          {cell.chars[0] == 0 ? U' ' : static_cast<char32_t>(cell.chars[0]), foreground, background,
           cell.attrs.blink != 0});
    }
  return shown;
}

// Cell for cell, the importer's art against the terminal's screen; the share that agrees.
double Agreement(const Art& art, const std::vector<std::vector<Shown>>& screen, int rows,
                 int columns) {
  int agree = 0;
  int unmapped = 0;
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < columns; ++column) {
      const Shown& want = screen[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
      // The art ends at the last row drawn on; the terminal shows blanks below it.
      const Clipboard::Cell blank{32, 7, 0};
      const Clipboard::Cell& got =
          row < art.block.rows && column < art.block.columns
              ? art.block.cells[static_cast<std::size_t>(row * art.block.columns + column)]
              : blank;
      const auto code = UnicodeToCp437(want.ch);
      if (!code) ++unmapped;
      const bool glyph = code ? got.code == *code : true;
      const bool colours = (want.foreground < 0 || want.foreground == (got.foreground & 15)) &&
                           (want.background < 0 || want.background == got.background) &&
                           want.blink == (got.foreground >= 16);
      agree += glyph && colours ? 1 : 0;
    }
  EXPECT_EQ(CountApproximations(art, 0, 0, rows, columns).unmapped_characters, unmapped);
  EXPECT_GT(art.block.rows, 10);
  return static_cast<double>(agree) / (rows * columns);
}

TEST(ReferenceArt, ChafaOutputReadsAsATerminalShowsIt) {
  if (!Installed("chafa")) GTEST_SKIP() << "chafa is not installed";
  test::TempDir dir;
  WritePicture(dir);
  const char* forms[] = {
      "--colors 16 --symbols block",           "--colors 16 --symbols all",
      "--colors 16 --fg-only --symbols ascii", "--colors 256 --symbols block",
      "--colors full --symbols half",
  };
  for (const char* form : forms) {
    const std::string bytes =
        Output("chafa --format symbols --animate off --polite on " + std::string(form) +
               " --size 59x23 '" + (dir.path() / "picture.png").string() + "'");
    ASSERT_FALSE(bytes.empty()) << form;
    const Art art = ReadArt(bytes, "picture.ans", {});
    const auto screen = OnATerminal(bytes, 25);
    const double agreement = Agreement(art, screen, 23, 59);
    RecordProperty(form, std::to_string(agreement));
    EXPECT_EQ(agreement, 1.0) << form;
  }
}

TEST(ReferenceArt, Img2txtOutputReadsAsATerminalShowsIt) {
  if (!Installed("img2txt")) GTEST_SKIP() << "caca-utils is not installed";
  test::TempDir dir;
  WritePicture(dir);
  const std::string picture = "'" + (dir.path() / "picture.png").string() + "'";
  const std::string utf8 = Output("img2txt -f utf8 -W 59 -H 23 " + picture);
  ASSERT_FALSE(utf8.empty());
  const Art art = ReadArt(utf8, "picture.txt", {});
  EXPECT_EQ(Agreement(art, OnATerminal(utf8, 25), 23, 59), 1.0);

  // Its code page 437 form means a bright background by SGR 5, without SAUCE: with --ice it
  // is the same picture as the UTF-8 form (which writes both 5 and the bright background).
  const std::string cp437 = Output("img2txt -f ansi -W 59 -H 23 " + picture);
  ImportOptions ice;
  ice.blink = ImportOptions::Blink::kIce;
  const Art iced = ReadArt(cp437, "picture.ans", ice);
  ASSERT_EQ(iced.block.rows, art.block.rows);
  ASSERT_GE(art.block.rows, 23);
  int differ = 0;
  for (int row = 0; row < 23; ++row)
    for (int column = 0; column < 59; ++column) {
      const auto& a = art.block.cells[static_cast<std::size_t>(row * art.block.columns + column)];
      const auto& b = iced.block.cells[static_cast<std::size_t>(row * iced.block.columns + column)];
      differ +=
          a.code != b.code || (a.foreground & 15) != b.foreground || a.background != b.background
              ? 1
              : 0;
    }
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace kvl
