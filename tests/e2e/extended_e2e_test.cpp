// Extended mode in a real terminal: edits on both boards, an undo, the info line on row 24,
// the mouse, and the world file's bytes after the save.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.hpp"
#include "format/world_format.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

std::string Record(const std::string& file, int board, int row, int column) {
  const std::size_t at = RecordOffset(CellIndex(board, row, column));
  return file.size() < at + kCellRecordSize ? "" : file.substr(at, kCellRecordSize);
}

// The editor in extended mode on the new world EDIT, with the cursor in the middle of board 1.
class ExtendedInTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnterWorld(session, U"edit", kPatience)) << session.ScreenText();
    ASSERT_TRUE(session.WaitFor([&] { return file().size() == kWorldFileLength; }, kPatience));
    created = file();
    ASSERT_TRUE(session.WaitForText(" Board 1  12,30", kPatience)) << session.ScreenText();
  }

  std::string file() const { return dir.Read("EDIT.KVL"); }

  void QuitWithoutSaving() { ASSERT_TRUE(test::QuitWithoutSaving(session, kPatience)); }

  TempDir dir;
  PtySession session{kEditor, {"-e"}, dir.path(), 24, 80};
  std::string created;  // the world file as the new world was first saved
};

TEST_F(ExtendedInTerminal, EditsOnBothBoardsUndoAndSave) {
  session.Key(VTERM_KEY_DOWN);
  session.Type(U" ");  // board 1, row 13, column 30 (off the player's cell)
  session.Key(VTERM_KEY_RIGHT);
  session.Type(U"b ");  // board 2, column 31; looking at board 2 gives it no player
  ASSERT_TRUE(session.WaitForText(" Board 2  13,31", kPatience)) << session.ScreenText();
  session.Type(U"b");
  session.Key(VTERM_KEY_RIGHT);
  session.Type(U" ");  // board 1, row 13, column 32: undone
  ASSERT_TRUE(session.WaitForText("Undo 3    modified", kPatience)) << session.ScreenText();
  session.Type(U"u");
  ASSERT_TRUE(session.WaitForText("Undo 2    modified", kPatience)) << session.ScreenText();
  session.Type(U"s");
  ASSERT_TRUE(session.WaitFor([&] { return file() != created; }, kPatience));
  // Saved: the info line says so instead of "modified".
  ASSERT_TRUE(session.WaitForText("Undo 2    saved    H help", kPatience)) << session.ScreenText();

  std::string expected = created;
  const std::string item("\xB2\x0F\x01\x00", 4);
  expected.replace(RecordOffset(CellIndex(1, 13, 30)), kCellRecordSize, item);
  expected.replace(RecordOffset(CellIndex(2, 13, 31)), kCellRecordSize, item);
  EXPECT_EQ(Record(file(), 1, 13, 32), Record(created, 1, 13, 32));
  EXPECT_TRUE(file() == expected) << "the save wrote more or less than the three cells";

  QuitWithoutSaving();
}

// The mouse is asked for in extended mode only and switched off again at the end; a click
// moves the cursor, a drag paints along its path as one step, the swatches choose colours.
TEST_F(ExtendedInTerminal, TheMouseMovesTheCursorAndADragPaints) {
  EXPECT_EQ(session.MouseMode(), VTERM_PROP_MOUSE_DRAG);

  session.Click(5, 10);
  ASSERT_TRUE(session.WaitForText(" Board 1   5,10", kPatience)) << session.ScreenText();
  EXPECT_EQ(session.CellAt(5, 10).glyph, kCursorGlyph);
  EXPECT_TRUE(file() == created);

  // Row 8 from column 3 to 6, then down to row 9: one step.
  session.MouseMove(8, 3);
  session.MouseButton(1, true);
  for (int column = 4; column <= 6; ++column) session.MouseMove(8, column);
  session.MouseMove(9, 6);
  session.MouseButton(1, false);
  ASSERT_TRUE(session.WaitForText(" Board 1   9,6 ", kPatience)) << session.ScreenText();
  ASSERT_TRUE(session.WaitForText("Undo 1    modified", kPatience)) << session.ScreenText();
  for (int column = 3; column <= 6; ++column) EXPECT_EQ(session.CellAt(8, column).glyph, U'\u2593');

  // Foreground 12 from the lower swatch row (left button), background 2 from the upper one
  // (right button), then Space at a clicked cell.
  session.Click(7, 75);
  session.Click(6, 73, 3);
  session.Click(15, 40);
  ASSERT_TRUE(session.WaitForText(" Board 1  15,40", kPatience)) << session.ScreenText();
  session.Type(U" s");
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.RowText(24).ends_with("Undo 2    saved    H help"); }, kPatience))
      << session.ScreenText();

  std::string expected = created;
  const std::string item("\xB2\x0F\x01\x00", 4);
  for (int column = 3; column <= 6; ++column)
    expected.replace(RecordOffset(CellIndex(1, 8, column)), kCellRecordSize, item);
  expected.replace(RecordOffset(CellIndex(1, 9, 6)), kCellRecordSize, item);
  expected.replace(RecordOffset(CellIndex(1, 15, 40)), kCellRecordSize,
                   std::string("\xB2\x0C\x02\x00", 4));
  EXPECT_TRUE(file() == expected) << "the save wrote more or less than the painted cells";

  QuitWithoutSaving();
  EXPECT_EQ(session.MouseMode(), VTERM_PROP_MOUSE_NONE);
}

TEST(PlainInTerminal, NeverAsksForTheMouse) {
  TempDir dir;
  PtySession session(kEditor, {}, dir.path(), 24, 80);
  ASSERT_TRUE(EnterWorld(session, U"edit", kPatience)) << session.ScreenText();
  ASSERT_TRUE(session.WaitForText("Place Item", kPatience)) << session.ScreenText();
  session.Pump(milliseconds(200));
  EXPECT_EQ(session.MouseMode(), VTERM_PROP_MOUSE_NONE);
}

// Text typed past the player, a box line with a corner, and a paste typed from where it began,
// with S among the pasted letters: the saved bytes hold the cells, and the paste saved nothing.
TEST_F(ExtendedInTerminal, TypesDrawsLinesAndPastesOntoTheBoard) {
  session.Type(U"t");
  session.Type(U"Hi");  // the player stands at row 12, column 30: typing skips over it
  session.Key(VTERM_KEY_ESCAPE);
  session.Pump(milliseconds(100));  // a lone Escape, not Alt with the next key
  session.Key(VTERM_KEY_DOWN);
  session.Key(VTERM_KEY_DOWN);
  session.Type(U"d");
  session.Key(VTERM_KEY_RIGHT);
  session.Key(VTERM_KEY_RIGHT);
  session.Key(VTERM_KEY_DOWN);
  session.Type(U"dd");  // double, then off
  ASSERT_TRUE(session.WaitForText(" Board 1  15,35", kPatience)) << session.ScreenText();
  session.Send("\x1b[200~aS\r\ncd\x1b[201~");
  ASSERT_TRUE(session.WaitForText(" Board 1  16,37", kPatience)) << session.ScreenText();
  EXPECT_TRUE(file() == created) << "a pasted S saved the world";
  session.Type(U"s");
  ASSERT_TRUE(session.WaitFor([&] { return file() != created; }, kPatience));

  auto cell = [](char code) { return std::string{code, '\x0F', '\x01', '\x00'}; };
  const std::string saved = file();
  EXPECT_EQ(Record(saved, 1, 12, 31), cell('H'));
  EXPECT_EQ(Record(saved, 1, 12, 32), cell('i'));
  EXPECT_EQ(Record(saved, 1, 14, 33), cell('\xC4'));  // -
  EXPECT_EQ(Record(saved, 1, 14, 34), cell('\xC4'));
  EXPECT_EQ(Record(saved, 1, 14, 35), cell('\xBF'));  // the corner
  EXPECT_EQ(Record(saved, 1, 15, 35), cell('a'));     // the paste over the line's end
  EXPECT_EQ(Record(saved, 1, 15, 36), cell('S'));
  EXPECT_EQ(Record(saved, 1, 16, 35), cell('c'));
  EXPECT_EQ(Record(saved, 1, 16, 36), cell('d'));
  EXPECT_EQ(session.CellAt(14, 35).glyph, U'\u2510');
  QuitWithoutSaving();
}

}  // namespace
}  // namespace kvl::test
