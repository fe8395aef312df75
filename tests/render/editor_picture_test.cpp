// Pictures drawn by the headless editor: the board as loaded, board 2, the first screen.
#include "render/editor_picture.hpp"

#include <gtest/gtest.h>

#include "render/cell_print.hpp"
#include "support/world_image.hpp"

namespace kvlrender {
namespace {

using kvl::test::MakeCell;
using kvl::test::WorldImage;

// The world as kvlrender reads a file holding it.
WorldBytes Read(const WorldImage& image) {
  const std::string bytes = image;
  return {bytes, bytes.size()};
}

std::string RowText(const Grid& grid, int row, int from, int to) {
  std::string text;
  for (int column = from; column <= to; ++column)
    text += static_cast<char>(grid.At(row, column).code);
  return text;
}

WorldImage Sample() {
  WorldImage world;
  world
      .Cell(1, 1, 1, {'A', 20, 3})       // blinking red on cyan
      .Cell(1, 2, 2, {'B', 200, 16})     // limited on load: blinking white on black
      .Cell(1, 3, 3, {'C', 7, 12})       // background 12 shows as 4
      .Cell(1, 23, 59, {219, 14, 1})     // the last cell of the board
      .Cell(1, 12, 30, {'P', 10, 2, 1})  // the player
      .Cell(1, 4, 10, {13, 14, 1})       // carriage return: shown as its glyph like any code
      .Cell(2, 1, 1, {'Z', 12, 5});
  return world;
}

TEST(EditorPicture, BoardCellsAsTheEditorDrawsThem) {
  const Grid board = BoardPicture(Read(Sample()), 1);
  ASSERT_EQ(board.rows, 23);
  ASSERT_EQ(board.columns, 59);
  struct Expect {
    int row, column;
    kvl::Cell cell;
  };
  const Expect cases[] = {
      {1, 1, MakeCell('A', 4, 3, true)},
      {2, 2, MakeCell('B', 15, 0, true)},
      {3, 3, MakeCell('C', 7, 4)},
      {23, 59, MakeCell(219, 14, 1)},
      {12, 30, MakeCell('P', 10, 2)},  // the board alone: no cursor glyph over the player
      {4, 10, MakeCell(13, 14, 1)},
      {5, 5, MakeCell(0, 0, 0)},  // a zero record is character 0, black on black
  };
  for (const auto& c : cases)
    EXPECT_EQ(board.At(c.row, c.column), c.cell) << "row " << c.row << " column " << c.column;
}

TEST(EditorPicture, SecondBoard) {
  const Grid board = BoardPicture(Read(Sample()), 2);
  EXPECT_EQ(board.At(1, 1), MakeCell('Z', 12, 5));
  EXPECT_EQ(board.At(23, 59), MakeCell(0, 0, 0));
}

TEST(EditorPicture, FirstEditingScreen) {
  const Grid screen = ScreenPicture(Read(Sample()));
  ASSERT_EQ(screen.rows, 25);
  ASSERT_EQ(screen.columns, 80);
  EXPECT_EQ(screen.At(1, 1), MakeCell('A', 4, 3, true));
  EXPECT_EQ(RowText(screen, 2, 63, 77), "   KVL Editor  ");
  EXPECT_EQ(screen.At(2, 63), MakeCell(' ', 0, 7));
  EXPECT_EQ(RowText(screen, 4, 65, 75), std::string(11, ' ')) << "status field cleared";
  EXPECT_EQ(screen.At(12, 30), MakeCell(197, 15, 0)) << "cursor glyph";
  // The selector markers: pattern 1, background 1 above the palette, foreground 15 below it.
  for (auto [row, column] : {std::pair{5, 63}, std::pair{5, 72}, std::pair{8, 78}})
    EXPECT_NE(screen.At(row, column).code, ' ') << "marker at row " << row << " column " << column;
  for (int row : {24, 25}) EXPECT_EQ(RowText(screen, row, 1, 80), std::string(80, ' '));
}

TEST(EditorPicture, ExtendedScreenAddsOnlyTheInfoLine) {
  const Grid plain = ScreenPicture(Read(Sample()));
  const Grid extended = ScreenPicture(Read(Sample()), true);
  EXPECT_EQ(RowText(extended, 24, 1, 16), " Board 1  12,30 ");
  EXPECT_EQ(extended.At(24, 2), MakeCell('B', 0, 7));
  for (int row = 1; row <= 25; ++row) {
    if (row == 24) continue;
    EXPECT_EQ(RowText(extended, row, 1, 80), RowText(plain, row, 1, 80)) << "row " << row;
  }
}

TEST(EditorPicture, NewWorldIsTheBlankWorldTheEditorCreates) {
  const Grid board = BoardPicture(WorldBytes{}, 1);
  EXPECT_EQ(board.At(1, 1), MakeCell(32, 15, 0));
  EXPECT_EQ(board.At(23, 59), MakeCell(32, 15, 0));
}

}  // namespace
}  // namespace kvlrender
