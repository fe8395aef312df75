// Opening and loading world files through the editor on a scripted console.
#include <gtest/gtest.h>

#include <string>

#include "support/crafted_world.hpp"
#include "support/editing_session.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

// A missing file, an empty one and one that starts with a zero byte all give the same probe, a
// single zero character, so the probe alone cannot tell them apart. The name is typed in lower
// case and kept that way in WorldFileName, while the file on disk is ABC.KVL.
TEST(OpenWorldFileTest, ProbesTheFirstByte) {
  struct Case {
    const char* name;
    std::string file;  // "-": no file yet
    std::string probe;
  };
  // The explicit lengths keep the zero bytes, at which a plain literal would end.
  for (const Case& c :
       {Case{"new", "-", std::string(1, '\0')}, Case{"empty", "", std::string(1, '\0')},
        Case{"zero", std::string("\0U", 2), std::string(1, '\0')},
        Case{"world", CraftedWorld(), "T"}}) {
    Scenario s;
    if (c.file != "-") s.dir.Write("ABC.KVL", c.file);
    s.editor.WorldName = "abc";
    s.editor.OpenWorldFile();
    EXPECT_EQ(s.editor.WorldFileName, "abc.KVL") << c.name;
    EXPECT_EQ(s.editor.FirstByteProbe, c.probe) << c.name;
    // For "new" this shows that opening creates the file.
    EXPECT_TRUE(s.dir.Exists("ABC.KVL")) << c.name;
  }
}

TEST(LoadWorldTest, FullFileLoadsEveryFieldWithColoursLimited) {
  WorldScenario s(CraftedWorld());
  // Cursor and board start away from 12, 30 and 1, so the checks below pass only if the load
  // resets them.
  s.editor.CursorRow = 3;
  s.editor.CursorColumn = 4;
  s.editor.CurrentBoard = 2;
  s.editor.LoadWorld();

  const Editor& e = s.editor;
  EXPECT_EQ(e.WorldHeader, "TESTWRLD");
  EXPECT_EQ(e.WorldLocked, 0);
  EXPECT_EQ(e.HeaderValues, (std::array<float, 4>{0, 255, 7, 128}));
  EXPECT_EQ(e.CurrentBoard, 1);
  EXPECT_EQ(e.CursorRow, 12);
  EXPECT_EQ(e.CursorColumn, 30);
  for (int i = 1; i <= kWorldCells; ++i) {
    ASSERT_EQ(e.CellChar[i], i * 7 % 256) << i;
    // The two limits differ: a foreground over 31 becomes 31, a background over 15 becomes 0. Cell
    // 39 is written with 39 and 19 and must load as 31 and 0.
    ASSERT_EQ(e.CellForeground[i], i % 40 > 31 ? 31 : i % 40) << i;
    ASSERT_EQ(e.CellBackground[i], i % 20 > 15 ? 0 : i % 20) << i;
    ASSERT_EQ(e.CellKind[i], i % 3) << i;
  }
  EXPECT_EQ(e.CellChar[0], 0);  // element 0 belongs to no cell
}

TEST(LoadWorldTest, CellUnderTheStartCursorComesFromItsRecord) {
  std::string file = CraftedWorld();
  // The header takes 13 bytes and each record 4. Row 12, column 30 of board 1 is cell 11 * 59 + 30
  // = 679, so 678 records come before it.
  file.replace(13 + 4 * 678, 4, std::string("\x41\xc8\x10\x07", 4));
  WorldScenario s(file);
  s.editor.LoadWorld();
  const int i = CellIndex(1, 12, 30);
  EXPECT_EQ(s.editor.CellChar[i], 65);
  EXPECT_EQ(s.editor.CellForeground[i], 31);  // 200 limited
  EXPECT_EQ(s.editor.CellBackground[i], 0);   // 16 limited
  EXPECT_EQ(s.editor.CellKind[i], 7);
}

TEST(LoadWorldTest, HundredByteFileGivesZerosPastItsEnd) {
  // 100 bytes hold the header and 21 whole records (13 + 84 = 97), then three bytes of record 22:
  // its character, foreground and background, but not its kind.
  WorldScenario s(CraftedWorld(kUnlockedFlag, 100));
  // The 99s stand for old state: the load must overwrite them with zeros where the file has no
  // bytes.
  s.editor.CellChar[22] = 99;
  s.editor.CellKind[22] = 99;
  s.editor.CellChar[kWorldCells] = 99;
  s.editor.LoadWorld();
  EXPECT_EQ(s.editor.HeaderValues, (std::array<float, 4>{0, 255, 7, 128}));
  EXPECT_EQ(s.editor.CellChar[21], 21 * 7);
  EXPECT_EQ(s.editor.CellKind[21], 0);
  EXPECT_EQ(s.editor.CellChar[22], 22 * 7);
  EXPECT_EQ(s.editor.CellForeground[22], 22);
  EXPECT_EQ(s.editor.CellBackground[22], 2);
  // A full file would give 22 % 3 = 1 here, so the 0 comes from the missing byte.
  EXPECT_EQ(s.editor.CellKind[22], 0);
  EXPECT_EQ(s.editor.CellChar[kWorldCells], 0);
}

// Whatever the flag, nothing of the world but the header reaches the state unless it is "U".
TEST(LoadWorldTest, LockFlagTable) {
  struct Case {
    const char* name;
    std::string file;
    int error;
    float locked;
  };
  auto flagged = [](char flag) { return CraftedWorld(static_cast<unsigned char>(flag)); };
  // "L" is refused without an error and sets WorldLocked; every other flag but "U" raises 127,
  // case included. The last two files end before the flag byte.
  for (const Case& c : {Case{"U", flagged('U'), 0, 0}, Case{"L", flagged('L'), 0, 1},
                        Case{"l", flagged('l'), 127, 0}, Case{"u", flagged('u'), 127, 0},
                        Case{"space", flagged(' '), 127, 0}, Case{"zero", flagged('\0'), 127, 0},
                        Case{"1 byte", "T", 127, 0}, Case{"8 bytes", "TESTWRLD", 127, 0}}) {
    WorldScenario s(c.file);
    s.port.Key("x");  // the key a refused world waits for
    s.editor.CellChar[1] = 99;
    s.editor.HeaderValues[0] = 99;
    const int error = s.ErrorOf([&] { s.editor.LoadWorld(); });

    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(s.console.ErrorCode(), c.error) << c.name;
    EXPECT_EQ(s.editor.WorldLocked, c.locked) << c.name;
    const bool loaded = c.error == 0 && c.locked == 0;
    // In a loaded world cell 1 holds 1 * 7 = 7; 99 means the load left it alone.
    EXPECT_EQ(s.editor.CellChar[1], loaded ? 7 : 99) << c.name;
    EXPECT_EQ(s.editor.HeaderValues[0], loaded ? 0 : 99) << c.name;
    // Loading leaves the file's bytes as they were, even when it is too short or refused.
    EXPECT_EQ(s.File(kWorldFile), c.file) << c.name;
  }
}

TEST(LoadWorldTest, LockedWorldIsRefusedAfterOneKey) {
  WorldScenario s(CraftedWorld(kLockedFlag));
  s.port.Idle(5).Key(kUp).Key("q");
  s.editor.LoadWorld();
  EXPECT_EQ(s.editor.WorldLocked, 1);
  EXPECT_EQ(s.editor.LoadStatus, 1);
  EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), "Locked.....");
  EXPECT_EQ(s.port.ItemsLeft(), 1u);  // the extended key ended the wait, "q" is left
}

// A world whose board has no player opens, shows and saves unchanged in both modes, a repaint
// too, until Z places one; the other board of extended mode alike.
TEST(LoadWorldTest, AWorldWithoutAPlayerStaysAsItIsUntilZ) {
  const std::string world = std::string(WorldImage(kBlankCell)
                                            .Header("EDIT")
                                            .Cell(1, kMarkRow, kMarkColumn, {219, 4, 2, 0})
                                            .Cell(2, 3, 4, {65, 14, 1, 0}));
  const std::string right("\0M", 2);
  // The same keys in either mode: the file after them, and the session for a look at it.
  const auto check = [&]<typename Session>(const char* mode) {
    SCOPED_TRACE(mode);
    Session saved(world);
    saved.Press({right, "~", "s"}).Run();
    EXPECT_TRUE(saved.File() == world) << "opened and saved";
    EXPECT_EQ(saved.ScreenCell(kMarkRow, kMarkColumn), Describe(MakeCell(219, 4, 2)));
    EXPECT_EQ(saved.editor.PlayerRow, 0);

    Session placed(world);
    placed.Press({right, "z", "s"}).Run();
    std::string with_player = world;
    const std::size_t at = RecordOffset(CellIndex(1, kMarkRow, kMarkColumn + 1));
    with_player.replace(at, 4, std::string{2, 15, 1, 1});
    EXPECT_TRUE(placed.File() == with_player) << "Z places the player in the current colours";
  };
  check.operator()<EditingSession>("plain");
  check.operator()<ExtendedSession>("extended");
  // Extended mode's other board, and back, then a fill: the board without a player keeps every
  // cell written, and nothing appears.
  ExtendedSession boards(world);
  boards.Press({"b", "b", "m", std::string("\0O", 2), "m", "l", "j", "y", " ", "y", "b", "~", "s"});
  EXPECT_EQ(boards.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(boards.HeldCell(kMarkRow, 59), "178/15/1/0");
  EXPECT_EQ(boards.HeldCell(kMarkRow, kMarkColumn), "178/15/1/0");
  EXPECT_EQ(boards.editor.CellKind[CellIndex(2, 3, 4)], 0);
  EXPECT_EQ(boards.File().substr(RecordOffset(CellIndex(2, 1, 1))),
            world.substr(RecordOffset(CellIndex(2, 1, 1))));
}

}  // namespace
}  // namespace kvl::test
