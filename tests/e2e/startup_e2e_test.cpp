// Start-up through the real terminal: the first editing screen of a new world as the user sees
// it, and the bad-name message left on view after the program has ended.
#include <gtest/gtest.h>

#include "base/cp437.hpp"
#include "e2e/e2e_support.hpp"
#include "support/expected_screen.hpp"
#include "support/pty_harness.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

// Cells that differ from the expected page as the terminal shows them: glyph, colours and
// blinking; a blank only needs its background, its foreground cannot be seen.
std::string Differences(const PtySession& session, const Page& expected, int rows = kScreenRows) {
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& want = expected.At(row, column);
      const ScreenCell got = session.CellAt(row, column);
      const char32_t glyph = Cp437ToUnicode(want.code);
      const bool blank = glyph == U' ' || glyph == U'\u00A0';
      const bool same = (blank ? got.glyph == U' ' || got.glyph == glyph : got.glyph == glyph) &&
                        got.background == want.background &&
                        (blank || (got.foreground == want.foreground && got.blink == want.blink));
      if (same) continue;
      out += "(" + std::to_string(row) + "," + std::to_string(column) + ") U+" +
             std::to_string(static_cast<unsigned>(got.glyph)) + " " +
             std::to_string(got.foreground) + "/" + std::to_string(got.background) +
             (got.blink ? "b" : "") + " expected " + Describe(want) + "\n";
    }
  }
  return out;
}

// On a terminal of 80 x 25 and on one of 80 x 24, which has no row 25 to show.
TEST(StartUpInTerminal, NewWorldShowsTheFirstEditingScreen) {
  for (int rows : {25, 24}) {
    TempDir folder;
    PtySession session(kEditor, {}, folder.path(), rows, kScreenColumns);
    ASSERT_TRUE(session.WaitForText("-->", kPatience)) << session.ScreenText();
    session.Type(U"neww");
    session.Key(VTERM_KEY_ENTER);
    ASSERT_TRUE(session.WaitForText("Press any key to start the KVL World Editor", kPatience))
        << session.ScreenText();
    session.Type(U" ");

    // The cursor blinks, so wait for a moment that shows the glyph.
    const Page expected = ExpectedFirstScreen();
    session.WaitFor([&] { return Differences(session, expected, rows).empty(); }, kPatience);
    EXPECT_EQ(Differences(session, expected, rows), "") << rows << " rows\n"
                                                        << session.ScreenText();
    EXPECT_TRUE(session.AltScreen());
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "NEWW.KVL"));
  }
}

TEST(StartUpInTerminal, EmptyNameLeavesItsMessageOnViewAndReportsFailure) {
  TempDir folder;
  PtySession session(kEditor, {}, folder.path());
  ASSERT_TRUE(session.WaitForText("-->", kPatience)) << session.ScreenText();
  session.Key(VTERM_KEY_ENTER);
  const std::optional<ExitStatus> status = session.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 1);
  EXPECT_FALSE(session.AltScreen());
  EXPECT_EQ(session.RowText(1), "Please do NOT add .KVL to the file name.") << session.ScreenText();
  const ScreenCell first = session.CellAt(1, 1);
  EXPECT_EQ(first.foreground, 15);
  EXPECT_EQ(first.background, 0);
  for (int row = 2; row <= kScreenRows; ++row) EXPECT_EQ(session.RowText(row), "") << row;
}

}  // namespace
}  // namespace kvl::test
