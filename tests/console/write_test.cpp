// Screen rules: glyphs and control codes, wrapping, line ends, scrolling, ranges, pages.
#include <gtest/gtest.h>

#include "console_fixture.hpp"
#include "support/case_name.hpp"

namespace kvl::test {
namespace {

using Position = std::pair<int, int>;

// One write on a fresh console: where the cursor starts, what is written, and the cursor and rows
// expected afterwards. An empty rows list checks the cursor alone.
struct WriteCase {
  const char* name;
  Position start;
  std::string text;
  // Column 81 means that column 80 has been filled and the cursor is waiting: the move to the next
  // row comes with the next glyph or line end.
  Position cursor;
  std::vector<std::pair<int, std::string>> rows;  // row, its text without trailing blanks
};

// Joins the console fixture with the case table, so each case runs on its own console and the
// helpers Row and Cursor stay available.
class WriteText : public ConsoleTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteText, MovesTheCursorAndFillsRows) {
  const WriteCase& c = GetParam();
  console.MoveCursor(c.start.first, c.start.second);
  console.WriteText(c.text);
  EXPECT_EQ(Cursor(), c.cursor);
  for (const auto& [row, text] : c.rows) EXPECT_EQ(Row(row), text) << "row " << row;
}

// Written from column 2, this fills the row exactly to column 80 and leaves the cursor waiting.
const std::string k79(79, 'x');

// Tab stops are columns 1, 9, 17 and so on, so a tab from 75 passes the last stop, 73, and ends at
// 81, waiting. From that state, left counts from column 80 and gives 79, while right gives column
// 1 of the next row. Literals such as "a\x0b" "b" are split because a hex escape would otherwise
// take the following "b" as another digit. Strings starting with a zero byte are given their
// length for the same reason as any embedded zero: a literal alone would end there.
INSTANTIATE_TEST_SUITE_P(
    Codes, WriteText,
    ::testing::Values(
        WriteCase{"Plain", {3, 5}, "abc", {3, 8}, {{3, "    abc"}}},
        WriteCase{"TabToNextStop", {1, 1}, "a\tb", {1, 10}, {{1, "a       b"}}},
        WriteCase{"TabOnAStopGoesToTheNext", {1, 9}, "\t", {1, 17}, {}},
        WriteCase{"TabNearRowEndWaits", {1, 75}, "\t", {1, 81}, {}},
        WriteCase{"LineFeedEndsTheLine", {2, 5}, "a\nb", {3, 2}, {{2, "    a"}, {3, "b"}}},
        WriteCase{"CarriageReturnEndsTheLine", {2, 5}, "a\rb", {3, 2}, {{2, "    a"}, {3, "b"}}},
        WriteCase{"Home",
                  {5, 5},
                  "a\x0b"
                  "b",
                  {1, 2},
                  {{1, "b"}, {5, "    a"}}},
        WriteCase{"Right",
                  {2, 1},
                  "a\x1c"
                  "b",
                  {2, 4},
                  {{2, "a b"}}},
        WriteCase{"RightAtRowEndGoesDown", {2, 80}, "\x1c", {3, 1}, {}},
        WriteCase{"RightStopsBottomRight", {24, 80}, "\x1c", {24, 80}, {}},
        WriteCase{"Left",
                  {2, 3},
                  "\x1d"
                  "b",
                  {2, 3},
                  {{2, " b"}}},
        WriteCase{"LeftAtRowStartGoesUp", {2, 1}, "\x1d", {1, 80}, {}},
        WriteCase{"LeftStopsTopLeft", {1, 1}, "\x1d", {1, 1}, {}},
        WriteCase{"UpAndDown", {5, 7}, "\x1e\x1e\x1f", {4, 7}, {}},
        WriteCase{"UpStopsOnRow1", {1, 7}, "\x1e", {1, 7}, {}},
        WriteCase{"DownStopsOnRow24NoScroll", {24, 7}, "a\x1f", {24, 8}, {{24, "      a"}}},
        WriteCase{"OtherCodesAreGlyphs",
                  {1, 1},
                  std::string("\x00\x01\x08\x1b\xdb\xff", 6),
                  {1, 7},
                  {{1, std::string("\x00\x01\x08\x1b\xdb\xff", 6)}}},
        WriteCase{"Column80Waits", {1, 2}, k79, {1, 81}, {{1, " " + k79}, {2, ""}}},
        WriteCase{"NextGlyphWraps", {1, 2}, k79 + "y", {2, 2}, {{2, "y"}}},
        WriteCase{"LineEndFromWaitingIsOne", {1, 2}, k79 + "\ny", {2, 2}, {{2, "y"}}},
        WriteCase{"BellKeepsTheWait", {1, 2}, k79 + "\a", {1, 81}, {}},
        WriteCase{"LeftFromWaiting", {1, 2}, k79 + "\x1d", {1, 79}, {}},
        WriteCase{"RightFromWaiting", {1, 2}, k79 + "\x1c", {2, 1}, {}}),
    CaseName());

TEST_F(ConsoleTest, BellRingsThePortAndShowsNothing) {
  console.WriteText("\a");
  EXPECT_EQ(port.Bells(), 1);
  // The cell is still blank: code 7 rings the port and draws no glyph.
  EXPECT_EQ(At(1, 1).code, ' ');
}

TEST_F(ConsoleTest, ClearCodeClearsInCurrentColours) {
  console.WriteText("junk");
  console.SetColor(14, 1);
  // The clear code uses the colours current when it is written, not those of "junk", and sends the
  // cursor home. Both corners are checked to show that the fill covers rows 1 to 24.
  console.WriteText("\x0c");
  EXPECT_EQ(Cursor(), Position(1, 1));
  EXPECT_EQ(At(1, 1), MakeCell(' ', 14, 1));
  EXPECT_EQ(At(24, 80), MakeCell(' ', 14, 1));
}

TEST_F(ConsoleTest, WriteLineEndsTheLineOnceEvenAfterColumn80) {
  console.WriteLine("ab");
  EXPECT_EQ(Cursor(), Position(2, 1));
  // The 80 glyphs fill row 2 and leave the cursor waiting there. The line end uses up that wait,
  // so the next row is 3, not 4.
  console.WriteLine(std::string(80, 'z'));
  EXPECT_EQ(Cursor(), Position(3, 1));
  console.WriteLine("");
  EXPECT_EQ(Cursor(), Position(4, 1));
  EXPECT_EQ(Row(1), "ab");
  EXPECT_EQ(Row(2), std::string(80, 'z'));
}

TEST_F(ConsoleTest, LineEndOnRow24ScrollsRows1To24Only) {
  for (int row = 1; row <= 24; ++row) {
    console.MoveCursor(row, 1);
    console.WriteText(std::to_string(row));
  }
  console.SetColor(2, 3);
  // The cursor still stands after "24", so the row becomes "24!" before its line end scrolls it to
  // row 23. Row 1 is lost, and the new row 24 is blank in the current colours, 2 on 3. Row 25
  // keeps 7 on 0 because it takes no part in the scroll.
  console.WriteLine("!");
  EXPECT_EQ(Cursor(), Position(24, 1));
  EXPECT_EQ(Row(1), "2");
  EXPECT_EQ(Row(23), "24!");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(At(24, 1), MakeCell(' ', 2, 3));
  EXPECT_EQ(Row(25), "");
  EXPECT_EQ(At(25, 1), MakeCell(' ', 7, 0));
}

TEST_F(ConsoleTest, WrapOnRow24Scrolls) {
  console.MoveCursor(24, 80);
  // "a" fills the last column without scrolling; "b" causes the wrap. That is why "a" ends up on
  // row 23 and "b" starts row 24.
  console.WriteText("ab");
  EXPECT_EQ(Cursor(), Position(24, 2));
  EXPECT_EQ(Row(23), std::string(79, ' ') + "a");
  EXPECT_EQ(Row(24), "b");
}

TEST_F(ConsoleTest, RangesAreCheckedAfterRounding) {
  struct Case {
    double a, b;
    int move_error, colour_error;
  };
  // Halves round to the even neighbour before the check. So 0.5 becomes row 0 and is refused,
  // while 24.5 becomes 24 and 80.5 becomes 80, both accepted. Colours allow 0 to 31 for the
  // foreground and 0 to 15 for the background: -0.4 counts as 0 and passes, but a background of
  // 15.5 becomes 16 and fails. 1e30 must give error 5 as well.
  const Case cases[] = {
      {1, 1, 0, 0},       {24, 80, 0, 5},     {0, 1, 5, 0},    {25, 1, 5, 0},
      {1, 0, 5, 0},       {1, 81, 5, 5},      {0.5, 1, 5, 0},  {1.5, 80.5, 0, 5},
      {24.4, 1, 0, 0},    {-0.4, 15.4, 5, 0}, {31, 15, 5, 0},  {32, 0, 5, 5},
      {-1, 0, 5, 5},      {0, 16, 5, 5},      {1e30, 1, 5, 5}, {24.5, 15.5, 0, 5},
      {31.4, 15.4, 5, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { console.MoveCursor(c.a, c.b); }), c.move_error)
        << "MoveCursor(" << c.a << ", " << c.b << ")";
    EXPECT_EQ(ErrorOf([&] { console.SetColor(c.a, c.b); }), c.colour_error)
        << "SetColor(" << c.a << ", " << c.b << ")";
  }
}

TEST_F(ConsoleTest, ColoursTakeForegroundMod16WithBlinkAndBackgroundMod8) {
  struct Case {
    double fg, bg;
    Cell cell;
  };
  // A foreground of 16 or more sets blink and keeps the remainder: 20 is colour 4 blinking, and
  // background 9 becomes 1. Rounding comes first, with halves to even, so 2.5 gives 2 and 3.5
  // gives 4.
  const Case cases[] = {
      {15, 1, MakeCell('x', 15, 1)},        {16, 8, MakeCell('x', 0, 0, true)},
      {31, 15, MakeCell('x', 15, 7, true)}, {20, 9, MakeCell('x', 4, 1, true)},
      {2.5, 0, MakeCell('x', 2, 0)},        {3.5, 0, MakeCell('x', 4, 0)},
  };
  for (const Case& c : cases) {
    console.SetColor(c.fg, c.bg);
    // Going back to the corner makes each case overwrite the same cell, which the check then
    // reads.
    console.MoveCursor(1, 1);
    console.WriteText("x");
    EXPECT_EQ(Describe(At(1, 1)), Describe(c.cell)) << c.fg << "," << c.bg;
  }
}

TEST_F(ConsoleTest, WritesGoToTheActivePageAndCopyShowsThem) {
  // The first argument is the page written to, the second the page shown. Text on page 1 therefore
  // stays out of view until CopyPage(1, 0) copies it to page 0.
  console.SelectPages(1, 0);
  console.WriteText("hidden");
  EXPECT_EQ(RowTrimmed(console.PageAt(1), 1), "hidden");
  EXPECT_EQ(RowTrimmed(console.VisiblePage(), 1), "");
  console.CopyPage(1, 0);
  EXPECT_EQ(RowTrimmed(console.VisiblePage(), 1), "hidden");
  console.SelectPages(0, 1);
  EXPECT_EQ(console.ActivePage(), 0);
  EXPECT_EQ(console.VisiblePageIndex(), 1);
  // Page 0 is now active and page 1 visible. The clear must follow the active page, so the text on
  // view survives.
  console.ClearScreen();
  EXPECT_EQ(RowTrimmed(console.PageAt(0), 1), "");
  EXPECT_EQ(RowTrimmed(console.PageAt(1), 1), "hidden");
}

TEST_F(ConsoleTest, PageNumbersOtherThan0And1AreRefused) {
  // 1.6 is refused because it rounds to 2. Each bad number is tried in both positions, with a
  // valid 0 in the other, so both arguments have to be checked.
  for (double bad : {-1.0, 2.0, 1.6}) {
    EXPECT_EQ(ErrorOf([&] { console.SelectPages(bad, 0); }), 5) << bad;
    EXPECT_EQ(ErrorOf([&] { console.SelectPages(0, bad); }), 5) << bad;
    EXPECT_EQ(ErrorOf([&] { console.CopyPage(bad, 0); }), 5) << bad;
    EXPECT_EQ(ErrorOf([&] { console.CopyPage(0, bad); }), 5) << bad;
  }
  // After all the refusals the selection is still the one the console started with.
  EXPECT_EQ(console.ActivePage(), 0);
  EXPECT_EQ(console.VisiblePageIndex(), 0);
}

TEST_F(ConsoleTest, TextModeBlanksBothPagesAndShowsPage0) {
  console.SetColor(14, 1);
  console.SelectPages(1, 1);
  console.WriteText("one");
  console.SetTextMode();
  // Both pages equal a default Page, even though colours 14 on 1 are current: the blanking does
  // not use them.
  EXPECT_EQ(console.PageAt(0), Page{});
  EXPECT_EQ(console.PageAt(1), Page{});
  EXPECT_EQ(console.ActivePage(), 0);
  EXPECT_EQ(console.VisiblePageIndex(), 0);
  EXPECT_EQ(Cursor(), Position(1, 1));
  // The mode change leaves the current colours alone, so the next glyph still appears in 14 on 1.
  console.WriteText("a");
  EXPECT_EQ(At(1, 1), MakeCell('a', 14, 1));
}

TEST_F(ConsoleTest, VideoBiosCallsAreRecordedOnly) {
  console.VideoBiosCall(0x1201, 0x30);
  console.VideoBiosCall(3, 0x30);
  // Calls are kept in order with both arguments unchanged, and page 0 stays blank because they
  // draw nothing.
  EXPECT_EQ(console.VideoBiosCalls(),
            (std::vector<std::pair<int, int>>{{0x1201, 0x30}, {3, 0x30}}));
  EXPECT_EQ(console.PageAt(0), Page{});
}

}  // namespace
}  // namespace kvl::test
