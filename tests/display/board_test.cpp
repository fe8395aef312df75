// The full redraw: cells drawn as stored on the hidden page, one copy, the player search, the
// cell index running on, and the visible page keeping its message until the copy.
#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "support/expected_sidebar.hpp"
#include "support/scenario.hpp"
#include "support/world_image.hpp"

namespace kvl::test {
namespace {

bool ActedOn(int code) {
  return code == 7 || (code >= 9 && code <= 13) || (code >= 28 && code <= 31);
}

// Distinct values for every cell of both boards; no code the console acts on.
void FillBoards(Editor& editor) {
  for (int i = 1; i < kCellArraySize; ++i) {
    const int code = i * 7 % 256;
    editor.CellChar[i] = static_cast<float>(ActedOn(code) ? 'A' : code);
    editor.CellForeground[i] = static_cast<float>(i % 32);
    editor.CellBackground[i] = static_cast<float>(i % 16);
  }
}

Cell Shown(const Editor& editor, int i) {
  const int fg = static_cast<int>(editor.CellForeground[i]);
  return MakeCell(static_cast<int>(editor.CellChar[i]), fg % 16,
                  static_cast<int>(editor.CellBackground[i]) % 8, fg >= 16);
}

class RedrawBoardOf : public testing::TestWithParam<int> {};

TEST_P(RedrawBoardOf, DrawsTheBoardFromTheFirstIndexAndShowsItWithOneCopy) {
  const int first = GetParam();
  Scenario s;
  FillBoards(s.editor);
  s.console.SetColor(4, 2);
  s.console.ClearScreen();
  s.editor.RedrawOnly = 1;  // no file: a plain repaint
  s.editor.DrawCellIndex = static_cast<float>(first);
  s.editor.RedrawBoard();

  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell expected = MakeCell(' ', 15, 0);
      if (row <= 23 && column <= 59) {
        expected = Shown(s.editor, first + (row - 1) * 59 + (column - 1));
      } else if (row <= 23) {
        expected = ExpectedSidebarCell(row, column);
      }
      ASSERT_EQ(Describe(s.Screen().At(row, column)), Describe(expected))
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(s.console.PageAt(0), s.console.PageAt(1));
  EXPECT_EQ(s.console.ActivePage(), 0);
  EXPECT_EQ(s.console.VisiblePageIndex(), 0);
  EXPECT_EQ(s.editor.DrawCellIndex, first + 1357);
  EXPECT_EQ(s.editor.LoadStatus, 1);
  EXPECT_EQ(s.editor.RedrawOnly, 0);
}

INSTANTIATE_TEST_SUITE_P(Boards, RedrawBoardOf, testing::Values(1, 1358),
                         [](const testing::TestParamInfo<int>& info) {
                           return "Board" + std::to_string(1 + (info.param - 1) / kBoardCells);
                         });

struct PlayerCase {
  const char* name;
  float redraw_only;
  std::vector<std::pair<int, int>> player_cells;  // (row, column) of kind-1 cells on board 1
  float row, column;                              // the player position afterwards
};

class PlayerSearch : public testing::TestWithParam<PlayerCase> {};

TEST_P(PlayerSearch, TakesTheLastKindOneCellOrKeepsThePlayer) {
  const PlayerCase& c = GetParam();
  Scenario s;
  FillBoards(s.editor);
  s.editor.PlayerRow = 7;
  s.editor.PlayerColumn = 8;
  s.editor.CreatingWorld = 1;  // no file to load
  s.editor.RedrawOnly = c.redraw_only;
  for (auto [row, column] : c.player_cells) s.editor.CellKind[CellIndex(1, row, column)] = 1;
  s.editor.CellKind[CellIndex(2, 23, 59)] = 1;  // another board's player is not looked at
  s.editor.DrawCellIndex = 1;
  s.editor.RedrawBoard();

  EXPECT_EQ(s.editor.PlayerRow, c.row);
  EXPECT_EQ(s.editor.PlayerColumn, c.column);
  const int i = CellIndex(1, static_cast<int>(c.row), static_cast<int>(c.column));
  const bool found = c.row != 7;
  EXPECT_EQ(s.editor.PlayerChar, found ? s.editor.CellChar[i] : 2);
  EXPECT_EQ(s.editor.PlayerForeground, found ? s.editor.CellForeground[i] : 15);
  EXPECT_EQ(s.editor.PlayerBackground, found ? s.editor.CellBackground[i] : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerSearch,
    testing::Values(PlayerCase{"one", 0, {{3, 10}}, 3, 10},
                    PlayerCase{"last_drawn_wins", 0, {{20, 5}, {3, 10}}, 20, 5},
                    PlayerCase{"rightmost_in_row", 0, {{20, 5}, {20, 4}}, 20, 5},
                    PlayerCase{"none_keeps_values", 0, {}, 7, 8},
                    PlayerCase{"repaint_does_not_search", 1, {{3, 10}}, 7, 8}),
    CaseName());

// Every cell shows the glyph of its code, also the codes the console acts on in text.
TEST(RedrawBoard, DrawsControlCodesAsTheirGlyphs) {
  Scenario s;
  for (int i = 1; i <= 1357; ++i) {
    s.editor.CellChar[i] = 32;
    s.editor.CellForeground[i] = 15;
  }
  struct Placed {
    int row, column, code, foreground, background;
  };
  const Placed placed[] = {{2, 5, 7, 4, 2},   {2, 6, 13, 4, 2},   {3, 7, 28, 4, 2},
                           {3, 8, 29, 4, 2},  {4, 9, 30, 4, 2},   {4, 10, 31, 4, 2},
                           {5, 11, 10, 4, 2}, {5, 12, 11, 4, 2},  {6, 10, 9, 4, 2},
                           {7, 59, 9, 5, 3},  {8, 1, 0, 31, 15},  {8, 2, 255, 31, 15},
                           {8, 3, 1, 31, 15}, {8, 4, 27, 31, 15}, {8, 5, 127, 31, 15},
                           {9, 9, 12, 4, 2},  {23, 59, 10, 4, 2}, {23, 58, 31, 4, 2}};
  Page expected;
  expected.cells.fill(MakeCell(' ', 15, 0));
  PutExpectedSidebar(expected);
  for (const Placed& p : placed) {
    const int i = CellIndex(1, p.row, p.column);
    s.editor.CellChar[i] = static_cast<float>(p.code);
    s.editor.CellForeground[i] = static_cast<float>(p.foreground);
    s.editor.CellBackground[i] = static_cast<float>(p.background);
    expected.At(p.row, p.column) =
        MakeCell(p.code, p.foreground & 15, p.background & 7, p.foreground > 15);
  }
  s.editor.RedrawOnly = 1;
  s.editor.DrawCellIndex = 1;
  s.editor.RedrawBoard();

  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      EXPECT_EQ(Describe(s.Screen().At(row, column)), Describe(expected.At(row, column)))
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(s.port.Bells(), 0);
}

// The visible page shows the status message while the world loads and while the picture is
// composed; the hidden page is only shown by the final copy.
TEST(RedrawBoard, VisiblePageKeepsTheMessageUntilTheCopy) {
  Scenario s;
  s.dir.Write("TEST.KVL", WorldImage().Lock('x'));  // an altered lock flag stops the load
  s.editor.WorldName = "TEST";
  s.editor.OpenWorldFile();
  s.editor.DrawCellIndex = 1;
  EXPECT_THROW(s.editor.RedrawBoard(), RuntimeError);
  EXPECT_EQ(s.console.ErrorCode(), 127);
  EXPECT_EQ(s.console.ActivePage(), 0);
  EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), "Loading....");
  EXPECT_EQ(Describe(s.Screen().At(4, 65)), Describe(MakeCell('L', 14, 1, true)));

  // A fault while composing (a colour out of range) leaves the visible page as it was.
  s.editor.CellForeground[CellIndex(1, 9, 9)] = 40;
  s.editor.RedrawOnly = 1;
  s.editor.DrawCellIndex = 1;
  EXPECT_THROW(s.editor.RedrawBoard(), RuntimeError);
  EXPECT_EQ(s.console.ActivePage(), 1);
  EXPECT_EQ(s.console.VisiblePageIndex(), 0);
  EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), "Loading....");
  EXPECT_EQ(Describe(s.console.PageAt(1).At(9, 8)), Describe(MakeCell(0, 0, 0)));

  // The finished redraw shows the sidebar's blank field.
  s.editor.CellForeground[CellIndex(1, 9, 9)] = 15;
  s.console.SelectPages(0, 0);
  s.editor.DrawCellIndex = 1;
  s.editor.RedrawBoard();
  EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), "           ");
  EXPECT_EQ(Describe(s.Screen().At(4, 65)), Describe(MakeCell(' ', 15, 1)));
}

TEST(RedrawBoard, RefusesAFirstIndexOutsideTheCells) {
  Scenario s;
  s.editor.RedrawOnly = 1;
  s.editor.DrawCellIndex = 1359;  // would read past the last cell
  EXPECT_THROW(s.editor.RedrawBoard(), RuntimeError);
  EXPECT_EQ(s.console.ErrorCode(), 5);
}

}  // namespace
}  // namespace kvl::test
