// The player's start cell under Z, repaints and draw mode, and the player character asked for
// with X: which codes are taken, how fractions are rounded, and the sidebar row it borrows.
#include <gtest/gtest.h>

#include <vector>

#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

const WorldCell kBlank{32, 15, 0, 0};
const WorldCell kPlayerHere{2, 15, 1, kPlayerStartKind};  // the character in the start colours
const WorldCell kItem{178, 15, 1, 0};

struct Shown {
  int row, column;
  std::string looks;
};

struct MoveCase {
  const char* name;
  std::vector<std::string> keys;
  int player_row, player_column;
  std::vector<CellRecord> cells;  // every cell that differs from the world as written
  std::vector<Shown> shown;
};

int At(int row, int column) {
  return CellIndex(1, row, column);
}

// The cells in memory and, after S, in the file: the old player cell is blanked, the new one
// takes the player's character in the current colours with kind 1, and a cell overwritten
// while it held the player is still treated as the player's by the next repaint or Z.
TEST(DrawPlayer, MovesAndStoresThePlayer) {
  const std::string right = kRight;
  const int old_cell = At(kPlayerRow, kPlayerColumn);
  const int mark = At(kMarkRow, kMarkColumn);
  const int next = At(kMarkRow, kMarkColumn + 1);
  const Shown old_blank{kPlayerRow, kPlayerColumn, Looks(' ', 15, 0)};
  const MoveCase cases[] = {
      {"stays where it is",
       {},
       kPlayerRow,
       kPlayerColumn,
       {{old_cell, kPlayerHere}},
       {{kPlayerRow, kPlayerColumn, Looks(2, 14, 4)}}},
      {"Z",
       {"z"},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, kPlayerHere}},
       {old_blank, {kMarkRow, kMarkColumn, Looks(197, 15, 0)}}},
      {"Z, then away",
       {"z", right},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, kPlayerHere}},
       {{kMarkRow, kMarkColumn, Looks(2, 15, 1)}}},
      {"Z in other colours",
       {"c", "v", "z"},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, {2, 0, 2, kPlayerStartKind}}},
       {}},
      {"Z twice on the same cell",
       {"z", "z"},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, kPlayerHere}},
       {old_blank}},
      {"repaint in other colours",
       {"c", "~"},
       kPlayerRow,
       kPlayerColumn,
       {{old_cell, {2, 0, 1, kPlayerStartKind}}},
       {{kPlayerRow, kPlayerColumn, Looks(2, 14, 4)}}},
      {"Z in draw mode",
       {"\t", "z"},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, kItem}},
       {old_blank}},
      {"Z in draw mode, then repaint",
       {"\t", "z", "\t", "~"},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, kPlayerHere}},
       {}},
      {"Z in draw mode, then Z elsewhere",
       {"\t", "z", "\t", right, "z"},
       kMarkRow,
       kMarkColumn + 1,
       {{old_cell, kBlank}, {mark, kBlank}, {next, kPlayerHere}},
       {}},
      {"Space over the player, then repaint",
       {"z", " ", "~"},
       kMarkRow,
       kMarkColumn,
       {{old_cell, kBlank}, {mark, kPlayerHere}},
       {}},
      {"Space over the player, then Z elsewhere",
       {"z", " ", right, "z"},
       kMarkRow,
       kMarkColumn + 1,
       {{old_cell, kBlank}, {mark, kBlank}, {next, kPlayerHere}},
       {{kMarkRow, kMarkColumn, Looks(' ', 15, 0)}}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditingSession s;
    for (const std::string& key : c.keys) s.Press({key});
    s.Press({"s"});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

    EXPECT_EQ(s.editor.PlayerRow, c.player_row);
    EXPECT_EQ(s.editor.PlayerColumn, c.player_column);
    EXPECT_EQ(s.editor.PlayerCellIndex, At(c.player_row, c.player_column));
    EXPECT_EQ(s.editor.LastChar, " ");
    for (const CellRecord& r : c.cells) {
      const int row = (r.index - 1) / kBoardColumns + 1;
      const int column = (r.index - 1) % kBoardColumns + 1;
      EXPECT_EQ(s.HeldCell(row, column), Describe(r.cell)) << row << "," << column;
    }
    for (const Shown& shown : c.shown)
      EXPECT_EQ(s.ScreenCell(shown.row, shown.column), shown.looks)
          << shown.row << "," << shown.column;
    EXPECT_TRUE(s.File() == EditingWorld(c.cells)) << "the file holds exactly these changes";
  }
}

// X takes the number rounded to the nearest whole number, ties to even, and refuses what is
// then no code or a code the console would act on instead of showing. A refused entry asks
// again; the 65 typed after it is then the one taken.
TEST(ChangePlayerChar, TakesRoundedCodesAndRefusesOthers) {
  constexpr float kAskedAgain = 65;
  struct Case {
    const char* typed;
    float taken;
  };
  const Case cases[] = {
      {"0", 0},
      {"8", 8},
      {"255", 255},
      {"28", 28},
      {"31", 31},
      {"66.5", 66},
      {"67.5", 68},
      {"6.4", 6},
      {"-0.4", 0},
      {"", 0},
      {"7", kAskedAgain},
      {"9", kAskedAgain},
      {"10", kAskedAgain},
      {"11", kAskedAgain},
      {"12", kAskedAgain},
      {"13", kAskedAgain},
      {"-1", kAskedAgain},
      {"256", kAskedAgain},
      {"6.6", kAskedAgain},
      {"12.4", kAskedAgain},
      {"13.4", kAskedAgain},
      {"8.5", 8},
      {"9.5", kAskedAgain},
      {"255.5", kAskedAgain},
      {"-0.6", kAskedAgain},
      {"abc", kAskedAgain},
  };
  EditingSession legend;
  ASSERT_EQ(legend.Run(), Scenario::kScriptEnded);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    EditingSession s;
    s.Press({"x"}).Type(std::string(c.typed) + "\r").Type("65\r");
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(s.editor.PlayerChar, c.taken);
    for (int column = 60; column <= 80; ++column)
      EXPECT_EQ(s.ScreenCell(21, column), legend.ScreenCell(21, column))
          << "legend column " << column;
    // Neither the glyph nor the cell change before the next drawing of the player.
    EXPECT_EQ(s.ScreenCell(kPlayerRow, kPlayerColumn), Looks(2, 14, 4));
    EXPECT_EQ(s.HeldCell(kPlayerRow, kPlayerColumn), Describe(kPlayerHere));
  }
}

// The prompt borrows legend row 21: the key cap in black on grey, a one-space prompt and the
// entry in yellow on blue; a refused entry clears the row and asks again.
TEST(ChangePlayerChar, PromptInTheLegendRow) {
  struct Case {
    const char* typed;
    std::string row;
  };
  for (const Case& c : {Case{"", "   #  "}, Case{"12", "   #  12"}, Case{"7\r", "   #  "},
                        Case{"7\r12", "   #  12"}}) {
    SCOPED_TRACE(c.typed);
    EditingSession s;
    s.Press({"X"}).Type(c.typed);
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(RowText(s.Screen(), 21, 60, 80), c.row + std::string(21 - c.row.size(), ' '));
    for (int column = 60; column <= 80; ++column) {
      const Cell& cell = s.Screen().At(21, column);
      const bool cap = column >= 62 && column <= 64;
      const bool yellow = column >= 65 && column < 60 + static_cast<int>(c.row.size());
      EXPECT_EQ(cell.foreground, cap ? 0 : yellow ? 14 : 15) << column;
      EXPECT_EQ(cell.background, cap ? 7 : 1) << column;
    }
  }
}

// Refused entries write "Redo from start" below the prompt, and a few of them, or a long
// entry, scroll the whole screen; once a code is taken the screen is as it was before X, on a
// world whose cells hold codes the console acts on in text.
TEST(ChangePlayerChar, ScreenIsPutBackAfterRefusals) {
  const std::vector<CellRecord> codes = {{CellIndex(1, 23, 59), {10, 4, 2, 0}},
                                         {CellIndex(1, 22, 1), {12, 4, 2, 0}},
                                         {CellIndex(1, 21, 58), {13, 4, 2, 0}},
                                         {CellIndex(1, 3, 3), {7, 4, 2, 0}}};
  EditingSession before(EditingWorld(codes));
  ASSERT_EQ(before.Run(), Scenario::kScriptEnded);
  for (const std::string& typed : {std::string("65\r"), std::string("abc\r1,2\rx\r+\r65\r"),
                                   std::string("7\r12\r65\r"), std::string(100, '1') + "\r65\r"}) {
    SCOPED_TRACE(typed);
    EditingSession s(EditingWorld(codes));
    s.Press({"x"}).Type(typed);
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(s.editor.PlayerChar, 65);
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column)
        ASSERT_EQ(s.ScreenCell(row, column), before.ScreenCell(row, column))
            << "row " << row << ", column " << column;
    }
    EXPECT_EQ(s.port.Bells(), before.port.Bells());
  }
}

// The new character is drawn and stored by the next Z or repaint, a fraction as the whole
// number it rounds to.
TEST(ChangePlayerChar, NextDrawingUsesTheNewCharacter) {
  struct Case {
    const char* typed;
    std::string then;
    int row, column;
    int code;
    std::string looks;
  };
  const Case cases[] = {
      {"65", "z", kMarkRow, kMarkColumn, 65, Looks(197, 15, 0)},
      {"65", "~", kPlayerRow, kPlayerColumn, 65, Looks(65, 14, 4)},
      {"66.5", "~", kPlayerRow, kPlayerColumn, 66, Looks(66, 14, 4)},
      // The cursor codes are taken, and shown as their glyphs like any character.
      {"29", "~", kPlayerRow, kPlayerColumn, 29, Looks(29, 14, 4)},
      {"31", "z", kMarkRow, kMarkColumn, 31, Looks(197, 15, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " then " + c.then);
    EditingSession s;
    s.Press({"x"}).Type(std::string(c.typed) + "\r").Press({c.then, "s"});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    const WorldCell stored{std::uint8_t(c.code), 15, 1, kPlayerStartKind};
    EXPECT_EQ(s.HeldCell(c.row, c.column), Describe(stored));
    EXPECT_EQ(s.ScreenCell(c.row, c.column), c.looks);
    EXPECT_EQ(Describe(RecordAt(s.File(), c.row, c.column)), Describe(stored));
  }
}

}  // namespace
}  // namespace kvl::test
