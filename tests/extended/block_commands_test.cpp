// The block keys of extended mode on the scripted console: the selection shown reversed on the
// screen only, and what select, copy, paste, fill, erase and flood fill show and save.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editing_session.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

const std::string kEscape("\x1b");

// The reversed cells of a page as the block they make up, "top,left-bottom,right", or "none";
// "scattered" when they are not one whole block.
std::string Reversed(const Page& page) {
  int top = 99, left = 99, bottom = 0, right = 0, count = 0;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (!page.At(row, column).reversed) continue;
      ++count;
      top = std::min(top, row);
      bottom = std::max(bottom, row);
      left = std::min(left, column);
      right = std::max(right, column);
    }
  }
  if (count == 0) return "none";
  if (count != (bottom - top + 1) * (right - left + 1)) return "scattered";
  return std::to_string(top) + "," + std::to_string(left) + "-" + std::to_string(bottom) + "," +
         std::to_string(right);
}

struct SelectionCase {
  const char* name;
  std::vector<std::string> keys;
  std::string reversed;
};

// The terminal is given exactly the page the editor drew, selection included; the world and
// its history never see a selection.
TEST(Selection, IsShownReversedAndChangesNoCell) {
  const std::string r = kRight, d = kDown, u = kUp, l = kLeft;
  const SelectionCase cases[] = {
      {"M alone: the cursor's cell", {"m"}, "12,30-12,30"},
      {"stretching with the cursor", {"m", r, r, d}, "12,30-13,32"},
      {"up and left of its corner", {"m", u, l, l}, "11,28-12,30"},
      {"to the board's corner and no further", {"m", kPageDown, kEnd, r, d}, "12,30-23,59"},
      {"fixed by M", {"m", r, "m", d, d}, "12,30-12,31"},
      {"M once more starts afresh", {"m", r, "m", d, "m"}, "13,31-13,31"},
      {"Escape clears it", {"m", r, d, kEscape}, "none"},
      {"another board clears it", {"m", r, "b"}, "none"},
      {"drawing in it keeps it", {"m", r, d, "m", " ", "\t", u}, "12,30-13,31"},
      {"the key help hides it", {"m", r, d, "h"}, "none"},
      {"and it comes back after", {"m", r, d, "h", "x"}, "12,30-13,31"},
      {"a repaint keeps it", {"m", r, d, "~"}, "12,30-13,31"},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExtendedSession session;
    session.Keys(c.keys);
    session.Run();
    EXPECT_EQ(Reversed(session.Screen()), c.reversed);
    EXPECT_TRUE(session.port.LastPresented() == session.Screen());
  }
  const Outcome selected = RunKeys({"m", r, d});
  const Outcome plain = RunKeys({r, d});
  EXPECT_TRUE(selected.file == plain.file);
  Page page = selected.page;
  for (Cell& cell : page.cells) cell.reversed = false;
  EXPECT_TRUE(page == plain.page) << PageText(page);
}

// The board 1 cells of rows from..to, columns from..to as looks, row by row.
std::vector<std::string> ScreenLooks(const ExtendedSession& s, const Block& area) {
  std::vector<std::string> looks;
  for (int row = area.top; row <= area.bottom; ++row) {
    for (int column = area.left; column <= area.right; ++column)
      looks.push_back(s.ScreenCell(row, column));
  }
  return looks;
}

const std::string kItem = Looks(178, 15, 1);
const std::string kGround = Looks(' ', 15, 0);
const std::string kGlyph = Looks(197, 15, 0);
const std::string kMark = Looks('A', 4, 2);
const std::string kPlayer = Looks(2, 14, 4);

struct ShownCase {
  const char* name;
  std::vector<std::string> keys;
  Block area;                        // a block of the board
  std::vector<std::string> looks;    // how its cells show, row by row
  std::vector<std::string> records;  // and the file holds them, where given (HeldCell form)
};

TEST(BlockKeys, ShowAndSaveWhatTheyWrite) {
  const std::string r = kRight, d = kDown, l = kLeft;
  const std::string item = "178/15/1/0", blank = "32/15/0/0", mark = "65/4/2/0";
  const std::string flooded = "178/0/1/0", kFlooded = Looks(178, 0, 1);
  const ShownCase cases[] = {
      {"L fills the selection",
       {"m", r, d, "m", "l", r},
       {12, 29, 13, 33},
       {kGround, kItem, kItem, kGround, kGround,  //
        kGround, kItem, kItem, kGlyph, kGround},
       {blank, item, item, blank, blank, blank, item, item, blank, blank}},
      {"Delete erases it to blanks",
       {" ", r, " ", "m", l, "m", kDelete, d},
       {12, 29, 12, 32},
       {kGround, kGround, kGround, kGround},
       {blank, blank, blank, blank}},
      {"K copies, G pastes at the cursor",
       {"m", r, "m", "k", kEscape, d, d, "g", d},
       {14, 30, 14, 32},
       {kGround, kMark, kGround},
       {blank, mark, blank}},
      {"G is cut at the board's edge",
       {"m", r, "m", "k", kEscape, kEnd, "g", l, l},
       {12, 58, 13, 59},
       {kGround, kMark, kGround, kGround},
       {blank, mark, blank, blank}},
      {"the clipboard outlasts the selection and the board",
       {"m", "k", "b", "b", d, "g", d},
       {13, 30, 13, 30},
       {kMark},
       {mark}},
      {"G with nothing copied does nothing", {"g", d}, {12, 30, 12, 30}, {kMark}, {mark}},
      {"L with no selection does nothing", {"l", d}, {12, 30, 12, 30}, {kMark}, {mark}},
      {"O takes the joined cells of the same look",
       {d, "m", r, r, d, "m", "l", kEscape, "c", "o", kHome},
       {12, 29, 15, 33},
       {kGround, kMark,    kGround,  kGround,  kGround,  //
        kGround, kFlooded, kFlooded, kFlooded, kGround,  //
        kGround, kFlooded, kFlooded, kFlooded, kGround,  //
        kGround, kGround,  kGround,  kGround,  kGround},
       {blank, mark,    blank,   blank,   blank,  //
        blank, flooded, flooded, flooded, blank,  //
        blank, flooded, flooded, flooded, blank,  //
        blank, blank,   blank,   blank,   blank}},
      {"L around the player leaves it",
       {"m", kPageDown, kEnd, "m", "l", kHome},
       {20, 39, 20, 41},
       {kItem, kPlayer, kItem},
       {item, "2/15/1/1", item}},
  };
  for (const ShownCase& c : cases) {
    SCOPED_TRACE(c.name);
    ExtendedSession session;
    session.Keys(c.keys).Keys({"s"});
    session.Run();
    EXPECT_EQ(ScreenLooks(session, c.area), c.looks);
    if (c.records.empty()) continue;
    std::vector<std::string> records;
    for (int row = c.area.top; row <= c.area.bottom; ++row) {
      for (int column = c.area.left; column <= c.area.right; ++column)
        records.push_back(Describe(RecordAt(session.File(), row, column)));
    }
    EXPECT_EQ(records, c.records);
  }
}

// A flood fill over the whole blank board: every cell but the marked one and the player's
// takes the item, on screen and in the file, in one step.
TEST(BlockKeys, FloodFillOfTheWholeBoard) {
  ExtendedSession session;
  session.Keys({kHome, kPageUp, "o", kDown, "s"});
  session.Run();
  EXPECT_EQ(session.extended.history().UndoCount(), 1u);
  int items = 0;
  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column) {
      const bool item = Describe(RecordAt(session.File(), row, column)) == "178/15/1/0";
      const bool shown = session.ScreenCell(row, column) == kItem;
      EXPECT_EQ(item, shown || (row == 2 && column == 1)) << row << ", " << column;
      items += item;
    }
  }
  EXPECT_EQ(items, kBoardCells - 2);
  EXPECT_EQ(session.ScreenCell(kMarkRow, kMarkColumn), kMark);
  EXPECT_EQ(session.ScreenCell(kPlayerRow, kPlayerColumn), kPlayer);
  EXPECT_EQ(session.ScreenCell(2, 1), kGlyph);
}

}  // namespace
}  // namespace kvl::test

namespace kvl::test {
namespace {

// What the clipboard holds stands on the info line in place of the history fields from the
// moment it is filled (from outside, or by K) until the world next changes; text without
// colours of its own pastes in the current ones; K tells its listeners.
TEST(Clipboard, ShowsWhatItHoldsUntilTheWorldChanges) {
  const Clipboard text{1, 2, {{'h', 4, 0}, {'i', 4, 0}}, true};
  const std::string r = kRight;
  struct InfoCase {
    std::vector<std::string> keys;
    std::string line;  // the end of the info line
    bool pasted = false;
    bool copied = false;
  };
  const InfoCase cases[] = {
      {{r}, "Cell  32 15/0   Item \xB2 15/1  Draw off Clip 2x1 GREETI... H help"},
      {{r, "m", r, "b"}, "Cell  32 15/0   Item \xB2 15/1  Draw off Clip 2x1 GREETI... H help"},
      {{r, "g", r}, "Cell 105 15/1   Item \xB2 15/1  Draw off Undo 1    modified H help", true},
      {{r, "g", "m", r, "k"},
       "Cell 105 15/1   Item \xB2 15/1  Draw off Clip 2x1           H help",
       true,
       true},
      {{r, "g", "m", r, "k", "u"},
       "Cell  32 15/0   Item \xB2 15/1  Draw off Undo 0             H help",
       false,
       true},
      {{"s"}, "Cell  65  4/2   Item \xB2 15/1  Draw off Undo 0    saved    H help"},
  };
  for (const InfoCase& c : cases) {
    ExtendedSession session;
    session.extended.GiveClipboard(text, "GREETING.TXT");
    std::vector<Clipboard> told;
    session.extended.WhenCopied([&told](const Clipboard& copied) { told.push_back(copied); });
    session.Keys(c.keys).Run();
    EXPECT_TRUE(session.InfoLine().ends_with(c.line)) << session.InfoLine();
    if (c.pasted) {
      EXPECT_EQ(session.HeldCell(12, 31), "104/15/1/0");
      EXPECT_EQ(session.HeldCell(12, 32), "105/15/1/0");
    }
    ASSERT_EQ(told.size(), c.copied ? 1u : 0u);
    if (c.copied) {
      EXPECT_EQ(told[0], (Clipboard{1, 2, {{'h', 15, 1}, {'i', 15, 1}}, false}));
    }
  }
}

}  // namespace
}  // namespace kvl::test
