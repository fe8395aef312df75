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
  ASSERT_EQ(lines.size(), 1u + 2 * (3 + 2 * 23) + 2);
  EXPECT_EQ(lines[0],
            "World 10869 bytes, header \"DIFF    \", lock flag \"U\", header values 0 0 0 0");
  EXPECT_EQ(lines[1], "Board 1 glyphs");
  EXPECT_EQ(lines[2], " 1 |" + std::string(59, ' ') + "|");
  EXPECT_EQ(lines[3], " 2 |\u263A A" + std::string(55, ' ') + "\u2592|");
  EXPECT_EQ(lines[25], "Board 1 colours (foreground and background 0-f; a foreground g-v blinks)");
  std::string colours;
  for (int column = 1; column <= 59; ++column) colours += "f0";
  EXPECT_EQ(lines[26], " 1 |" + colours + "|");
  EXPECT_EQ(lines[27], " 2 |e1f0k9" + colours.substr(6, 110) + "v0|");
  EXPECT_EQ(lines[49], "Board 1 kinds (1 is the player's start)");
  EXPECT_EQ(lines[50], "  row 2 column 59: kind 1");
  EXPECT_EQ(lines[51], "Board 2 glyphs");
  EXPECT_EQ(lines[99], "Board 2 kinds (1 is the player's start)");
  EXPECT_EQ(lines[100], "  row 23 column 1: kind 7");
  EXPECT_EQ(Lines(WorldText(Bytes(WorldImage(kvl::test::kBlankCell))))[50], "  none");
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
