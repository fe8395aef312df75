// Conversions both ways: every form kvlrender writes (.ans, .ansi, .bin, .xp, .txt, .kvl) reads
// back, through the importer and through kvlrender itself, to the board's cells; ansilove's
// pictures of the .ans and .bin it writes, and of the artists' files ansilove ships, equal
// kvlrender's PNG.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "base/ascii.hpp"
#include "base/cp437.hpp"
#include "import/import.hpp"
#include "render/art_source.hpp"
#include "render/art_writers.hpp"
#include "render/command_line.hpp"
#include "render/editor_picture.hpp"
#include "render/new_world.hpp"
#include "render/png_decode.hpp"
#include "render/png_picture.hpp"
#include "render/render_error.hpp"
#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

namespace kvlrender {
namespace {

namespace fs = std::filesystem;

bool EndsWithAns(const fs::path& file) {
  return kvl::EndsWithIgnoringCase(file.filename().string(), ".ans");
}

// Every code 0-255 about five times over, in many colour pairs (blinking ones too), with the
// player on it.
std::string AllGlyphsWorld() {
  kvl::test::WorldImage world;
  for (int row = 1; row <= kvl::kBoardRows; ++row)
    for (int column = 1; column <= kvl::kBoardColumns; ++column) {
      const int i = (row - 1) * kvl::kBoardColumns + column - 1;
      world.Cell(1, row, column,
                 {static_cast<std::uint8_t>(i % 256), static_cast<std::uint8_t>((i / 7 + i) % 32),
                  static_cast<std::uint8_t>((i / 256 + i % 8) & 7), 0});
    }
  world.Player(1, 12, 30);
  return world;
}

class Conversion : public ::testing::Test {
 protected:
  void SetUp() override { dir.Write("GLYPHS.KVL", AllGlyphsWorld()); }

  std::string Path(const std::string& name) const { return (dir.path() / name).string(); }

  int Run(const std::vector<std::string>& args) {
    out.str("");
    err.str("");
    return RunRender(args, out, err);
  }

  Grid Board() const {
    const std::string bytes = dir.Read("GLYPHS.KVL");
    return BoardPicture({bytes, bytes.size()}, 1);
  }

  kvl::test::TempDir dir;
  std::ostringstream out, err;
};

// The cells of a block as a picture shows them.
Grid GridOf(const kvl::Clipboard& block) {
  Grid grid{block.rows, block.columns, {}};
  for (const kvl::Clipboard::Cell& c : block.cells)
    grid.cells.push_back({c.code, static_cast<std::uint8_t>(c.foreground & 15), c.foreground > 15,
                          static_cast<std::uint8_t>(c.background & 7)});
  return grid;
}

// Where two grids differ, as "row,column" of the first few; empty when they agree.
std::string Differences(const Grid& want, const Grid& got, bool glyphs_only = false) {
  std::string where;
  int shown = 0;
  if (want.rows != got.rows || want.columns != got.columns)
    return "size " + std::to_string(got.columns) + "x" + std::to_string(got.rows);
  for (int row = 1; row <= want.rows; ++row)
    for (int column = 1; column <= want.columns; ++column) {
      const kvl::Cell& a = want.At(row, column);
      const kvl::Cell& b = got.At(row, column);
      if (glyphs_only ? a.code != b.code : !(a == b))
        if (shown++ < 5)
          where += std::to_string(row) + "," + std::to_string(column) + " (" +
                   std::to_string(a.code) + "/" + std::to_string(a.foreground) + "/" +
                   std::to_string(a.background) + (a.blink ? "b" : "") + " read as " +
                   std::to_string(b.code) + "/" + std::to_string(b.foreground) + "/" +
                   std::to_string(b.background) + (b.blink ? "b" : "") + ") ";
    }
  return where;
}

// The board as an .ans file holds it: the codes it cannot hold as their look-alikes.
Grid AsAns(Grid grid) {
  for (kvl::Cell& cell : grid.cells) cell.code = AnsCode(cell.code);
  return grid;
}

TEST_F(Conversion, EveryFormReadsBackThroughTheImporterAndKvlrender) {
  const Grid board = Board();
  struct Case {
    const char* out;
    bool ans;
    bool glyphs_only;
    bool zero_as_space = false;
    bool no_blink = false;
  };
  for (const Case c : {Case{"g.ans", true, false}, Case{"g.ansi", false, false, true},
                       Case{"g.bin", false, false}, Case{"g.xp", false, false, false, true},
                       Case{"g.txt", false, true, true}, Case{"G2.KVL", false, false}}) {
    SCOPED_TRACE(c.out);
    ASSERT_EQ(Run({Path("GLYPHS.KVL"), "-o", Path(c.out)}), kExitOk) << err.str();
    Grid want = c.ans ? AsAns(board) : board;
    for (kvl::Cell& cell : want.cells) {
      if (c.zero_as_space && cell.code == 0) cell.code = 32;
      if (c.no_blink) cell.blink = false;
    }
    // The importer's block of the file, cut to the board.
    const kvl::Imported imported = kvl::ImportFile(Path(c.out), std::nullopt);
    EXPECT_EQ(Differences(want, GridOf(imported.clipboard), c.glyphs_only), "");
    // kvlrender reading its own output, writing it again in binary text.
    ASSERT_EQ(Run({Path(c.out), "-o", Path(std::string(c.out) + ".back.bin")}), kExitOk)
        << err.str();
    const kvl::Imported again =
        kvl::ImportFile(Path(std::string(c.out) + ".back.bin"), std::nullopt);
    EXPECT_EQ(Differences(GridOf(imported.clipboard), GridOf(again.clipboard)), "");
  }
}

TEST_F(Conversion, CountsTheCodesAnAnsFileCannotHold) {
  ASSERT_EQ(Run({Path("GLYPHS.KVL"), "-o", Path("g.ans")}), kExitOk);
  // Each of the seven codes stands 5 or 6 times on the board; the player covers none of them.
  for (const char* note : {"code 0 written as 32", "code 8 written as 219", "code 9 written as 111",
                           "code 10 written as 219", "code 13 written as 14",
                           "code 26 written as 16", "code 27 written as 17"})
    EXPECT_NE(err.str().find(note), std::string::npos) << note << "\n" << err.str();
  const std::string line = err.str();
  EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << "one line";
  // What the importer could not hold is named on the same line, by kind.
  kvl::ArtCounts counts;
  counts.unmapped_as_question_mark = 1;
  counts.rounded_colours = 3;
  counts.dropped_underline = 2;
  EXPECT_EQ(CountsOfArt(counts).Text(),
            "1 cell: a character without a code page 437 form, as ?; 3 cells: colour rounded "
            "to a PC one; 2 cells: underline dropped");
}

// The image inflated with zlib and read as the layout says: version, layers, then each layer's
// size and its cells column by column.
TEST_F(Conversion, XpIsOneGzipLayerOfTheBoardsCellsInVgaColours) {
  ASSERT_EQ(Run({Path("GLYPHS.KVL"), "-o", Path("g.xp")}), kExitOk);
  gzFile gz = gzopen(Path("g.xp").c_str(), "rb");
  ASSERT_NE(gz, nullptr);
  std::string raw(1 << 16, '\0');
  const int n = gzread(gz, raw.data(), static_cast<unsigned>(raw.size()));
  gzclose(gz);
  ASSERT_GT(n, 0);
  raw.resize(static_cast<std::size_t>(n));
  const auto int_at = [&](std::size_t at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint8_t>(raw[at]) | static_cast<std::uint8_t>(raw[at + 1]) << 8 |
        static_cast<std::uint8_t>(raw[at + 2]) << 16 |
        static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[at + 3])) << 24);
  };
  EXPECT_EQ(int_at(0), -1);
  EXPECT_EQ(int_at(4), 1);
  ASSERT_EQ(int_at(8), 59);
  ASSERT_EQ(int_at(12), 23);
  ASSERT_EQ(raw.size(), 16u + 59 * 23 * 10);
  const Grid board = Board();
  constexpr std::uint32_t kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                      0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                      0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  const auto rgb = [&](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(raw[at]) << 16 |
                                      static_cast<std::uint8_t>(raw[at + 1]) << 8 |
                                      static_cast<std::uint8_t>(raw[at + 2]));
  };
  int wrong = 0;
  for (int column = 1; column <= 59; ++column)
    for (int row = 1; row <= 23; ++row) {
      const std::size_t at = 16 + static_cast<std::size_t>((column - 1) * 23 + row - 1) * 10;
      const kvl::Cell& cell = board.At(row, column);
      wrong += int_at(at) != cell.code || rgb(at + 4) != kVga[cell.foreground] ||
               rgb(at + 7) != kVga[cell.background];
    }
  EXPECT_EQ(wrong, 0);
  EXPECT_NE(err.str().find("blink dropped"), std::string::npos) << err.str();
}

TEST_F(Conversion, KvlIsTheEditorsNewWorldWithTheArtOnItsBoard) {
  kvl::Clipboard block{
      2, 3, {{1, 20, 4}, {2, 3, 12}, {219, 15, 0}, {65, 1, 2}, {66, 2, 3}, {67, 3, 4}}};
  // Nothing laid over it: byte for byte the world the editor creates for the name.
  EXPECT_EQ(WorldHolding({}, 1, "ART"), CreatedWorld("ART"));
  // An output named as no world is (a dot, too long) holds the world created for a plain name.
  for (const char* name : {"chafa.ans", "toolongname"})
    EXPECT_EQ(WorldHolding({}, 1, name), CreatedWorld("WORLD")) << name;
  for (int board : {1, 2}) {
    const kvl::WorldContent world = kvl::DecodeWorld(WorldHolding(block, board, "ART"));
    const kvl::WorldContent created = kvl::DecodeWorld(CreatedWorld("ART"));
    EXPECT_EQ(world.header, created.header);
    EXPECT_EQ(world.At(kvl::CellIndex(board, 1, 2)), (kvl::WorldCell{2, 3, 12, 0}));
    EXPECT_EQ(world.At(kvl::CellIndex(board, 2, 3)), (kvl::WorldCell{67, 3, 4, 0}));
    EXPECT_EQ(world.At(kvl::CellIndex(board, 3, 1)), created.At(kvl::CellIndex(board, 3, 1)));
    for (int i = 1; i <= kvl::kWorldCells; ++i)
      ASSERT_EQ(world.At(i).kind, created.At(i).kind) << "kinds as created: the player kept";
  }
  // Written whole, and never over a file unless forced.
  dir.Write("art.txt", "Hi\n");
  ASSERT_EQ(Run({Path("art.txt"), "-o", Path("ART.KVL"), "--board", "2"}), kExitOk) << err.str();
  const kvl::WorldContent made = kvl::DecodeWorld(dir.Read("ART.KVL"));
  EXPECT_EQ(made.At(kvl::CellIndex(2, 1, 1)).code, 'H');
  EXPECT_EQ(Run({Path("art.txt"), "-o", Path("ART.KVL")}), kExitOutput);
  EXPECT_NE(err.str().find("exists already; --force replaces it"), std::string::npos) << err.str();
  EXPECT_EQ(Run({Path("art.txt"), "-o", Path("ART.KVL"), "--force"}), kExitOk) << err.str();
  EXPECT_EQ(kvl::DecodeWorld(dir.Read("ART.KVL")).At(1).code, 'H');
  // Art that is all blank leaves the board as created.
  dir.Write("blank.txt", "   \n \n");
  ASSERT_EQ(Run({Path("blank.txt"), "-o", Path("BLANK.KVL")}), kExitOk) << err.str();
  EXPECT_EQ(dir.Read("BLANK.KVL"), CreatedWorld("BLANK"));
  EXPECT_EQ(dir.Listing(), "ART.KVL BLANK.KVL GLYPHS.KVL art.txt blank.txt")
      << "no temporary file left";
}

// Binary text 80 cells wide and rows high: grey spaces on black, but the codes given.
std::string BinaryText(int rows, const std::vector<std::pair<int, char>>& codes) {
  std::string bytes;
  for (int i = 0; i < rows * 80; ++i) bytes += " \x07";
  for (const auto& [at, code] : codes) bytes[static_cast<std::size_t>(2 * at)] = code;
  return bytes;
}

// ANSI art is read on an 80-column canvas, binary text is 80 cells wide: the blank canvas past
// narrower art is not art left out of the board, what shows past 59 x 23 is, each cell once.
TEST_F(Conversion, OnlyCellsThatShowArePastTheBoard) {
  struct Case {
    const char* name;
    std::string art;
    const char* note;  // in the line on standard error; nullptr: no cell left out
  };
  for (const Case& c :
       {Case{"art.ans", "\x1b[1;31mHi\x1b[0m\r\n", nullptr},
        Case{"art.ans", "Hi\x1b[70GX\x1b[75G\x1b[41m \x1b[0m", "2 cells: past the board's"},
        Case{"art.bin", BinaryText(30, {{0, 'H'}, {29 * 80 + 3, 'Y'}}),
             "1 cell: past the board's"}}) {
    SCOPED_TRACE(c.art);
    dir.Write(c.name, c.art);
    std::filesystem::remove(Path("ART.KVL"));
    ASSERT_EQ(Run({Path(c.name), "-o", Path("ART.KVL")}), kExitOk) << err.str();
    if (c.note)
      EXPECT_NE(err.str().find(c.note), std::string::npos) << err.str();
    else
      EXPECT_EQ(err.str().find("left out"), std::string::npos) << err.str();
  }
}

// ansilove draws with the same font and palette: its picture of what kvlrender wrote (the width
// from SAUCE, -S) is
// kvlrender's own PNG of the board, pixel for pixel.
TEST_F(Conversion, AnsiloveDrawsTheAnsAndBinAsKvlrenderDrawsTheBoard) {
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ansilove";
  const Grid board = Board();
  for (const char* name : {"g.ans", "g.bin"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(Run({Path("GLYPHS.KVL"), "-o", Path(name)}), kExitOk);
    // A .bin's width is the SAUCE record's only with -S; a .ans is drawn as any.
    const bool bin = std::string(name) == "g.bin";
    const std::string command = std::string("ansilove -q ") + (bin ? "-S " : "") + "-b 9 '" +
                                Path(name) + "' -o '" + Path(name) + ".png' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const test::Pixels theirs = test::DecodePng(dir.Read(std::string(name) + ".png"));
    const test::Pixels ours =
        test::DecodePng(PngPicture(std::string(name) == "g.ans" ? AsAns(board) : board));
    ASSERT_GE(theirs.width, ours.width);
    ASSERT_GE(theirs.height, ours.height);
    // ansilove shows the blink bit of binary text as a bright background whatever the SAUCE
    // record says, so there blinking cells are left out.
    std::string wrong;
    for (int row = 1; row <= board.rows; ++row)
      for (int column = 1; column <= board.columns; ++column) {
        if (bin && board.At(row, column).blink) continue;
        bool same = true;
        for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y)
          for (int x = (column - 1) * kCellWidth; x < column * kCellWidth; ++x)
            same = same && theirs.At(x, y) == ours.At(x, y);
        if (!same) wrong += std::to_string(row) + "," + std::to_string(column) + " ";
      }
    EXPECT_EQ(wrong, "") << "cells whose pixels differ";
  }
}

// The whole screen ends on a full bottom row: read back it is the screen's 80 x 25 cells, no
// row scrolled in below it.
TEST_F(Conversion, TheScreenAsAnsReadsBackAsItsCells) {
  ASSERT_EQ(Run({Path("GLYPHS.KVL"), "--screen", "-o", Path("s.ans")}), kExitOk) << err.str();
  const std::string world = dir.Read("GLYPHS.KVL");
  const Grid screen = AsAns(ScreenPicture({world, world.size()}));
  ASSERT_EQ(screen.rows, 25);
  EXPECT_EQ(Differences(screen, GridOf(kvl::ReadArt(dir.Read("s.ans"), "s.ans", {}).block)), "");
}

// Art as wide as a reader's screen: ansilove (with the SAUCE width or without) wraps each full
// row by itself, so a line end after one would draw a blank row between every two.
TEST_F(Conversion, FullWidthAnsRowsAreDrawnWithoutBlankRowsBetween) {
  Grid wide{10, 80, {}};
  for (int i = 0; i < 800; ++i)
    wide.cells.push_back({static_cast<std::uint8_t>('A' + i % 26),
                          static_cast<std::uint8_t>(i % 16), false,
                          static_cast<std::uint8_t>(i / 3 % 8)});
  dir.Write("wide.ans", AnsArt(wide).bytes);
  // The importer reads the rows back where they were (its block is at least a screen high).
  Grid read = GridOf(kvl::ReadArt(dir.Read("wide.ans"), "wide.ans", {}).block);
  ASSERT_GE(read.rows, wide.rows);
  read.rows = wide.rows;
  read.cells.resize(wide.cells.size());
  EXPECT_EQ(Differences(wide, read), "");
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ansilove";
  const test::Pixels ours = test::DecodePng(PngPicture(wide));
  for (const char* options : {"-b 9", "-S"}) {
    SCOPED_TRACE(options);
    const std::string command = std::string("ansilove -q ") + options + " '" + Path("wide.ans") +
                                "' -o '" + Path("wide.png") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const test::Pixels theirs = test::DecodePng(dir.Read("wide.png"));
    ASSERT_EQ(theirs.width, ours.width);
    ASSERT_EQ(theirs.height, ours.height) << "rows drawn: " << theirs.height / kCellHeight;
    int wrong = 0;
    for (int y = 0; y < ours.height; ++y)
      for (int x = 0; x < ours.width; ++x) wrong += !(theirs.At(x, y) == ours.At(x, y));
    EXPECT_EQ(wrong, 0) << "pixels that differ";
  }
}

}  // namespace
}  // namespace kvlrender

namespace kvlrender {
namespace {

// The artists' files Debian ships with ansilove: kvlrender's PNG of the art as imported (its
// top-left board's worth) against ansilove's picture of the whole file, cell by cell.
TEST(ArtistsFiles, KvlrendersPictureOfTheImportedArtIsAnsilovesPicture) {
  const fs::path examples = "/usr/share/doc/ansilove/examples";
  if (std::system("command -v ansilove >/dev/null 2>&1") != 0 || !fs::is_directory(examples))
    GTEST_SKIP() << "no ansilove with its examples";
  kvl::test::TempDir dir;
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(examples)) {
    if (!EndsWithAns(entry.path())) continue;
    SCOPED_TRACE(entry.path().string());
    const fs::path copy = dir.path() / "art.ans";
    fs::copy_file(entry.path(), copy, fs::copy_options::overwrite_existing);
    std::ostringstream out, err;
    ASSERT_EQ(RunRender({copy.string(), "-o", (dir.path() / "ours.png").string()}, out, err),
              kExitOk)
        << err.str();
    const std::string command = "ansilove -q -b 9 '" + copy.string() + "' -o '" +
                                (dir.path() / "theirs.png").string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const test::Pixels ours = test::DecodePng(dir.Read("ours.png"));
    const test::Pixels theirs = test::DecodePng(dir.Read("theirs.png"));
    int cells = 0, agree = 0;
    for (int top = 0; top + kCellHeight <= ours.height; top += kCellHeight)
      for (int left = 0; left + kCellWidth <= ours.width; left += kCellWidth) {
        bool same = top + kCellHeight <= theirs.height && left + kCellWidth <= theirs.width;
        for (int y = top; same && y < top + kCellHeight; ++y)
          for (int x = left; same && x < left + kCellWidth; ++x)
            same = theirs.At(x, y) == ours.At(x, y);
        ++cells;
        agree += same;
      }
    std::cout << entry.path().filename().string() << ": " << agree << " of " << cells
              << " cells agree\n";
    EXPECT_EQ(agree, cells);
    ++files;
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kvlrender

namespace kvlrender {
namespace {

// Standard input is art unless it looks like a world: a pipe from an art generator converts,
// and a world from git still does.
TEST(StandardInput, IsArtUnlessItLooksLikeAWorld) {
  std::istringstream art("\x1b[0;1;31mHi\x1b[0m\r\n");
  std::ostringstream out, err;
  ASSERT_EQ(RunRender({"-", "--to", "txt"}, out, err, false, art), kExitOk) << err.str();
  EXPECT_EQ(out.str().rfind("Hi", 0), 0u) << out.str();
  std::istringstream world(std::string(kvl::test::WorldImage().Player(1, 12, 30)));
  std::ostringstream glyphs, err2;
  ASSERT_EQ(RunRender({"-", "--to", "txt"}, glyphs, err2, false, world), kExitOk) << err2.str();
  const std::string lines = glyphs.str();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 23) << lines;
}

}  // namespace
}  // namespace kvlrender
