// The foreground and background selectors and flashing: stepping and wrapping, the "F" and "B"
// markers beside the swatches (also where both share a position), and the selector flags.
#include <gtest/gtest.h>

#include <vector>

#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

struct ColourCase {
  const char* name;
  std::vector<std::string> keys;
  float foreground, background, flashing;
  const char* marks;  // marker rows 5 and 8 over the swatch columns 71-78
};

std::vector<std::string> Times(int n, const std::string& key) {
  return std::vector<std::string>(n, key);
}

std::vector<std::string> Then(std::vector<std::string> first,
                              const std::vector<std::string>& rest) {
  first.insert(first.end(), rest.begin(), rest.end());
  return first;
}

// Start values: foreground 15, background 1. Where both markers share a position the letter of
// the selector that ran last stays; a foreground of 16-31 is marked at its colour but counts as
// different from the background when the "B" leaves.
TEST(ColourSelectors, StepWrapAndMark) {
  const std::vector<std::string> fg4_bg3 = Then(Times(5, "c"), Times(2, "v"));
  const std::vector<std::string> fg20_bg4 = Then(Then(Times(5, "c"), {"f"}), Times(3, "v"));
  const ColourCase cases[] = {
      {"start", {}, 15, 1, 0, " B      |       F"},
      {"C from 15 wraps to 0", {"c"}, 0, 1, 0, "FB      |        "},
      {"C sixteen times", Times(16, "c"), 15, 1, 0, " B      |       F"},
      {"F blinks the same colour", {"f"}, 31, 1, 1, " B      |       F"},
      {"F twice", {"f", "F"}, 15, 1, 0, " B      |       F"},
      {"C from 31 wraps to 16", {"f", "c"}, 16, 1, 1, "FB      |        "},
      {"C sixteen times blinking", Then({"f"}, Times(16, "c")), 31, 1, 1, " B      |       F"},
      {"V onto the foreground", Times(14, "v"), 15, 15, 0, "        |       F"},
      {"V from 15 wraps to 0", Times(15, "v"), 15, 0, 0, "B       |       F"},
      {"F then V onto it", Then({"f"}, Times(14, "v")), 31, 15, 1, "        |       F"},
      {"V onto foreground 4", Then(fg4_bg3, {"v"}), 4, 4, 0, "    F   |        "},
      {"then C off the shared place", Then(fg4_bg3, {"v", "c"}), 5, 4, 0, "    BF  |        "},
      {"C onto the background", Times(2, "c"), 1, 1, 0, " B      |        "},
      {"F on the shared place", Then(Times(2, "c"), {"f"}), 17, 1, 1, " B      |        "},
      {"V onto blinking 4", fg20_bg4, 20, 4, 1, "    F   |        "},
      {"V off blinking 4", Then(fg20_bg4, {"v"}), 20, 5, 1, "    FB  |        "},
  };
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.name);
    EditingSession s;
    for (const std::string& key : c.keys) s.Press({key});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

    EXPECT_EQ(s.editor.CurrentForeground, c.foreground);
    EXPECT_EQ(s.editor.CurrentBackground, c.background);
    EXPECT_EQ(s.editor.Flashing, c.flashing);
    EXPECT_EQ(MarkerRows(s.Screen(), 71, 78), c.marks);
    const std::string marks = c.marks;
    for (std::size_t n = 0; n < marks.size(); ++n) {
      if (marks[n] == ' ' || marks[n] == '|') continue;
      const int row = n < 8 ? 5 : 8;
      const int column = 71 + static_cast<int>(n % 9);
      const std::string look =
          marks[n] == 'B' ? Looks('B', 3, 1) : Looks('F', 2, 1, c.flashing == 1);
      EXPECT_EQ(s.ScreenCell(row, column), look) << row << "," << column;
    }
    // Between commands no selector runs, and the next one steps.
    EXPECT_EQ(s.editor.InForegroundSelector, 0);
    EXPECT_EQ(s.editor.InBackgroundSelector, 0);
    EXPECT_EQ(s.editor.SelectorAdvance, 1);
    EXPECT_TRUE(s.File() == s.world);
  }
}

// Each selector run ends with a status repaint, which also writes the last character placed
// into its palette slot; a Z has just turned it into a space that the slot does not show yet.
TEST(ColourSelectors, EveryRunRepaintsTheLastCharacterSlot) {
  struct Case {
    const char* key;
    int slot;
  };
  for (const Case& c : {Case{"c", ' '}, Case{"v", ' '}, Case{"f", ' '}, Case{"p", 157}}) {
    SCOPED_TRACE(c.key);
    EditingSession s;
    s.Press("p", 8).Press({" ", "z", c.key});  // places the yen sign (157) first
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(s.ScreenCell(6, 68), Looks(c.slot, 15, 0));
  }
}

}  // namespace
}  // namespace kvl::test
