// The mouse in extended mode on the scripted console: clicks and drags on the board, the
// pattern palette and the colour swatches give what the keys that step there give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/port.hpp"
#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

using Keys = std::vector<std::string>;

// Turns a mouse event into the same kind of string as a key, so clicks and arrows can share one
// scripted list. Row and column are narrowed to eight bits, so they must stay within 0 to 255;
// without the casts the braces would reject the int arguments.
std::string Mouse(MouseReport::Action action, int row, int column,
                  MouseReport::Button button = MouseReport::kLeft) {
  return MouseKeyText(
      {action, button, static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)});
}
std::string Press(int row, int column, MouseReport::Button button = MouseReport::kLeft) {
  return Mouse(MouseReport::kPress, row, column, button);
}
std::string Drag(int row, int column) {
  return Mouse(MouseReport::kDrag, row, column);
}
// The button is the default left one, even when the release follows a right or middle press.
std::string Release(int row, int column) {
  return Mouse(MouseReport::kRelease, row, column);
}

// A count of 0 gives an empty list, which ArrowsTo relies on when the target shares the start
// cell's row or column; a negative count would turn into a huge size.
Keys Times(const std::string& key, int n) {
  return Keys(static_cast<std::size_t>(n), key);
}

Keys Join(std::initializer_list<Keys> parts) {
  Keys keys;
  for (const Keys& part : parts) keys.insert(keys.end(), part.begin(), part.end());
  return keys;
}

// The arrows from the start cell (row 12, column 30) to row, column, rows first.
Keys ArrowsTo(int row, int column) {
  // ArrowsTo(10, 10) gives two Ups, then twenty Lefts. On an equal row the choice falls to Down,
  // but zero times.
  return Join({Times(row < kMarkRow ? kUp : kDown, std::abs(row - kMarkRow)),
               Times(column < kMarkColumn ? kLeft : kRight, std::abs(column - kMarkColumn))});
}

// Two scripts that must end alike. An empty keys list means the mouse script has to leave
// everything as a run without input does.
struct SameAsKeys {
  const char* name;
  Keys mouse;
  Keys keys;
};

// The world saved after each, and the screen above the info line (whose step count may differ
// where a drag is one step and the keys several).
TEST(Mouse, GivesWhatTheKeysThatStepThereGive) {
  const std::string r = kRight;
  const MouseReport::Button right = MouseReport::kRight, middle = MouseReport::kMiddle;
  // Arrows paint while draw mode is on, so a key script that must walk without a trail turns it
  // off with a second Tab and on again at the target. Palette and swatch cases end in a space to
  // put the chosen item on the board, where the saved file shows it. In the edge case, column 75
  // is held at 59: the drag from 2,58 paints 2,58, then 2,59, then 1,59.
  const SameAsKeys cases[] = {
      {"a click on a board cell moves the cursor",
       {Press(14, 33), Release(14, 33)},
       ArrowsTo(14, 33)},
      {"to the corners",
       {Press(1, 1), Release(1, 1), Press(23, 59)},
       {kHome, kPageUp, kEnd, kPageDown}},
      {"in draw mode the item lands where the cursor does",
       {"\t", Press(14, 30), Release(14, 30)},
       Join({{"\t", "\t"}, ArrowsTo(14, 30), {"\t"}})},
      {"the right and middle buttons do nothing on the board",
       {Press(14, 33, right), Release(14, 33), Press(14, 33, middle), Drag(14, 35)},
       {}},
      {"a click elsewhere does nothing",
       {Press(24, 5), Press(12, 61), Press(3, 70), Press(9, 62), Press(6, 69), Press(25, 80),
        Press(6, 79)},
       {}},
      {"moves and releases with no press do nothing", {Drag(10, 10), Release(10, 12)}, {}},
      {"the palette's bottom row", {Press(7, 64), " "}, Join({Times("p", 8), {" "}})},
      {"the palette's top row", {Press(6, 68), Press(6, 62), " "}, Join({Times("p", 13), {" "}})},
      {"the right button chooses no pattern", {Press(7, 64, right), " "}, {" "}},
      {"a swatch with the left button: the foreground",
       {Press(7, 75), " "},
       Join({Times("c", 13), {" "}})},
      {"with the right button: the background", {Press(6, 73, right), " "}, {"v", " "}},
      {"a blinking foreground while flashing is on",
       {"f", Press(6, 72), " "},
       Join({{"f"}, Times("c", 2), {" "}})},
      {"a drag paints its row, the first cell too",
       {Press(12, 30), Drag(12, 31), Drag(12, 33), Release(12, 33)},
       {" ", r, " ", r, " ", r, " "}},
      {"a fast diagonal drag leaves no gaps",
       {Press(10, 10), Drag(13, 13), Release(13, 13)},
       Join({ArrowsTo(10, 10), {" ", kDown, r, " ", kDown, r, " ", kDown, r, " "}})},
      {"past the board's edge the drag follows it",
       {Press(2, 58), Drag(2, 75), Drag(1, 75), Release(1, 59)},
       Join({ArrowsTo(2, 58), {" ", r, " ", kUp, " "}})},
      {"in draw mode too, each cell once",
       {"\t", Press(12, 31), Drag(12, 33), Drag(12, 31), Release(12, 31)},
       {"\t", "\t", r, "\t", r, r, kLeft, kLeft}},
      {"a drag that starts off the board paints nothing",
       {Press(12, 61), Drag(12, 50), Release(12, 50)},
       {}},
  };
  for (const SameAsKeys& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = RunKeys(c.mouse);
    const Outcome want = RunKeys(c.keys);
    EXPECT_EQ(got.file, want.file);
    for (int row = 1; row < 24; ++row) {
      EXPECT_EQ(RowTrimmed(got.page, row), RowTrimmed(want.page, row)) << "row " << row;
      // The row text above has its trailing blanks trimmed, so each cell is compared as well. The
      // ASSERT leaves the whole test at the first difference, and later cases then don't run.
      for (int column = 1; column <= kScreenColumns; ++column)
        ASSERT_EQ(got.page.At(row, column), want.page.At(row, column)) << row << ", " << column;
    }
  }
}

TEST(Mouse, ADragIsOneStep) {
  ExtendedSession session;
  // The stroke turns a corner: seven cells along row 3, then three more down column 9, ending at
  // 6,9.
  session.Keys({Press(3, 3), Drag(3, 9), Drag(6, 9), Release(6, 9)});
  session.Run();
  // Undo 1 is the point here: ten painted cells count as one step. Cell 178 and the item's \xB2
  // are the same code, and the space after \xB2 ends the hex escape.
  EXPECT_EQ(session.InfoLine(),
            " Board 1   6,9   Cell 178 15/1   Item \xB2 15/1  Draw off Undo 1    modified H help");
  EXPECT_EQ(session.editor.CursorRow, 6);
  EXPECT_EQ(session.editor.CursorColumn, 9);

  const Keys drag = {Press(3, 3), Drag(3, 9), Drag(6, 9), Release(6, 9)};
  // A single undo must bring back the file of a run without input, and a redo must restore the
  // whole stroke.
  EXPECT_TRUE(RunKeys(Join({drag, {"u"}})).file == RunKeys({}).file);
  EXPECT_TRUE(RunKeys(Join({drag, {"u", "r"}})).file == RunKeys(drag).file);
}

}  // namespace
}  // namespace kvl::test
