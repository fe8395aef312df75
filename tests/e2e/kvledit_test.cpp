// kvledit itself in a pseudo-terminal: its first screen, and the terminal given back when
// the run is cut short.
#include <gtest/gtest.h>
#include <signal.h>

#include "e2e/e2e_support.hpp"
#include "support/pty_harness.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

// Each test runs the real editor in a temporary folder and waits for the name prompt before it
// acts, so no key or signal arrives while the program is still starting. The tests that end the
// run check the screen only after the exit.
constexpr char kPrompt[] = "Name of World to create/edit";

class Kvledit : public ::testing::Test {
 protected:
  // Declared before the session, whose constructor needs its path; being destroyed in reverse
  // order, the folder also outlives the session.
  TempDir folder_;
  PtySession session_{kEditor, {}, folder_.path()};
};

TEST_F(Kvledit, FirstScreenAsksForTheWorldName) {
  // The prompt may arrive in pieces: wait for its last part.
  ASSERT_TRUE(
      session_.WaitFor([&] { return session_.RowText(3).substr(0, 3) == "-->"; }, kPatience))
      << session_.ScreenText();
  EXPECT_EQ(session_.RowText(1), kPrompt);
  EXPECT_EQ(session_.RowText(2), "DO NOT add .KVL");
  ScreenCell cell = session_.CellAt(1, 1);
  EXPECT_EQ(cell.foreground, 15);
  EXPECT_EQ(cell.background, 0);
  EXPECT_TRUE(session_.AltScreen());
}

TEST_F(Kvledit, ExitScreenStaysOnViewAfterTheEnd) {
  ASSERT_TRUE(session_.WaitForText(kPrompt, kPatience));
  session_.Type(U"town.kvl");
  session_.Key(VTERM_KEY_ENTER);
  std::optional<ExitStatus> status = session_.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_FALSE(session_.AltScreen());
  EXPECT_TRUE(session_.CursorVisible());
  EXPECT_NE(session_.ScreenText().find("Please do NOT add .KVL to the file name."),
            std::string::npos)
      << session_.ScreenText();
}

TEST_F(Kvledit, CtrlCIsAKeyNotAnEnd) {
  // A terminal in its default modes turns Ctrl+C into SIGINT, so the key must wait until the
  // editor is up.
  ASSERT_TRUE(session_.WaitForText(kPrompt, kPatience));
  session_.Type(U"c", VTERM_MOD_CTRL);
  // No status after half a second means the editor is still running.
  EXPECT_FALSE(session_.WaitForExit(milliseconds(500)).has_value());
}

TEST_F(Kvledit, StopSignalEndsWithTheTerminalRestored) {
  ASSERT_TRUE(session_.WaitForText(kPrompt, kPatience));
  session_.Signal(SIGTERM);
  std::optional<ExitStatus> status = session_.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  // An ordinary exit with 128 + 15 = 143, not death by the signal itself.
  EXPECT_EQ(status->code, 128 + SIGTERM);
  EXPECT_FALSE(session_.AltScreen());
  EXPECT_TRUE(session_.CursorVisible());
}

}  // namespace
}  // namespace kvl::test
