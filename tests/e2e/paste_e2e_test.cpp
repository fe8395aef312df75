// Pastes on a real terminal: the terminal is asked to bracket them for the whole run, and a
// paste never acts as the keys it holds, at a prompt or on the editing screen.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "e2e/e2e_support.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

constexpr int kRow = 12;  // the new world's start row; the cursor starts at column 30
constexpr int kColumn = 30;
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

std::string Pasted(const std::string& text) {
  return "\x1b[200~" + text + "\x1b[201~";
}

ino_t Inode(const std::filesystem::path& file) {
  struct stat info {};
  return stat(file.c_str(), &info) == 0 ? info.st_ino : 0;
}

// What every cell shows (a blank's foreground shows nothing), the blinking cursor's cell left
// out.
std::u32string Screen(const PtySession& session) {
  std::u32string out;
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (row == kRow && column == kColumn) continue;
      const ScreenCell cell = session.CellAt(row, column);
      const bool blank = cell.glyph == U' ';
      out += {cell.glyph, blank ? U' ' : static_cast<char32_t>(cell.foreground),
              static_cast<char32_t>(cell.background), cell.blink ? U'b' : U' '};
    }
  }
  return out;
}

TEST(PastesInTerminal, APasteNeverActsAsKeys) {
  TempDir dir;
  PtySession session(kEditor, {}, dir.path());
  const auto world = dir.path() / "PASTE.KVL";

  // At the world-name prompt a paste is typed, but its line end does not answer the prompt.
  ASSERT_TRUE(session.WaitForText("-->", kPatience)) << session.ScreenText();
  EXPECT_NE(session.Received().find(kPasteOn), std::string::npos);
  session.Send(Pasted("paste\r\n"));
  ASSERT_TRUE(session.WaitForText("-->paste", kPatience)) << session.ScreenText();
  session.Pump(milliseconds(300));
  EXPECT_EQ(session.ScreenText().find("Press any key"), std::string::npos) << session.ScreenText();
  session.Key(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.WaitForText("Press any key", kPatience)) << session.ScreenText();
  session.Type(U" ");
  ASSERT_TRUE(session.WaitFor([&] { return Inode(world) != 0; }, kPatience));
  ASSERT_TRUE(session.WaitFor([&] { return session.CellAt(kRow, kColumn).glyph == kCursorGlyph; },
                              kPatience))
      << session.ScreenText();
  session.Pump(milliseconds(200));
  const ino_t created = Inode(world);
  const std::string bytes = dir.Read("PASTE.KVL");
  const std::u32string screen = Screen(session);

  // Typed, these would place an item (Space), save (s), move the cursor and more.
  session.Send(Pasted("Please look at this room\n"));
  // A key with a visible effect after the paste: once it shows, the paste has been handled.
  session.Key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(session.WaitFor(
      [&] { return session.CellAt(kRow, kColumn + 1).glyph == kCursorGlyph; }, kPatience))
      << session.ScreenText();
  session.Key(VTERM_KEY_LEFT);
  ASSERT_TRUE(session.WaitFor([&] { return session.CellAt(kRow, kColumn).glyph == kCursorGlyph; },
                              kPatience))
      << session.ScreenText();
  session.Pump(milliseconds(200));
  EXPECT_TRUE(Screen(session) == screen) << session.ScreenText();
  EXPECT_EQ(Inode(world), created) << "the world file was saved";
  EXPECT_EQ(dir.Read("PASTE.KVL"), bytes);

  // Nor does a paste answer the quit question.
  session.Type(U"q");
  ASSERT_TRUE(session.WaitForText(kQuitQuestion, kPatience)) << session.ScreenText();
  session.Send(Pasted("y\r"));
  session.Pump(milliseconds(300));
  EXPECT_FALSE(session.WaitForExit(milliseconds(0)).has_value());
  session.Key(VTERM_KEY_BACKSPACE);
  session.Type(U"n");
  session.Key(VTERM_KEY_ENTER);
  const std::optional<ExitStatus> status = session.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(Inode(world), created) << "the world file was saved";

  // Asked for once at the start, and switched off on the way out.
  const std::string& received = session.Received();
  EXPECT_EQ(received.find(kPasteOn), received.rfind(kPasteOn));
  ASSERT_NE(received.rfind(kPasteOff), std::string::npos);
  EXPECT_GT(received.rfind(kPasteOff), received.rfind(kPasteOn));
}

}  // namespace
}  // namespace kvl::test
