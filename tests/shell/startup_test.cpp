// From program start to the first editing screen, on a scripted console with real files:
// the prompt and banner, new and existing worlds, locked and altered worlds, bad names.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/case_name.hpp"
#include "support/expected_screen.hpp"
#include "support/page_text.hpp"
#include "support/scenario.hpp"
#include "support/world_image.hpp"

namespace kvl::test {
namespace {

constexpr int kErrorEnd = 1;
const std::string kBannerText =
    "KVL World Editor Beta v 0.2.3\n"
    "\n"
    "Written by the kvledit developers\n"
    "Help texts by the kvledit developers\n"
    "\n"
    "Thanks to all who documented the 350-line text mode\n"
    "\n"
    "Press any key to start the KVL World Editor";
const std::string kPrompt = "Name of World to create/edit\nDO NOT add .KVL\n";

// A world file of blank cells on both boards.
WorldImage BlankWorld(std::string_view header, unsigned char lock) {
  return WorldImage(kBlankCell).Header(header).Lock(lock);
}

TEST(StartUp, NewNameCreatesTheFileAtOnceAndTheBannerFollows) {
  Scenario s;
  s.port.Type("new1\r");  // the script ends at the banner's wait for a key
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);

  EXPECT_TRUE(s.dir.Exists("NEW1.KVL"));
  EXPECT_EQ(s.File("NEW1.KVL"), "");
  EXPECT_EQ(PageText(s.Screen()), kPrompt + "-->new1\n\n" + kBannerText);
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // White on black; a blank only needs the black background to look so.
      const Cell& cell = s.Screen().At(row, column);
      const int foreground = cell.code == ' ' ? cell.foreground : 15;
      ASSERT_EQ(Describe(MakeCell(cell.code, foreground, 0)), Describe(cell))
          << row << "," << column;
    }
  }
  const std::vector<std::pair<int, int>> bios = {{0x1201, 0x30}, {0x0003, 0x30}};
  EXPECT_EQ(s.console.VideoBiosCalls(), bios);
  EXPECT_EQ(s.editor.WorldName, "new1");
  EXPECT_EQ(s.editor.WorldFileName, "new1.KVL");
}

struct NewWorldCase {
  const char* name;
  const char* typed;
  const char* file;
  const char* header;
};

class NewWorld : public testing::TestWithParam<NewWorldCase> {};

// The banner key is "x", which as a command would open the player-character prompt.
TEST_P(NewWorld, SavesTheBlankWorldAndShowsItsFirstScreen) {
  const NewWorldCase& c = GetParam();
  Scenario s;
  s.port.Type(std::string(c.typed) + "\r").Key("x");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);

  // Board 1 blank with the player at row 12, column 30; board 2 all zeros.
  const std::string expected =
      WorldImage()
          .Header(c.header)
          .EachCell([](int i) { return i <= kBoardCells ? kBlankCell : WorldCell{}; })
          .Cell(1, 12, 30, {2, 15, 1, kPlayerStartKind});
  const std::string saved = s.File(c.file);
  ASSERT_EQ(saved.size(), kWorldFileLength);
  EXPECT_TRUE(saved == expected) << "the saved bytes differ";

  EXPECT_EQ(PageDifferences(s.Screen(), ExpectedFirstScreen()), "");
  EXPECT_EQ(s.editor.LoadStatus, 1);
  EXPECT_EQ(s.editor.CreatingWorld, 0);
  EXPECT_EQ(s.editor.CreateStatus, 0);
  EXPECT_EQ(s.editor.PlayerCellIndex, 679);
  EXPECT_EQ(s.editor.CellKind[679], 1);
  EXPECT_EQ(s.dir.Listing(), c.file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NewWorld,
    testing::Values(NewWorldCase{"FourLetters", "abcd", "ABCD.KVL", "abcd    "},
                    NewWorldCase{"EightInMixedCase", "Eight_ch", "EIGHT_CH.KVL", "Eight_ch"}),
    CaseName());

TEST(StartUp, FileWhoseFirstByteIsZeroGetsANewWorldAndKeepsItsTail) {
  Scenario s;
  s.dir.Write("OLD.KVL", BlankWorld(std::string_view("\0LD", 3), kUnlockedFlag).Tail("tail"));
  s.port.Type("old\r").Key(" ");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);

  const std::string saved = s.File("OLD.KVL");
  EXPECT_EQ(saved.substr(0, kCellRecordsOffset),
            std::string("old     U\0\0\0\0", kCellRecordsOffset));
  EXPECT_EQ(saved.substr(kWorldFileLength), "tail");
  EXPECT_EQ(PageDifferences(s.Screen(), ExpectedFirstScreen()), "");
}

// The world typed in lower case opens the upper-case file; every cell is drawn as stored,
// control codes as their glyphs too, and nothing is written back.
TEST(StartUp, ExistingWorldIsDrawnCellForCell) {
  Scenario s;
  const std::string file = BlankWorld("MINE", kUnlockedFlag)
                               .Cell(1, 2, 5, {7, 4, 2, 0})
                               .Cell(1, 2, 6, {13, 4, 2, 0})
                               .Cell(1, 3, 7, {28, 4, 2, 0})
                               .Cell(1, 3, 8, {31, 4, 2, 0})
                               .Cell(1, 6, 10, {9, 4, 2, 0})
                               .Cell(1, 8, 1, {0, 200, 16, 0})
                               .Cell(1, 8, 2, {255, 31, 15, 7})
                               .Cell(1, 8, 3, {3, 20, 9, 0})
                               .Cell(1, 20, 40, {2, 14, 4, 1})
                               .Cell(2, 1, 1, {'Z', 4, 4, 0});
  s.dir.Write("MINE.KVL", file);
  s.port.Type("mine\r").Key(" ");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);

  const Page expected = ExpectedFirstScreen([](int row, int column) {
    struct Look {
      int row, column;
      Cell cell;
    };
    const Look looks[] = {
        {2, 5, MakeCell(7, 4, 2)},  // the codes the console acts on in text show as glyphs
        {2, 6, MakeCell(13, 4, 2)},         {3, 7, MakeCell(28, 4, 2)},
        {3, 8, MakeCell(31, 4, 2)},         {6, 10, MakeCell(9, 4, 2)},
        {8, 1, MakeCell(0, 15, 0, true)},    // foreground 200 loads as 31, background 16 as 0
        {8, 2, MakeCell(255, 15, 7, true)},  // background 15 shows as 7
        {8, 3, MakeCell(3, 4, 1, true)},     // foreground 20 is red, blinking
        {20, 40, MakeCell(2, 14, 4)},        // the player, in its own colours
    };
    for (const Look& look : looks) {
      if (look.row == row && look.column == column) return look.cell;
    }
    return MakeCell(' ', 15, 0);
  });
  EXPECT_EQ(PageDifferences(s.Screen(), expected), "");
  EXPECT_EQ(s.port.Bells(), 0);
  EXPECT_EQ(s.editor.PlayerRow, 20);
  EXPECT_EQ(s.editor.PlayerColumn, 40);
  EXPECT_EQ(s.editor.CellChar[CellIndex(2, 1, 1)], 'Z');
  EXPECT_TRUE(s.File("MINE.KVL") == file) << "the world file was written";
}

TEST(StartUp, WorldWithoutAPlayerOpensNormally) {
  Scenario s;
  s.dir.Write("NOPL.KVL", BlankWorld("NOPL", kUnlockedFlag));
  s.port.Type("nopl\r").Key(" ");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(PageDifferences(s.Screen(), ExpectedFirstScreen()), "");
}

// A port that notes, at every page presented, the status field and whether the background's
// marker stands in the swatch strip's marker row.
struct StatusPort : ScriptedPort {
  std::vector<std::string> statuses;
  std::vector<bool> markers;
  void Present(const Page& visible, const PageChanges& changed) override {
    ScriptedPort::Present(visible, changed);
    statuses.push_back(RowText(visible, 4, 65, 75));
    markers.push_back(RowText(visible, 5, 60, 80).find('B') != std::string::npos);
  }
};

// Each slow step is on the terminal while it runs, and no half-built page comes between: once
// the markers are on view they stay.
TEST(StartUp, SlowStepsAreOnViewWhileTheyRun) {
  struct Case {
    const char* name;
    bool existing;
    std::vector<std::string> statuses;  // the first presentation of each, in order
  };
  for (const Case& c : {Case{"new world", false, {"Creating...", "Saving....."}},
                        Case{"existing world", true, {"Loading...."}}}) {
    BasicScenario<StatusPort> s;
    if (c.existing) s.dir.Write("SLOW.KVL", BlankWorld("SLOW", kUnlockedFlag));
    s.port.Type("slow\r").Key(" ");
    EXPECT_EQ(s.Run(), Scenario::kScriptEnded);
    std::vector<std::string> seen;
    for (const std::string& status : s.port.statuses) {
      const bool named = status.find("...") != std::string::npos;
      if (named && (seen.empty() || seen.back() != status)) seen.push_back(status);
    }
    EXPECT_EQ(seen, c.statuses) << c.name;
    const auto first = std::find(s.port.markers.begin(), s.port.markers.end(), true);
    EXPECT_NE(first, s.port.markers.end()) << c.name;
    EXPECT_EQ(std::find(first, s.port.markers.end(), false), s.port.markers.end()) << c.name;
  }
}

// The script ends at the wait after "Locked.....": the screen then shows what was on view
// while the world was being loaded.
TEST(StartUp, LockedWorldShowsLockedAndWaits) {
  Scenario s;
  const std::string file = BlankWorld("LOCK", kLockedFlag);
  s.dir.Write("LOCK.KVL", file);
  s.port.Type("lock\r").Key(" ");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);

  EXPECT_EQ(s.console.ActivePage(), 0);
  EXPECT_EQ(s.port.LastPresented(), s.Screen());
  EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), "Locked.....");
  for (int column = 65; column <= 75; ++column)
    EXPECT_EQ(Describe(s.Screen().At(4, column)),
              Describe(MakeCell("Locked....."[column - 65], 14, 1)));
  EXPECT_EQ(Describe(s.Screen().At(2, 66)), Describe(ExpectedSidebarCell(2, 66)));
  EXPECT_EQ(RowTrimmed(s.Screen(), 1).substr(0, 59), std::string(59, ' '));
  EXPECT_TRUE(s.File("LOCK.KVL") == file);
}

TEST(StartUp, LockedWorldBringsThePromptBackWithNothingElseReset) {
  Scenario s;
  const std::string file = BlankWorld("LOCK", kLockedFlag);
  s.dir.Write("LOCK.KVL", file);
  s.port.Type("lock\r").Key(" ").Key("k");  // banner key, then the key after "Locked....."
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);

  EXPECT_EQ(PageText(s.Screen()), kPrompt + "-->");
  EXPECT_EQ(s.editor.WorldLocked, 0);
  EXPECT_EQ(s.editor.LoadStatus, 0);
  EXPECT_EQ(s.editor.FirstPlayerPlacement, 1);
  EXPECT_EQ(s.console.VideoBiosCalls().size(), 2u);
  EXPECT_TRUE(s.File("LOCK.KVL") == file);

  // Another name then goes on to its editing screen.
  Scenario t;
  t.dir.Write("LOCK.KVL", file);
  t.port.Type("lock\r").Key(" ").Key("k").Type("fresh\r").Key(" ");
  EXPECT_EQ(t.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(PageDifferences(t.Screen(), ExpectedFirstScreen()), "");
  EXPECT_EQ(t.File("FRESH.KVL").size(), kWorldFileLength);
  EXPECT_TRUE(t.File("LOCK.KVL") == file);
}

// A world named on the command line: the banner comes first, then that world; a locked one
// brings the prompt back, where a typed name goes on as usual.
TEST(StartUp, GivenNameSkipsThePromptAndOpensTheWorld) {
  Scenario s;
  s.dir.Write("GIVEN.KVL", BlankWorld("GIVEN", kUnlockedFlag).Cell(1, {'A', 14, 1, 0}));
  s.editor.GiveWorldName("given");
  s.port.Type(" ");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(s.editor.WorldFileName, "given.KVL");
  EXPECT_EQ(Describe(s.Screen().At(1, 1)), Describe(MakeCell('A', 14, 1)));

  Scenario banner;
  banner.editor.GiveWorldName("new2");
  EXPECT_EQ(banner.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(PageText(banner.Screen()), kBannerText);
  EXPECT_TRUE(banner.dir.Exists("NEW2.KVL"));
}

TEST(StartUp, GivenLockedWorldBringsThePromptBack) {
  Scenario s;
  const std::string file = BlankWorld("LOCK", kLockedFlag);
  s.dir.Write("LOCK.KVL", file);
  s.editor.GiveWorldName("lock");
  s.port.Key(" ").Key("k").Type("fresh\r").Key(" ");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(PageDifferences(s.Screen(), ExpectedFirstScreen()), "");
  EXPECT_EQ(s.File("FRESH.KVL").size(), kWorldFileLength);
  EXPECT_TRUE(s.File("LOCK.KVL") == file);
}

TEST(StartUp, AlteredLockFlagEndsWithTheHandEditingMessage) {
  Scenario s;
  const std::string file = BlankWorld("EDIT", 'u');
  s.dir.Write("EDIT.KVL", file);
  s.port.Type("edit\r").Key(" ");
  EXPECT_EQ(s.Run(), kErrorEnd);
  EXPECT_EQ(PageText(s.Screen()), "Please don not try to HEX/ASCII edit the KVL World files.");
  EXPECT_EQ(Describe(s.Screen().At(25, 80)), Describe(MakeCell(' ', 15, 0)));
  EXPECT_TRUE(s.File("EDIT.KVL") == file);
}

struct BadNameCase {
  const char* name;
  const char* typed;
};

class BadName : public testing::TestWithParam<BadNameCase> {};

TEST_P(BadName, EndsWithTheFileNameMessageAndNoFile) {
  Scenario s;
  s.port.Type(std::string(GetParam().typed) + "\r");
  EXPECT_EQ(s.Run(), kErrorEnd);
  EXPECT_EQ(PageText(s.Screen()), "Please do NOT add .KVL to the file name.");
  EXPECT_EQ(Describe(s.Screen().At(1, 1)), Describe(MakeCell('P', 15, 0)));
  EXPECT_EQ(s.dir.Listing(), "");
}

INSTANTIATE_TEST_SUITE_P(Names, BadName,
                         testing::Values(BadNameCase{"LowerCaseExtension", "test.kvl"},
                                         BadNameCase{"UpperCaseExtension", "TEST.KVL"},
                                         BadNameCase{"Empty", ""}, BadNameCase{"BlanksOnly", "   "},
                                         BadNameCase{"NineCharacters", "ninechars"},
                                         BadNameCase{"Plus", "a+b"}, BadNameCase{"Colon", "a:b"},
                                         BadNameCase{"Slash", "x/y"}),
                         CaseName());

TEST(StartUp, CommaAtThePromptAsksAgainFurtherDown) {
  Scenario s;
  s.port.Type("a,b\r").Type("good\r");
  EXPECT_EQ(s.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(PageText(s.Screen()), kPrompt + "-->a,b\nRedo from start\n-->good\n\n" + kBannerText);
  EXPECT_EQ(s.dir.Listing(), "GOOD.KVL");
}

}  // namespace
}  // namespace kvl::test
