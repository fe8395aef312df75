// --text: the lines a diff reads, and the world read from standard input.
#include "render/world_text.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "render/command_line.hpp"
#include "render/render_error.hpp"
#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

namespace kvlrender {
namespace {

using kvl::test::WorldImage;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

WorldBytes Bytes(const std::string& bytes) {
  return {bytes, bytes.size()};
}

// A smiley, a letter and a shade on row 2; a blinking foreground, a bright background and a
// colour byte past the limit (it loads as 31); kinds on both boards.
WorldImage Crafted() {
  return WorldImage(kvl::test::kBlankCell)
      .Header("DIFF")
      .Cell(1, 2, 1, {1, 14, 1, 0})
      .Cell(1, 2, 3, {'A', 20, 9, 0})
      .Cell(1, 2, 59, {177, 40, 0, 1})
      .Cell(2, 23, 1, {0, 0, 0, 7});
}

TEST(WorldText, EachBoardAsRowsOfGlyphsColoursAndKinds) {
  const std::vector<std::string> lines = Lines(WorldText(Bytes(Crafted())));
  ASSERT_EQ(lines.size(), 1u + 2 * (3 + 2 + 2 * 23) + 2);
  EXPECT_EQ(lines[0],
            "World 10869 bytes, header \"DIFF    \", lock flag \"U\", header values 0 0 0 0");
  EXPECT_EQ(lines[1], "Board 1 glyphs (0 as \u2400, space as \u2423, 255 as \u237D)");
  EXPECT_EQ(lines[2], "   |.........1.........2.........3.........4.........5.........|");
  std::string spaces;
  for (int column = 1; column <= 59; ++column) spaces += "\u2423";
  EXPECT_EQ(lines[3], " 1 |" + spaces + "|");
  EXPECT_EQ(lines[4], " 2 |\u263A\u2423A" + spaces.substr(0, 55 * 3) + "\u2592|");
  EXPECT_EQ(lines[26], "Board 1 colours (foreground and background 0-f; a foreground g-v blinks)");
  EXPECT_EQ(lines[27],
            "   |1................... 11.................. 21.................. "
            "31.................. 41.................. 51................|");
  const std::string ten = "f0f0f0f0f0f0f0f0f0f0";
  const std::string colours =
      ten + " " + ten + " " + ten + " " + ten + " " + ten + " " + ten.substr(0, 18);
  EXPECT_EQ(lines[28], " 1 |" + colours + "|");
  EXPECT_EQ(lines[29], " 2 |e1f0k9" + colours.substr(6, colours.size() - 8) + "v0|");
  EXPECT_EQ(lines[51], "Board 1 kinds (1 is the player's start)");
  EXPECT_EQ(lines[52], "  row 2 column 59: kind 1");
  EXPECT_EQ(lines[53].substr(0, 14), "Board 2 glyphs");
  EXPECT_EQ(lines[103], "Board 2 kinds (1 is the player's start)");
  EXPECT_EQ(lines[104], "  row 23 column 1: kind 7");
  EXPECT_EQ(Lines(WorldText(Bytes(WorldImage(kvl::test::kBlankCell))))[52], "  none");
}

// The codes that draw nothing each have a mark: a change between them changes the line.
TEST(WorldText, BlankGlyphsAreToldApart) {
  const auto row_of = [](std::uint8_t code) {
    return Lines(
        WorldText(Bytes(WorldImage(kvl::test::kBlankCell).Cell(1, 1, 1, {code, 15, 0, 0}))))[3];
  };
  EXPECT_NE(row_of(0), row_of(32));
  EXPECT_NE(row_of(32), row_of(255));
  EXPECT_NE(row_of(0), row_of(255));
  EXPECT_EQ(row_of(0).substr(4, 3), "\u2400");
  EXPECT_EQ(row_of(255).substr(4, 3), "\u237D");
}

// One cell changed is one line of glyphs and one of colours, each naming its row.
TEST(WorldText, OneChangedCellChangesTwoLines) {
  const std::vector<std::string> before = Lines(WorldText(Bytes(Crafted())));
  const std::vector<std::string> after =
      Lines(WorldText(Bytes(Crafted().Cell(2, 12, 30, {'#', 12, 0, 0}))));
  ASSERT_EQ(before.size(), after.size());
  std::vector<std::string> changed;
  for (std::size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) changed.push_back(after[i].substr(0, 4));
  EXPECT_EQ(changed, (std::vector<std::string>{"12 |", "12 |"}));
}

// "-" is standard input: the same text as from the file, refused worlds too, and the
// messages name it.
TEST(WorldText, ReadsTheWorldFromStandardInput) {
  kvl::test::TempDir dir;
  const std::string locked = Crafted().Lock('L').Bytes() + "tail";
  dir.Write("W.KVL", locked);
  std::ostringstream from_file, out, err;
  ASSERT_EQ(RunRender({(dir.path() / "W.KVL").string(), "--text"}, from_file, err), kExitOk);
  std::istringstream in(locked);
  ASSERT_EQ(RunRender({"-", "--text"}, out, err, false, in), kExitOk) << err.str();
  EXPECT_EQ(out.str(), from_file.str());
  EXPECT_NE(out.str().find("World 10873 bytes"), std::string::npos);

  std::istringstream again(locked);
  EXPECT_EQ(RunRender({"-", "--ansi"}, out, err, false, again), kExitRefused);
  EXPECT_NE(err.str().find("kvlrender: standard input: the world is locked"), std::string::npos)
      << err.str();
}

}  // namespace
}  // namespace kvlrender
