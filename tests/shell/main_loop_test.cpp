// The command loop: which key reaches which command, the keys that do nothing, the toggles,
// saving and repainting, and the blink timing on the manual clock.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

struct CommandCase {
  std::vector<std::string> keys;
  std::function<void(const EditingSession&)> check;
};

// Both cases of each letter reach the same command; the toggles flip once per press.
TEST(MainLoopCommands, KeysReachTheirCommands) {
  auto foreground = [](float value, float flashing) {
    return [=](const EditingSession& s) {
      EXPECT_EQ(s.editor.CurrentForeground, value);
      EXPECT_EQ(s.editor.Flashing, flashing);
    };
  };
  auto background = [](float value) {
    return [=](const EditingSession& s) { EXPECT_EQ(s.editor.CurrentBackground, value); };
  };
  auto pattern = [](float value) {
    return [=](const EditingSession& s) { EXPECT_EQ(s.editor.CurrentPattern, value); };
  };
  auto player_at_cursor = [](const EditingSession& s) {
    EXPECT_EQ(s.editor.PlayerRow, kMarkRow);
    EXPECT_EQ(s.editor.PlayerColumn, kMarkColumn);
  };
  auto placed = [](float draw_mode) {
    return [=](const EditingSession& s) {
      EXPECT_EQ(s.HeldCell(kMarkRow, kMarkColumn), Describe(WorldCell{178, 15, 1, 0}));
      EXPECT_EQ(s.editor.DrawMode, draw_mode);
    };
  };
  const CommandCase cases[] = {
      {{" "}, placed(0)},
      {{"\t"}, placed(1)},
      {{"\t", "\t"}, placed(0)},
      {{"\t", "\t", kRight},
       [](const EditingSession& s) {
         EXPECT_EQ(s.HeldCell(kMarkRow, kMarkColumn + 1), Describe(WorldCell{32, 15, 0, 0}));
       }},
      {{"c"}, foreground(0, 0)},
      {{"C"}, foreground(0, 0)},
      {{"v"}, background(2)},
      {{"V"}, background(2)},
      {{"p"}, pattern(2)},
      {{"P"}, pattern(2)},
      {{"z"}, player_at_cursor},
      {{"Z"}, player_at_cursor},
      {{"f"}, foreground(31, 1)},
      {{"F"}, foreground(31, 1)},
      {{"f", "F"}, foreground(15, 0)},
      {{"F", "f"}, foreground(15, 0)},
      {{"F", "F"}, foreground(15, 0)},
  };
  for (std::size_t n = 0; n < std::size(cases); ++n) {
    const CommandCase& c = cases[n];
    SCOPED_TRACE(n);
    EditingSession s;
    for (const std::string& key : c.keys) s.Press({key});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    c.check(s);
    EXPECT_TRUE(s.File() == s.world) << "nothing is saved without S";
  }
}

// Keys outside the table, "B" and "b" among them, leave screen, cells and file as they were.
TEST(MainLoopCommands, OtherKeysDoNothing) {
  EditingSession before;
  ASSERT_EQ(before.Run(), Scenario::kScriptEnded);
  for (const char* key : {"b", "B", "\r", "\x1b", "1", "a", "~~", "\x7f"}) {
    SCOPED_TRACE(key);
    EditingSession s;
    s.Press({kRight, key});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    EditingSession moved;
    moved.Press({kRight});
    ASSERT_EQ(moved.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(s.Screen(), moved.Screen());
    EXPECT_EQ(s.editor.CellChar, before.editor.CellChar);
    EXPECT_EQ(s.editor.CellKind, before.editor.CellKind);
    // The position before the key is copied whatever the key.
    EXPECT_EQ(s.editor.PrevCursorColumn, kMarkColumn + 1);
    EXPECT_TRUE(s.File() == s.world);
  }
}

TEST(MainLoopCommands, SWritesTheEditsIntoTheFile) {
  for (const char* save : {"s", "S"}) {
    EditingSession s;
    s.Press({"\t", kRight, "\t", save});
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    const std::string file = s.File();
    ASSERT_EQ(file.size(), kWorldFileLength);
    EXPECT_EQ(Describe(RecordAt(file, kMarkRow, kMarkColumn)), Describe(WorldCell{178, 15, 1, 0}));
    EXPECT_EQ(Describe(RecordAt(file, kMarkRow, kMarkColumn + 1)),
              Describe(WorldCell{178, 15, 1, 0}));
    EXPECT_EQ(Describe(RecordAt(file, kPlayerRow, kPlayerColumn)),
              Describe(WorldCell{2, 15, 1, 1}));
    EXPECT_TRUE(file == s.editor.WorldFileImage());
  }
}

// The repaint draws board, sidebar and player again from the cells in memory (the edit stays,
// nothing is reloaded) and leaves the selector markers off until a selector runs.
TEST(MainLoopRepaint, RedrawsFromMemoryWithoutMarkers) {
  EditingSession s;
  s.Press({"\t", kRight, "\t", "p", "X"}).Type("65\r").Press({"~"});
  ASSERT_EQ(s.Run(), Scenario::kScriptEnded);

  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn), Looks(178, 15, 1));
  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn + 1), Looks(197, 15, 0));
  EXPECT_EQ(s.ScreenCell(kPlayerRow, kPlayerColumn), Looks('A', 14, 4));
  EXPECT_EQ(s.HeldCell(kPlayerRow, kPlayerColumn), Describe(WorldCell{'A', 15, 1, 1}));
  EXPECT_EQ(RowText(s.Screen(), 5, 60, 80), std::string(21, ' '));
  EXPECT_EQ(RowText(s.Screen(), 8, 60, 80), std::string(21, ' '));
  EXPECT_EQ(RowText(s.Screen(), 2, 63, 77), "   KVL Editor  ");
  EXPECT_EQ(s.editor.RedrawOnly, 0);
  EXPECT_TRUE(s.File() == s.world);
}

// A port that notes the clock and the page at every blink pause.
struct BlinkPort : ScriptedPort {
  std::vector<double> blinks;
  std::vector<Page> shown;
  void Pause(double seconds) override {
    blinks.push_back(Clock());
    shown.push_back(LastPresented());
    ScriptedPort::Pause(seconds);
  }
};

using BlinkSession = BasicEditingSession<BlinkPort>;

TEST(MainLoopBlink, BlinkShowsTheCellForAMomentThenTheGlyph) {
  BlinkSession s;
  s.port.SetTime(100);
  s.port.Idle(1.0);
  ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
  ASSERT_EQ(s.port.blinks.size(), 1u);
  EXPECT_EQ(s.port.blinks[0], 101.0);
  EXPECT_EQ(Describe(s.port.shown[0].At(kMarkRow, kMarkColumn)), Looks('A', 4, 2));
  EXPECT_EQ(s.ScreenCell(kMarkRow, kMarkColumn), Looks(197, 15, 0));
  const double pause = s.port.Clock() - 101.0;
  EXPECT_GT(pause, 0.0);
  EXPECT_LT(pause, 0.25);
}

// While no key comes the cursor blinks every interval plus the pause; the first pass takes
// the clock as its reference, and midnight does not stop the blinking.
TEST(MainLoopBlink, IntervalsWithoutKeys) {
  struct Case {
    double start;
    bool draw_mode;
    double interval;
  };
  for (const Case& c : {Case{100, false, 1.0}, Case{100, true, 0.7}, Case{86399.5, false, 1.0},
                        Case{86399.8, true, 0.7}}) {
    SCOPED_TRACE(c.start + c.draw_mode);
    BlinkSession s;
    s.port.SetTime(c.start);
    if (c.draw_mode) s.Press({"\t"});
    s.port.Idle(4.0);
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    ASSERT_GE(s.port.blinks.size(), 3u);
    const double pause = s.port.blinks[1] - s.port.blinks[0] - c.interval;
    EXPECT_GT(pause, 0.0);
    EXPECT_NEAR(s.port.blinks[0], c.start + c.interval, 1e-6);
    for (std::size_t n = 1; n < s.port.blinks.size(); ++n)
      EXPECT_NEAR(s.port.blinks[n] - s.port.blinks[n - 1], c.interval + pause, 1e-6) << n;
  }
}

// Keys restart the reference only when at least 0.5 s have passed since it, so a steady
// stream of keys at the right pace keeps the cursor from blinking.
TEST(MainLoopBlink, KeysAtSomeIntervalsHoldTheBlinkBack) {
  struct Case {
    bool draw_mode;
    double gap;
    bool blinks;
  };
  for (const Case& c : {Case{false, 0.6, false}, Case{false, 0.9, false}, Case{false, 0.4, false},
                        Case{true, 0.6, false}, Case{true, 0.4, true}, Case{false, 1.0, true},
                        Case{true, 0.7, true}}) {
    SCOPED_TRACE(std::to_string(c.draw_mode) + " every " + std::to_string(c.gap));
    BlinkSession s;
    s.port.SetTime(100);
    if (c.draw_mode) s.Press({"\t"});
    for (int n = 0; n < 8; ++n) s.port.Idle(c.gap).Key("b");
    ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
    EXPECT_EQ(!s.port.blinks.empty(), c.blinks);
  }
}

}  // namespace
}  // namespace kvl::test
