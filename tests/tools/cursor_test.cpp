// The editing cursor under the arrow keys: its moves, the board edges in and out of draw
// mode, extended keys that are no arrows, and the cell shown again behind it.
#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

const std::string kGlyph = Looks(197, 15, 0);
const std::string kMarkedCell = Looks('A', 4, 2);

struct MoveCase {
  const char* name;
  std::string key;
  int row, column;
};

class CursorMove : public testing::TestWithParam<MoveCase> {};

// The glyph moves on and the cell left behind shows its own character and colours again.
TEST_P(CursorMove, MovesOneCellAndRestoresTheCellLeft) {
  const MoveCase& c = GetParam();
  EditingSession s;
  s.Press({c.key});
  ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

  EXPECT_EQ(s.editor.CursorRow, c.row);
  EXPECT_EQ(s.editor.CursorColumn, c.column);
  EXPECT_EQ(s.editor.PrevCursorRow, kMarkRow);
  EXPECT_EQ(s.editor.PrevCursorColumn, kMarkColumn);
  EXPECT_EQ(s.ScreenCell(c.row, c.column), kGlyph);
  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn), kMarkedCell);
  EXPECT_TRUE(s.File() == s.world);
}

INSTANTIATE_TEST_SUITE_P(Arrows, CursorMove,
                         testing::Values(MoveCase{"Up", kUp, 11, 30},
                                         MoveCase{"Down", kDown, 13, 30},
                                         MoveCase{"Left", kLeft, 12, 29},
                                         MoveCase{"Right", kRight, 12, 31}),
                         CaseName());

struct EdgeCase {
  const char* name;
  std::string key;
  int steps;  // presses from the start cell that reach the edge
  int row, column;
};

class BoardEdge : public testing::TestWithParam<std::tuple<EdgeCase, bool>> {};

// One press more than needed pushes against the edge: the cursor stays, the glyph is drawn
// there again, and in draw mode the item is placed there again (after a colour change, so the
// second placement shows in the held cell).
TEST_P(BoardEdge, KeepsTheCursorOnTheBoard) {
  const auto& [c, draw_mode] = GetParam();
  EditingSession s;
  if (draw_mode) s.Press({"\t"});
  s.Press(c.key, c.steps).Press({"c", c.key});
  ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

  EXPECT_EQ(s.editor.CursorRow, c.row);
  EXPECT_EQ(s.editor.CursorColumn, c.column);
  EXPECT_EQ(s.ScreenCell(c.row, c.column), kGlyph);
  const WorldCell expected = draw_mode ? WorldCell{178, 0, 1, 0} : WorldCell{32, 15, 0, 0};
  EXPECT_EQ(s.HeldCell(c.row, c.column), Describe(expected));
}

INSTANTIATE_TEST_SUITE_P(Edges, BoardEdge,
                         testing::Combine(testing::Values(EdgeCase{"Top", kUp, 11, 1, 30},
                                                          EdgeCase{"Bottom", kDown, 11, 23, 30},
                                                          EdgeCase{"Left", kLeft, 29, 12, 1},
                                                          EdgeCase{"Right", kRight, 29, 12, 59}),
                                          testing::Bool()),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) ? "InDrawMode" : "");
                         });

// Home and F1 are extended keys too: the cursor stays, the glyph is redrawn in place, and in
// draw mode the item goes under it.
TEST(CursorOtherExtendedKeys, RedrawInPlaceAndPlaceInDrawMode) {
  for (const std::string& key : {kHome, kF1}) {
    EditingSession plain;
    plain.Press({key});
    ASSERT_EQ(plain.Run(), Scenario::kScriptEnded);
    EditingSession untouched;
    ASSERT_EQ(untouched.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(plain.Screen(), untouched.Screen());
    EXPECT_EQ(plain.HeldCell(kMarkRow, kMarkColumn), Describe(WorldCell{'A', 4, 2, 0}));

    EditingSession drawing;
    drawing.Press({"\t", "v", key});  // Tab places in 15 on 1; the key places again in 15 on 2
    ASSERT_EQ(drawing.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(drawing.editor.CursorRow, kMarkRow);
    EXPECT_EQ(drawing.editor.CursorColumn, kMarkColumn);
    EXPECT_EQ(drawing.HeldCell(kMarkRow, kMarkColumn), Describe(WorldCell{178, 15, 2, 0}));
    EXPECT_EQ(drawing.ScreenCell(kMarkRow, kMarkColumn), kGlyph);
  }
}

// Draw mode places before the glyph is drawn: the placed cell hides under the glyph and shows
// once the cursor has left it.
TEST(CursorDrawMode, PlacedCellShowsOnceTheCursorLeaves) {
  EditingSession s;
  s.Press({"\t", kRight, kRight});
  ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

  for (int column = kMarkColumn; column <= kMarkColumn + 2; ++column)
    EXPECT_EQ(s.HeldCell(kMarkRow, column), Describe(WorldCell{178, 15, 1, 0})) << column;
  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn), Looks(178, 15, 1));
  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn + 1), Looks(178, 15, 1));
  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn + 2), kGlyph);
}

// A cell holding a code the console acts on for text (bell, tab, line feed, clear, the cursor
// codes) shows its glyph like any other when the cursor blinks on it and when it leaves:
// nothing rings, moves, scrolls or clears.
TEST(CursorRestore, ControlCodeCellShowsItsGlyph) {
  for (std::uint8_t code : {7, 9, 10, 11, 12, 13, 28, 29, 30, 31}) {
    SCOPED_TRACE(code);
    const std::string world =
        EditingWorld({{CellIndex(1, kMarkRow, kMarkColumn + 1), {code, 4, 2, 0}},
                      {CellIndex(1, 23, 59), {code, 4, 2, 0}}});
    EditingSession plain(world);
    plain.Press({kRight, kRight});
    ASSERT_EQ(plain.Run(), Scenario::kScriptEnded);
    EditingSession blinking(world);
    blinking.Press({kRight});
    blinking.port.Idle(2.5);
    blinking.Press({kRight});
    ASSERT_EQ(blinking.Run(), Scenario::kScriptEnded);

    EXPECT_EQ(blinking.ScreenCell(kMarkRow, kMarkColumn + 1), Looks(code, 4, 2));
    EXPECT_EQ(blinking.ScreenCell(23, 59), Looks(code, 4, 2));
    EXPECT_EQ(blinking.port.Bells(), 0);
    EXPECT_TRUE(blinking.Screen() == plain.Screen());
  }
}

}  // namespace
}  // namespace kvl::test
