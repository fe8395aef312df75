// Writing in extended mode: box lines joined as code page 437 draws them, typed text, the
// character chart, replace and pastes, each on the scripted console and in the saved bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/port.hpp"
#include "extended/box_lines.hpp"
#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

const std::string kEscape("\x1b");
const std::string kEnter("\r");
const std::string kBackspace("\b");

struct JoinCase {
  const char* name;
  std::uint8_t before;  // the cell's character
  Arm arm;
  std::uint8_t style;
  std::uint8_t after;
};

// The character a line leaves, from the character it meets; every style per axis.
TEST(BoxLines, JoinAsCodePage437DrawsThem) {
  const JoinCase cases[] = {
      {"a lone arm is a straight line", ' ', Arm::kLeft, 1, 196},
      {"a lone double arm", ' ', Arm::kUp, 2, 186},
      {"crossing a single bar", 179, Arm::kLeft, 1, 180},
      {"and on through it", 180, Arm::kRight, 1, 197},
      {"a corner", 196, Arm::kDown, 1, 194},  // a full bar met from below is a tee
      {"double meets double", 205, Arm::kUp, 2, 202},
      {"double across a single bar", 179, Arm::kLeft, 2, 181},
      {"and the crossing of both", 181, Arm::kRight, 2, 216},
      {"single across a double bar", 186, Arm::kRight, 1, 199},
      {"a single tee onto a double bar", 205, Arm::kDown, 1, 209},
      {"a mixed corner", 205 /*only a lone arm would be a corner*/, Arm::kDown, 1, 209},
      {"the new style wins on its axis", 196, Arm::kRight, 2, 205},
      {"a letter is no line", 'A', Arm::kRight, 1, 196},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(BoxGlyph(Joined(ArmsOf(c.before), c.arm, c.style)), c.after);
  }
  // Every box character reads back as itself.
  for (int code = 179; code <= 218; ++code)
    EXPECT_EQ(BoxGlyph(ArmsOf(static_cast<std::uint8_t>(code))), code) << code;
}

std::string Codes(const EditingSession& s, int row, int from, int to) {
  std::string codes;
  for (int column = from; column <= to; ++column)
    codes += std::to_string(static_cast<int>(s.editor.CellChar[CellIndex(1, row, column)])) + " ";
  return codes;
}

// D draws joined lines with the arrows: corners come out joined, a second D doubles them.
TEST(LineMode, ArrowsDrawJoinedBoxLines) {
  ExtendedSession single;
  single.Keys({kUp, "d", kRight, kRight, kDown, kLeft, kLeft, kUp});
  single.Run();
  EXPECT_EQ(Codes(single, 11, 30, 32), "218 196 191 ");
  EXPECT_EQ(Codes(single, 12, 30, 32), "192 196 217 ");
  EXPECT_EQ(single.HeldCell(11, 31), "196/15/1/0");  // in the current colours, kind 0
  EXPECT_NE(single.InfoLine().find("Lines \xC4"), std::string::npos) << single.InfoLine();

  ExtendedSession twice;
  twice.Keys({kUp, "d", "d", kRight, kDown});
  twice.Run();
  EXPECT_EQ(Codes(twice, 11, 30, 31), "205 187 ");
  EXPECT_EQ(Codes(twice, 12, 31, 31), "186 ");
  EXPECT_NE(twice.InfoLine().find("Lines \xCD"), std::string::npos);

  // The stroke is one step, and D a third time is off: the arrows move again.
  ExtendedSession undone;
  undone.Keys({kUp, "d", kRight, kRight, "d", "d", kRight, "u"});
  undone.Run();
  EXPECT_EQ(Codes(undone, 11, 30, 33), "32 32 32 32 ");
  ExtendedSession off;
  off.Keys({kUp, "d", "d", "d", kRight});
  off.Run();
  EXPECT_EQ(Codes(off, 11, 30, 31), "32 32 ");
  EXPECT_EQ(off.editor.CursorColumn, 31);
}

TEST(LineMode, NeverWritesThePlayersCell) {
  ExtendedSession session;
  session.Keys({kPageDown, "d"});
  for (int n = 0; n < 3; ++n) session.Keys({kUp});
  for (int n = 0; n < 12; ++n) session.Keys({kRight});  // along row 20, over the player at 40
  session.Run();
  EXPECT_EQ(session.HeldCell(kPlayerRow, kPlayerColumn), "2/15/1/1");
  EXPECT_EQ(Codes(session, kPlayerRow, 39, 41), "196 2 196 ");
}

// T: every printable key is text, S and Q too; a line end goes back to where typing began.
TEST(TextMode, TypesTextAndNoLetterIsACommand) {
  ExtendedSession session;
  session.Keys({"t", "S", "q", " ", "\x81", kEnter, "u", kBackspace, "v"});
  session.Run();
  EXPECT_EQ(Codes(session, 12, 30, 33), "83 113 32 129 ");
  EXPECT_EQ(Codes(session, 13, 30, 31), "118 32 ");
  EXPECT_EQ(session.HeldCell(12, 30), "83/15/1/0");
  EXPECT_TRUE(session.File() == session.world) << "S saved in text mode";
  EXPECT_NE(session.InfoLine().find("Text"), std::string::npos) << session.InfoLine();
}

TEST(TextMode, ARunOfTypingIsOneStepAndAnyOtherKeyLeaves) {
  ExtendedSession session;
  session.Keys({"t", "a", "b", "c", kRight, "u"});
  session.Run();
  EXPECT_EQ(Codes(session, 12, 30, 32), "65 32 32 ");  // the marked cell is back
  EXPECT_EQ(session.InfoLine().find("Text"), std::string::npos);
  EXPECT_EQ(session.InfoLine().find("modified"), std::string::npos);
}

TEST(TextMode, StaysAtTheLastColumnAndSkipsThePlayer) {
  ExtendedSession edge;
  edge.Keys({kEnd, "t", "x", "y", "z"});
  edge.Run();
  EXPECT_EQ(Codes(edge, 12, 59, 59), "122 ");
  EXPECT_EQ(edge.editor.CursorColumn, kBoardColumns);

  ExtendedSession player;
  player.Keys({kPageDown});
  for (int n = 0; n < 3; ++n) player.Keys({kUp});
  for (int n = 0; n < 9; ++n) player.Keys({kRight});  // row 20, column 39
  player.Keys({"t", "a", "b", "c", kEscape});
  player.Run();
  EXPECT_EQ(Codes(player, kPlayerRow, 39, 42), "97 2 98 99 ");
  EXPECT_EQ(player.HeldCell(kPlayerRow, kPlayerColumn), "2/15/1/1");
}

// A: the chart over the board; the highlight starts on the current item.
TEST(Chart, TakesTheHighlightedCodeAndGivesTheBoardBack) {
  ExtendedSession before;
  before.Keys({kDown});
  before.Run();

  ExtendedSession taken;
  taken.Keys({"a", kHome, kDown, kRight, kRight, " ", kDown});
  taken.Run();
  EXPECT_EQ(taken.editor.CurrentPattern, 6);
  EXPECT_EQ(taken.editor.LastChar, std::string(1, '\x12'));  // 16 + 2
  EXPECT_EQ(taken.Screen().At(6, 68).code, 0x12);

  ExtendedSession left;
  left.Keys({"a", kRight, kEscape, kDown});
  left.Run();
  EXPECT_EQ(left.editor.CurrentPattern, before.editor.CurrentPattern);
  EXPECT_TRUE(left.Screen() == before.Screen()) << PageText(left.Screen());

  // Every code is on view as its glyph, control codes too.
  ExtendedSession open;
  open.Keys({"a"});
  open.Run();
  EXPECT_EQ(open.Screen().At(4, 7).code, 0);
  EXPECT_EQ(open.Screen().At(4, 7 + 3 * 7).code, 7);
  EXPECT_EQ(open.Screen().At(19, 7 + 3 * 15).code, 255);
}

TEST(Chart, AClickTakesACharacter) {
  ExtendedSession session;
  session.Keys({"a", MouseKeyText({MouseReport::kPress, MouseReport::kLeft, 5, 7 + 3 * 1})});
  session.Run();
  EXPECT_EQ(session.editor.LastChar, std::string(1, '\x11'));  // row 1, column 1: 17
}

// W: every cell that looks like the one under the cursor, the player's kept; one step.
TEST(Replace, EveryCellLikeTheCursorsAndOneStep) {
  ExtendedSession session;
  session.Keys({kLeft, "w"});  // a blank cell: the whole board but the marked cell and player
  session.Run();
  EXPECT_EQ(session.HeldCell(1, 1), "178/15/1/0");
  EXPECT_EQ(session.HeldCell(23, 59), "178/15/1/0");
  EXPECT_EQ(session.HeldCell(kMarkRow, kMarkColumn), "65/4/2/0");
  EXPECT_EQ(session.HeldCell(kPlayerRow, kPlayerColumn), "2/15/1/1");
  const Outcome undone = RunKeys({kLeft, "w", "u"});
  const Outcome plain = RunKeys({kLeft});
  EXPECT_TRUE(undone.file == plain.file);
}

// A paste is typed onto the board in extended mode, as one step; the plain editor drops it.
TEST(Paste, IsTypedInExtendedModeAndDroppedWithout) {
  const std::string paste = PasteKeyText("Hi\rS\tQ");
  ExtendedSession typed;
  typed.Keys({paste});
  typed.Run();
  EXPECT_EQ(Codes(typed, 12, 30, 31), "72 105 ");
  EXPECT_EQ(Codes(typed, 13, 30, 30), "83 ");
  EXPECT_EQ(Codes(typed, 13, 38, 38), "81 ");  // the tab to column 38
  const Outcome undone = RunKeys({paste, "u"});
  const Outcome none = RunKeys({});
  EXPECT_TRUE(undone.file == none.file);

  EditingSession plain;
  plain.Press({paste, "x"});  // X would ask for a code: the paste must not have ended anything
  plain.Run();
  EXPECT_EQ(plain.HeldCell(12, 30), "65/4/2/0");
  EXPECT_TRUE(plain.File() == plain.world);
}

}  // namespace
}  // namespace kvl::test
