// The keyboard queue, waiting and presenting, and the scripted port's clock that drives them.
#include <gtest/gtest.h>

#include <functional>

#include "console_fixture.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

TEST_F(ConsoleTest, PollTakesKeysDueNowButLetsNoTimePass) {
  port.Key("a").Idle(2).Key(kUp);
  EXPECT_EQ(console.PollKey(), "a");
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(console.PollKey(), "");
  EXPECT_EQ(port.Clock(), 0);
  console.WaitForKey(0.5);  // part of the idle period
  EXPECT_EQ(port.Clock(), 0.5);
  EXPECT_EQ(console.PollKey(), "");
  console.WaitForKey(-1);  // the rest of it, without limit
  EXPECT_EQ(port.Clock(), 2);
  console.WaitForKey(-1);  // brings the key into the queue
  console.WaitForKey(-1);  // returns at once: a key is queued
  EXPECT_EQ(console.PollKey(), kUp);
  EXPECT_TRUE(port.ScriptDone());
  EXPECT_THROW(console.WaitForKey(1), ScriptEnded);
  EXPECT_EQ(console.PollKey(), "");  // polling never ends the script
}

TEST_F(ConsoleTest, WaitingPresentsOnlyAChangedVisiblePage) {
  port.Idle(10);
  console.WaitForKey(1);
  EXPECT_EQ(port.Presents(), 1);
  console.WaitForKey(1);
  EXPECT_EQ(port.Presents(), 1);
  console.SelectPages(1, 0);
  console.WriteText("hidden");
  console.WaitForKey(1);
  EXPECT_EQ(port.Presents(), 1);
  console.CopyPage(1, 0);
  console.Pause(0.25);
  EXPECT_EQ(port.Presents(), 2);
  EXPECT_EQ(RowTrimmed(port.LastPresented(), 1), "hidden");
  EXPECT_EQ(port.Clock(), 3.25);
}

// The port is told which cells changed: exactly those a write changed (conservatively, a cell
// changed and changed back), all of them when another page comes on view.
TEST(ConsoleChanges, PresentMarksTheCellsThatChanged) {
  struct Case {
    const char* what;
    std::function<void(Console&)> act;
    std::size_t marked;  // 0: nothing presented
  };
  const Case cases[] = {
      {"two glyphs", [](Console& c) { c.WriteText("ab"); }, 2},
      {"what the cells hold", [](Console& c) { c.WriteText("  "); }, 0},
      {"a clear of a blank page", [](Console& c) { c.ClearScreen(); }, 0},
      {"a clear in colour",
       [](Console& c) {
         c.SetColor(1, 2);
         c.ClearScreen();
       },
       kScreenRows * kScreenColumns},
      {"another page on view", [](Console& c) { c.SelectPages(1, 1); },
       kScreenRows * kScreenColumns},
      {"a hidden page",
       [](Console& c) {
         c.SelectPages(1, 0);
         c.WriteText("hidden");
       },
       0},
      {"a copy onto the visible page",
       [](Console& c) {
         c.SelectPages(1, 0);
         c.WriteText("xyz");
         c.CopyPage(1, 0);
       },
       3},
      {"a scroll",
       [](Console& c) {
         c.MoveCursor(24, 1);
         c.WriteText("a\n");
       },
       2},
      {"a restored copy",
       [](Console& c) {
         const Page before = c.ActiveCopy();
         c.WriteText("abc");
         c.RestoreActive(before);
       },
       3},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScriptedPort port;
    Console console(port, dir.path());
    port.Idle(10);
    console.WaitForKey(1);
    c.act(console);
    console.WaitForKey(1);
    EXPECT_EQ(port.Presents(), c.marked == 0 ? 1 : 2) << c.what;
    if (c.marked != 0) {
      EXPECT_EQ(port.LastChanged().count(), c.marked) << c.what;
    }
  }
}

TEST(ScriptedPortClock, TimeOfDayWrapsAtMidnightToTheHundredth) {
  struct Case {
    double clock, time_of_day;
  };
  const Case cases[] = {{0, 0},     {12.344, 12.34}, {86399.994, 86399.99}, {86399.996, 0},
                        {86400, 0}, {86401.5, 1.5},  {2 * 86400 + 7, 7}};
  for (const Case& c : cases) {
    ScriptedPort port;
    port.SetTime(c.clock);
    EXPECT_DOUBLE_EQ(port.TimeOfDay(), c.time_of_day) << c.clock;
  }
}

TEST_F(ConsoleTest, TimeOfDayIsThePortClock) {
  port.SetTime(86400 + 3600.5);
  EXPECT_DOUBLE_EQ(console.TimeOfDay(), 3600.5);
}

}  // namespace
}  // namespace kvl::test
