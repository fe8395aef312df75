// The clipboard across runs in a real terminal: a block copied in one run and pasted in the
// next on another world, and a file imported at start and pasted with G; the saved bytes.
#include <gtest/gtest.h>

#include <string>

#include "e2e/e2e_support.hpp"
#include "files/clipboard_file.hpp"
#include "format/world_format.hpp"
#include "support/pty_harness.hpp"
#include "support/scoped_environment.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"
#include "support/world_image.hpp"

namespace kvl::test {
namespace {

// Board 1 only. The file must reach at least to the record's offset, since substr throws when it
// starts past the end.
std::string Record(const std::string& file, int row, int column) {
  return file.substr(RecordOffset(CellIndex(1, row, column)), kCellRecordSize);
}

// The editor in extended mode on world name, in a folder of its own and with a state folder
// of the test's, so no run reads or writes the user's clipboard.
class ClipboardInTerminal : public testing::Test {
 protected:
  ClipboardInTerminal() { environment.Set("XDG_STATE_HOME", state.path().c_str()); }

  std::unique_ptr<PtySession> Start(const std::u32string& name, std::vector<std::string> args) {
    args.insert(args.begin(), "-e");
    auto session = std::make_unique<PtySession>(kEditor, args, dir.path(), 24, 80);
    EXPECT_TRUE(EnterWorld(*session, name, kPatience)) << session->ScreenText();
    EXPECT_TRUE(session->WaitForText(" Board 1  ", kPatience)) << session->ScreenText();
    return session;
  }

  // Home and Page Up: the top-left cell of the board.
  static void ToTopLeft(PtySession& session) {
    session.Key(VTERM_KEY_HOME);
    session.Key(VTERM_KEY_PAGEUP);
    ASSERT_TRUE(session.WaitForText(" Board 1   1,1 ", kPatience)) << session.ScreenText();
  }

  static void SaveAndQuit(PtySession& session) {
    session.Type(U"s");
    ASSERT_TRUE(session.WaitForText("saved    H help", kPatience)) << session.ScreenText();
    ASSERT_TRUE(QuitWithoutSaving(session, kPatience));
  }

  TempDir dir;
  TempDir state;
  ScopedEnvironment environment;
};

TEST_F(ClipboardInTerminal, CopiedInOneRunPastedInTheNextOnAnotherWorld) {
  dir.Write("ONE.KVL", WorldImage(kBlankCell)
                           .Player(1, 20, 40)
                           .Cell(1, 1, 2, {'a', 4, 2, 0})
                           .Cell(1, 1, 3, {'b', 20, 0, 0})
                           .Cell(1, 1, 4, {'c', 14, 9, 0})
                           .Bytes());
  {
    auto one = Start(U"one", {});
    ToTopLeft(*one);
    // From column 1, Right reaches column 2, M marks it, and two more Rights reach column 4 before
    // K copies. That is 3 columns by 1 row, shown as 3x1, while Clipboard below takes the rows
    // first.
    one->Key(VTERM_KEY_RIGHT);
    one->Type(U"m");
    one->Key(VTERM_KEY_RIGHT);
    one->Key(VTERM_KEY_RIGHT);
    one->Type(U"k");
    ASSERT_TRUE(one->WaitForText("Draw off Clip 3x1           H help", kPatience))
        << one->ScreenText();
    ASSERT_TRUE(QuitWithoutSaving(*one, kPatience));
  }
  const Clipboard copied{1, 3, {{'a', 4, 2}, {'b', 20, 0}, {'c', 14, 9}}};
  EXPECT_TRUE(state.Read("kvledit/clipboard") == EncodeClipboard(copied));

  auto two = Start(U"two", {});
  ASSERT_TRUE(
      two->WaitFor([&] { return dir.Read("TWO.KVL").size() == kWorldFileLength; }, kPatience));
  const std::string created = dir.Read("TWO.KVL");
  EXPECT_TRUE(two->WaitForText("Clip 3x1", kPatience)) << "the run begins with it on view";
  ToTopLeft(*two);
  two->Type(U"g");
  ASSERT_TRUE(two->WaitForText("Undo 1    modified", kPatience)) << two->ScreenText();
  SaveAndQuit(*two);

  std::string expected = created;
  // Cells of one row lie side by side in the file, so one 12-byte replacement covers all three.
  // The length is given because the bytes include zeros, and the literal is split because b and c
  // would otherwise be read as further hex digits of \x00.
  expected.replace(RecordOffset(CellIndex(1, 1, 1)), 3 * kCellRecordSize,
                   std::string("a\x04\x02\x00"
                               "b\x14\x00\x00"
                               "c\x0e\x09\x00",
                               12));
  EXPECT_TRUE(dir.Read("TWO.KVL") == expected) << "the save wrote more or less than the block";
}

TEST_F(ClipboardInTerminal, AnImportPastedWithG) {
  // Bold 33 on 44 becomes 14 on 1, and blinking 32 becomes 18, which is 2 plus 16 for the blink.
  // The \x1A ends the art, so the text after it is not imported. The second line has one
  // character, and the block is filled out to 2x2.
  dir.Write("art.ans",
            "\x1b[1;33;44mH\x1b[0;5;32mi\r\n\x1b[0m\xB0\x1A"
            "SAUCE00 not art");
  dir.Write("TWO.KVL", WorldImage(kBlankCell).Player(1, 20, 40).Bytes());
  const std::string before = dir.Read("TWO.KVL");
  auto two = Start(U"two", {"--import", (dir.path() / "art.ans").string()});
  EXPECT_TRUE(two->WaitForText("Draw off Clip 2x2 art.ans   H help", kPatience))
      << two->ScreenText();
  ToTopLeft(*two);
  // The paste starts at the cursor, so the block lands on rows 2 and 3, columns 1 and 2.
  two->Key(VTERM_KEY_DOWN);
  two->Type(U"g");
  ASSERT_TRUE(two->WaitForText("Undo 1    modified", kPatience)) << two->ScreenText();
  SaveAndQuit(*two);

  const std::string file = dir.Read("TWO.KVL");
  EXPECT_EQ(Record(file, 2, 1), std::string("H\x0e\x01\x00", 4));
  EXPECT_EQ(Record(file, 2, 2), std::string("i\x12\x00\x00", 4));
  EXPECT_EQ(Record(file, 3, 1), std::string("\xB0\x07\x00\x00", 4));
  EXPECT_EQ(Record(file, 3, 2), std::string(" \x07\x00\x00", 4)) << "a blank of the block";
  EXPECT_EQ(Record(file, 2, 3), Record(before, 2, 3)) << "nothing past the block";
  EXPECT_FALSE(state.Exists("kvledit/clipboard")) << "an import is not kept; only K keeps";
}

// On a terminal wider than the screen the info line stays whole: a long file name is shortened
// in its field, "H help" keeps its space before it, and nothing stands past column 80.
TEST_F(ClipboardInTerminal, ALongImportNameFitsTheInfoLineAt120Columns) {
  dir.Write("a-very-long-name-for-my-art.txt", "Hi\n");
  PtySession wide(kEditor,
                  {"-e", "--import", (dir.path() / "a-very-long-name-for-my-art.txt").string()},
                  dir.path(), 24, 120);
  ASSERT_TRUE(EnterWorld(wide, U"wide", kPatience)) << wide.ScreenText();
  ASSERT_TRUE(wide.WaitForText("Clip 2x1 a-very... H help", kPatience)) << wide.ScreenText();
  EXPECT_EQ(
      wide.RowText(24),
      " Board 1  12,30  Cell   2 15/1   Item \u2593 15/1  Draw off Clip 2x1 a-very... H help");
}

}  // namespace
}  // namespace kvl::test
