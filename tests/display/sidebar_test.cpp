// The sidebar cell for cell, and the status field for each combination of its flags.
#include <gtest/gtest.h>

#include "support/expected_sidebar.hpp"
#include "support/scenario.hpp"

namespace kvl::test {
namespace {

// A page filled with something the sidebar never writes, so every untouched cell shows.
const Cell kUntouched = MakeCell(' ', 4, 2);

// Clearing paints every cell in the colours set just before, here 4 on 2, which makes the page
// equal to kUntouched. Call it before the drawing under test, since it wipes the screen and leaves
// those colours set.
void FillPage(Console& console) {
  console.SetColor(4, 2);
  console.ClearScreen();
}

TEST(Sidebar, EveryCellOfEveryRowAndNothingElse) {
  Scenario s;
  FillPage(s.console);
  s.editor.DrawSidebar();

  // Rows and columns count from 1. Below row 23 and left of kSidebarColumn the fill must survive,
  // so a stray write fails just as a wrong sidebar cell does.
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const bool in_sidebar = row <= 23 && column >= kSidebarColumn;
      const Cell expected = in_sidebar ? ExpectedSidebarCell(row, column) : kUntouched;
      EXPECT_EQ(Describe(s.Screen().At(row, column)), Describe(expected))
          << "row " << row << ", column " << column;
    }
  }
  // Callers draw on in the colours the sidebar leaves: white on blue.
  s.console.ClearScreen();
  // A cleared cell takes the current colours, so one cell is enough to read them. The clear has to
  // follow the sweep, whose cells it erases.
  EXPECT_EQ(Describe(s.Screen().At(1, 1)), Describe(MakeCell(' ', 15, 1)));
}

// A non-null text must hold 11 characters, because the test indexes it from 0 to 10. With a null
// text, foreground and blink are not read.
struct StatusCase {
  float load, save, create, locked;
  const char* text;  // nullptr: the field keeps what it showed
  int foreground;
  bool blink;
};

class StatusField : public testing::TestWithParam<StatusCase> {};

TEST_P(StatusField, ShowsTheLastMessageThatApplies) {
  const StatusCase& c = GetParam();
  Scenario s;
  FillPage(s.console);
  s.editor.LoadStatus = c.load;
  s.editor.SaveStatus = c.save;
  s.editor.CreateStatus = c.create;
  s.editor.WorldLocked = c.locked;
  s.editor.ShowStatus();

  for (int column = 65; column <= 75; ++column) {
    const Cell expected =
        c.text == nullptr ? kUntouched : MakeCell(c.text[column - 65], c.foreground, 1, c.blink);
    EXPECT_EQ(Describe(s.Screen().At(4, column)), Describe(expected)) << "column " << column;
  }
  // The cells on either side catch a message longer than the field, which the loop above cannot
  // see.
  EXPECT_EQ(Describe(s.Screen().At(4, 64)), Describe(kUntouched));
  EXPECT_EQ(Describe(s.Screen().At(4, 76)), Describe(kUntouched));
}

constexpr const char* kBlank = "           ";

// The rows pin which message wins: creating covers loading in {0, 0, 1, 0}, and locked covers
// saving and creating in {0, 1, 1, 1}. Load 2 alone writes nothing, while load 1 alone blanks the
// field.
INSTANTIATE_TEST_SUITE_P(Flags, StatusField,
                         testing::Values(StatusCase{0, 0, 0, 0, "Loading....", 14, true},
                                         StatusCase{1, 0, 0, 0, kBlank, 1, false},
                                         StatusCase{2, 0, 0, 0, nullptr, 0, false},
                                         StatusCase{1, 1, 0, 0, "Saving.....", 14, true},
                                         StatusCase{1, 2, 0, 0, kBlank, 1, false},
                                         StatusCase{2, 0, 1, 0, "Creating...", 14, true},
                                         StatusCase{0, 0, 1, 0, "Creating...", 14, true},
                                         StatusCase{1, 2, 2, 0, kBlank, 1, false},
                                         StatusCase{1, 2, 0, 1, "Locked.....", 14, false},
                                         StatusCase{0, 1, 1, 1, "Locked.....", 14, false}),
                         // Named by the flags, as Load1Save2Create0Locked1.
                         [](const testing::TestParamInfo<StatusCase>& info) {
                           const StatusCase& c = info.param;
                           auto flag = [](float value) {
                             // GoogleTest names allow no dots, and std::to_string of a float would
                             // give 1.000000, so the value becomes an int first.
                             return std::to_string(static_cast<int>(value));
                           };
                           return "Load" + flag(c.load) + "Save" + flag(c.save) + "Create" +
                                  flag(c.create) + "Locked" + flag(c.locked);
                         });

TEST(StatusField, WritesTheLastCharacterAndLeavesWhiteOnBlack) {
  Scenario s;
  FillPage(s.console);
  s.editor.LoadStatus = 2;
  s.editor.LastChar = "\x9D";
  s.editor.ShowStatus();
  EXPECT_EQ(Describe(s.Screen().At(6, 68)), Describe(MakeCell(0x9D, 15, 0)));
  EXPECT_EQ(Describe(s.Screen().At(6, 69)), Describe(kUntouched));

  s.console.ClearScreen();
  EXPECT_EQ(Describe(s.Screen().At(1, 1)), Describe(MakeCell(' ', 15, 0)));
}

}  // namespace
}  // namespace kvl::test
