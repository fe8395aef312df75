// The editor on real terminals: keys that send escape sequences act as one PC key each, a
// terminal that cannot show the screen is refused, and other terminal types end cleanly.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/e2e_support.hpp"
#include "format/world_format.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

constexpr int kRow = 12;  // the new world's start row; the cursor starts at column 30

ino_t Inode(const std::filesystem::path& file) {
  struct stat info {};
  return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::string Record(const std::string& file, int column) {
  const std::size_t at = RecordOffset(CellIndex(1, kRow, column));
  return file.size() < at + kCellRecordSize ? "" : file.substr(at, kCellRecordSize);
}

// The program under another terminal type than the harness's own.
PtySession WithTerminal(const char* type, const std::filesystem::path& folder) {
  return PtySession("/usr/bin/env", {std::string("TERM=") + type, kEditor.string()}, folder);
}

TEST(KeysInTerminal, AltKeysAndTheKeypadNeverQuitOrSave) {
  TempDir dir;
  PtySession session(kEditor, {}, dir.path());
  const auto world = dir.path() / "KEYS.KVL";
  ASSERT_TRUE(EnterWorld(session, U"keys", kPatience)) << session.ScreenText();
  ASSERT_TRUE(session.WaitFor([&] { return Inode(world) != 0; }, kPatience));
  // The new world is saved once it is on screen; its status shows until the save is done.
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.CellAt(kRow, 30).glyph == kCursorGlyph &&
               session.ScreenText().find("Saving") == std::string::npos;
      },
      kPatience));
  const ino_t created = Inode(world);

  session.Type(U"q", VTERM_MOD_ALT);
  session.Type(U"s", VTERM_MOD_ALT);
  session.Key(VTERM_KEY_KP_1);  // Escape O q in application keypad mode
  session.Key(VTERM_KEY_KP_3);  // Escape O s
  session.Type(U"x", VTERM_MOD_ALT);
  // A key with a visible effect after them: once it shows, they have all been handled.
  session.Key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(
      session.WaitFor([&] { return session.CellAt(kRow, 31).glyph == kCursorGlyph; }, kPatience))
      << session.ScreenText();
  session.Pump(milliseconds(200));
  EXPECT_EQ(session.ScreenText().find(kQuitQuestion), std::string::npos) << session.ScreenText();
  EXPECT_EQ(Inode(world), created) << "the world file was saved";
  EXPECT_FALSE(session.WaitForExit(milliseconds(0)).has_value());
}

TEST(KeysInTerminal, CtrlRightInDrawModePlacesTheItemWithoutMoving) {
  TempDir dir;
  PtySession session(kEditor, {}, dir.path());
  ASSERT_TRUE(EnterWorld(session, U"draw", kPatience)) << session.ScreenText();
  ASSERT_TRUE(
      session.WaitFor([&] { return dir.Read("DRAW.KVL").size() == kWorldFileLength; }, kPatience));
  // Draw mode places pattern 1 at the cursor; then pattern 2 is chosen and Ctrl+Right, an
  // extended key, places it in the same cell.
  session.Key(VTERM_KEY_TAB);
  session.Type(U"p");
  session.Key(VTERM_KEY_RIGHT, VTERM_MOD_CTRL);
  session.Type(U"s");
  const std::string medium_shade("\xB1\x0F\x01\x00", 4);
  EXPECT_TRUE(
      session.WaitFor([&] { return Record(dir.Read("DRAW.KVL"), 30) == medium_shade; }, kPatience));
  EXPECT_EQ(Record(dir.Read("DRAW.KVL"), 31), std::string("\x20\x0F\x00\x00", 4));
  EXPECT_TRUE(
      session.WaitFor([&] { return session.CellAt(kRow, 30).glyph == kCursorGlyph; }, kPatience))
      << session.ScreenText();
}

TEST(KeysInTerminal, TerminalsThatCannotShowTheScreenAreRefusedBeforeAnything) {
  for (const char* type : {"dumb", "no-such-terminal-type"}) {
    TempDir dir;
    PtySession session = WithTerminal(type, dir.path());
    const std::optional<ExitStatus> status = session.WaitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << type;
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 1) << type;
    EXPECT_NE(session.ScreenText().find("kvledit: this terminal type"), std::string::npos)
        << session.ScreenText();
    EXPECT_EQ(session.ScreenText().find("-->"), std::string::npos) << type;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << type;
  }
}

TEST(KeysInTerminal, OtherTerminalTypesShowNoPaddingTextOnTheExitScreen) {
  for (const char* type : {"vt100", "linux"}) {
    TempDir dir;
    PtySession session = WithTerminal(type, dir.path());
    ASSERT_TRUE(EnterWorld(session, U"pad", kPatience)) << type << "\n" << session.ScreenText();
    ASSERT_TRUE(session.WaitForText("Change Plyr Chr", kPatience)) << session.ScreenText();
    session.Type(U"q");
    ASSERT_TRUE(session.WaitForText(kQuitQuestion, kPatience)) << session.ScreenText();
    session.Type(U"n");
    session.Key(VTERM_KEY_ENTER);
    const std::optional<ExitStatus> status = session.WaitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << type;
    EXPECT_EQ(status->code, 0) << type;
    // Neither type has an alternate screen: the exit screen replaces the editing one.
    EXPECT_EQ(session.RowText(1), "KVL World Editor Beta v 0.2.3") << type << "\n"
                                                                   << session.ScreenText();
    EXPECT_NE(session.ScreenText().find("Exiting."), std::string::npos) << type;
    EXPECT_EQ(session.ScreenText().find("Change Plyr Chr"), std::string::npos) << type;
    EXPECT_EQ(session.ScreenText().find("$<"), std::string::npos) << type << "\n"
                                                                  << session.ScreenText();
  }
}

}  // namespace
}  // namespace kvl::test
