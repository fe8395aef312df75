// Item placement and the pattern selector: what Space and Tab place, in memory, on screen and in
// the saved file; the 14 patterns with their palette marker; the last-character pattern.
#include <gtest/gtest.h>

#include <vector>

#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

constexpr int kLastCharPattern = 6;
// The character each pattern places; the last-character pattern places a space until
// something else has been placed.
constexpr int kPatternCodes[14] = {219, 178, 177, 176, 32, 206, 32, 4, 132, 157, 3, 6, 159, 8};

// Presses of P that select a pattern, from the pattern the editor starts with.
int PressesFor(int pattern) {
  return (pattern + 13) % 14;
}

// P steps 1, 2, ..., 13, 0, 1: one arrow marks the pattern, above the top palette row
// (pointing down) for 0-6 and below the bottom row (pointing up) for 7-13; Space then places
// that pattern's character.
TEST(PatternSelector, StepsThroughEveryPatternAndWraps) {
  for (int presses = 0; presses <= 15; ++presses) {
    SCOPED_TRACE(presses);
    EditingSession s;
    s.Press("p", presses).Press({" "});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

    const int pattern = (1 + presses) % 14;
    EXPECT_EQ(s.editor.CurrentPattern, pattern);
    std::string top(7, ' '), bottom(7, ' ');
    const bool above = pattern < 7;
    (above ? top : bottom)[pattern % 7] = static_cast<char>(above ? 25 : 24);
    EXPECT_EQ(MarkerRows(s.Screen(), 62, 68), top + "|" + bottom);
    EXPECT_EQ(s.ScreenCell(above ? 5 : 8, 62 + pattern % 7), Looks(above ? 25 : 24, 14, 1));

    const int code = kPatternCodes[pattern];
    EXPECT_EQ(s.HeldCell(kMarkRow, kMarkColumn), Describe(WorldCell{std::uint8_t(code), 15, 1, 0}));
    EXPECT_EQ(s.ScreenCell(6, 68), Looks(code, 15, 0)) << "the last-character slot";
  }
}

struct PlaceCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<int> placed;  // columns of row kMarkRow that take the item
  int cursor_column;
  float foreground;
};

// Pattern 3 (176) in foreground 4 on background 10: the cells hold the colours as chosen, the
// screen shows a background of 8-15 as the colour 8 lower and a foreground of 16-31 blinking,
// and S writes exactly the placed cells (and the player stored at the screen build).
TEST(PlaceItem, PlacesThePatternInTheCurrentColours) {
  const std::string right = kRight;
  const PlaceCase cases[] = {
      {"Space", {" "}, {kMarkColumn}, kMarkColumn, 4},
      {"Space, then away", {" ", right}, {kMarkColumn}, kMarkColumn + 1, 4},
      {"draw mode", {"\t", right, right, "\t"}, {30, 31, 32}, 32, 4},
      {"draw mode off, then away", {"\t", right, "\t", right}, {30, 31}, 32, 4},
      {"blinking", {"f", " ", right}, {kMarkColumn}, kMarkColumn + 1, 20},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditingSession s;
    s.Press("p", PressesFor(3)).Press("c", 5).Press("v", 9);
    for (const std::string& key : c.keys) s.Press({key});
    s.Press({"s"});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

    const WorldCell item{176, std::uint8_t(c.foreground), 10, 0};
    std::vector<CellRecord> records = {
        {CellIndex(1, kPlayerRow, kPlayerColumn), {2, 15, 1, kPlayerStartKind}}};
    for (int column : c.placed) {
      EXPECT_EQ(s.HeldCell(kMarkRow, column), Describe(item)) << column;
      const std::string shown =
          column == c.cursor_column ? Looks(197, 15, 0) : Looks(176, 4, 2, c.foreground >= 16);
      EXPECT_EQ(s.ScreenCell(kMarkRow, column), shown) << column;
      records.push_back({CellIndex(1, kMarkRow, column), item});
    }
    EXPECT_TRUE(s.File() == EditingWorld(records)) << "only the placed cells change in the file";
  }
}

struct LastCharCase {
  const char* name;
  std::vector<std::string> between;  // keys after placing the yen sign, ending on (12, 31)
  WorldCell placed;                  // what pattern 6 places then
};

// Pattern 6 repeats the character placed last, of any pattern; every drawing of the player (Z,
// the repaint) turns it into a space, while the slot keeps showing the old character until the
// next status repaint.
TEST(PlaceItem, LastCharacterPattern) {
  const std::string right = kRight;
  const LastCharCase cases[] = {
      {"right after", {right}, {157, 15, 1, 0}},
      {"after a colour step", {right, "c"}, {157, 0, 1, 0}},
      {"after Z", {right, "z"}, {32, 15, 1, 0}},
      {"after a repaint", {right, "~"}, {32, 15, 1, 0}},
  };
  for (const LastCharCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto script = [&](EditingSession& s) {
      s.Press("p", PressesFor(9)).Press({" "});
      for (const std::string& key : c.between) s.Press({key});
      s.Press("p", 11);  // from 9 round to 6
    };
    EditingSession chosen;
    script(chosen);
    ASSERT_EQ(chosen.Run(), Scenario::kScriptEnded);
    ASSERT_EQ(chosen.editor.CurrentPattern, kLastCharPattern);
    EXPECT_EQ(chosen.ScreenCell(6, 68), Looks(157, 15, 0));

    EditingSession placed;
    script(placed);
    placed.Press({" "});
    ASSERT_EQ(placed.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(placed.HeldCell(kMarkRow, kMarkColumn), Describe(WorldCell{157, 15, 1, 0}));
    EXPECT_EQ(placed.HeldCell(kMarkRow, kMarkColumn + 1), Describe(c.placed));
    EXPECT_EQ(placed.ScreenCell(6, 68), Looks(c.placed.code, 15, 0));
  }
}

}  // namespace
}  // namespace kvl::test
