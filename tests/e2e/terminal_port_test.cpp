// The terminal port in a pseudo-terminal: glyphs, colours and blink as drawn, keys as PC key
// texts, the terminal given back after every way out, and no busy waiting.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <string>

#include "base/cp437.hpp"
#include "e2e/e2e_support.hpp"
#include "support/pty_harness.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

constexpr VTermKey Function(int n) {
  return static_cast<VTermKey>(VTERM_KEY_FUNCTION(n));
}

class TerminalPort : public ::testing::Test {
 protected:
  void Start(const std::string& mode, int rows = 25, int columns = 80) {
    session_.emplace(kProbe, std::vector<std::string>{mode}, folder_.path(), rows, columns);
  }
  PtySession& session() { return *session_; }

  void ExpectRestored() {
    EXPECT_FALSE(session().AltScreen());
    EXPECT_TRUE(session().CursorVisible());
    // Bracketed paste, asked for in full-screen mode, is switched off after it.
    const std::string& received = session().Received();
    EXPECT_NE(received.find(kPasteOn), std::string::npos);
    EXPECT_GT(received.rfind(kPasteOff) + 1, received.rfind(kPasteOn) + 1);
  }

  static constexpr char kPasteOn[] = "\x1b[?2004h";
  static constexpr char kPasteOff[] = "\x1b[?2004l";

  TempDir folder_;
  std::optional<PtySession> session_;
};

TEST_F(TerminalPort, DrawsEveryCodeAsItsGlyph) {
  Start("glyphs");
  ASSERT_TRUE(
      session().WaitFor([&] { return session().CellAt(4, 64).glyph == U'\u00A0'; }, kPatience));
  for (int code = 0; code < 256; ++code) {
    char32_t expected = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_EQ(session().CellAt(1 + code / 64, 1 + code % 64).glyph, expected) << "code " << code;
  }
}

TEST_F(TerminalPort, DrawsAllColoursWithBlink) {
  Start("glyphs");
  ASSERT_TRUE(session().WaitFor([&] { return session().CellAt(13, 32).glyph == U'X'; }, kPatience));
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      for (int blink = 0; blink < 2; ++blink) {
        ScreenCell cell = session().CellAt(6 + bg, 1 + fg + 16 * blink);
        EXPECT_EQ(cell.foreground, fg) << fg << " on " << bg;
        EXPECT_EQ(cell.background, bg) << fg << " on " << bg;
        EXPECT_EQ(cell.blink, blink == 1) << fg << " on " << bg;
      }
    }
  }
}

TEST_F(TerminalPort, KeysArriveAsPcKeyTexts) {
  struct Case {
    VTermKey key;
    VTermModifier modifiers;
    char32_t unichar;  // used when key is VTERM_KEY_NONE
    std::string codes;
  };
  const Case cases[] = {
      {VTERM_KEY_UP, VTERM_MOD_NONE, 0, "0 72"},
      {VTERM_KEY_DOWN, VTERM_MOD_NONE, 0, "0 80"},
      {VTERM_KEY_LEFT, VTERM_MOD_NONE, 0, "0 75"},
      {VTERM_KEY_RIGHT, VTERM_MOD_NONE, 0, "0 77"},
      {VTERM_KEY_HOME, VTERM_MOD_NONE, 0, "0 71"},
      {VTERM_KEY_END, VTERM_MOD_NONE, 0, "0 79"},
      {VTERM_KEY_PAGEUP, VTERM_MOD_NONE, 0, "0 73"},
      {VTERM_KEY_PAGEDOWN, VTERM_MOD_NONE, 0, "0 81"},
      {VTERM_KEY_INS, VTERM_MOD_NONE, 0, "0 82"},
      {VTERM_KEY_DEL, VTERM_MOD_NONE, 0, "0 83"},
      // The keypad in application mode gives the digits, as a PC keypad with Num Lock on.
      {VTERM_KEY_KP_7, VTERM_MOD_NONE, 0, "55"},
      {VTERM_KEY_KP_3, VTERM_MOD_NONE, 0, "51"},
      {VTERM_KEY_KP_ENTER, VTERM_MOD_NONE, 0, "13"},
      {VTERM_KEY_RIGHT, VTERM_MOD_CTRL, 0, "0 116"},
      {VTERM_KEY_HOME, VTERM_MOD_CTRL, 0, "0 119"},
      {VTERM_KEY_UP, VTERM_MOD_ALT, 0, "0 152"},
      {Function(2), VTERM_MOD_SHIFT, 0, "0 85"},
      {Function(1), VTERM_MOD_NONE, 0, "0 59"},
      {Function(10), VTERM_MOD_NONE, 0, "0 68"},
      {Function(11), VTERM_MOD_NONE, 0, "0 133"},
      {Function(12), VTERM_MOD_NONE, 0, "0 134"},
      {VTERM_KEY_TAB, VTERM_MOD_NONE, 0, "9"},
      {VTERM_KEY_ENTER, VTERM_MOD_NONE, 0, "13"},
      {VTERM_KEY_BACKSPACE, VTERM_MOD_NONE, 0, "8"},
      {VTERM_KEY_ESCAPE, VTERM_MOD_NONE, 0, "27"},
      {VTERM_KEY_NONE, VTERM_MOD_NONE, U'a', "97"},
      {VTERM_KEY_NONE, VTERM_MOD_NONE, U'Z', "90"},
      {VTERM_KEY_NONE, VTERM_MOD_NONE, U'~', "126"},
      {VTERM_KEY_NONE, VTERM_MOD_CTRL, U'c', "3"},
      {VTERM_KEY_NONE, VTERM_MOD_ALT, U'q', "0 16"},
      {VTERM_KEY_NONE, VTERM_MOD_ALT, U's', "0 31"},
      {VTERM_KEY_NONE, VTERM_MOD_NONE, U'\u00E9', "130"},
      {VTERM_KEY_NONE, VTERM_MOD_NONE, U'\u2592', "177"},
  };
  Start("keys");
  ASSERT_TRUE(session().WaitForText("keys", kPatience));
  int count = 0;
  for (const Case& c : cases) {
    if (c.key == VTERM_KEY_NONE) {
      session().Type(std::u32string(1, c.unichar), c.modifiers);
    } else {
      session().Key(c.key, c.modifiers);
    }
    const std::string expected = std::to_string(++count) + ": " + c.codes;
    EXPECT_TRUE(session().WaitFor([&] { return session().RowText(2) == expected; }, kPatience))
        << "expected " << expected << ", row 2 shows " << session().RowText(2);
  }
}

TEST_F(TerminalPort, NormalEndLeavesTheLastPageOnTheNormalScreen) {
  Start("keys");
  ASSERT_TRUE(session().WaitForText("keys", kPatience));
  ASSERT_TRUE(session().AltScreen());
  EXPECT_FALSE(session().CursorVisible());
  session().Type(U"q");
  std::optional<ExitStatus> status = session().WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);
  ExpectRestored();
  // The page's two rows, then the shell's line below them.
  EXPECT_EQ(session().RowText(1), "keys");
  EXPECT_EQ(session().RowText(2), "1: 113");
  EXPECT_EQ(session().RowText(3), "");
}

TEST_F(TerminalPort, LastPageKeepsItsColoursAfterTheEnd) {
  Start("glyphs");
  ASSERT_TRUE(session().WaitFor([&] { return session().CellAt(13, 32).glyph == U'X'; }, kPatience));
  session().Type(U"q");
  ASSERT_TRUE(session().WaitForExit(kPatience).has_value());
  ExpectRestored();
  EXPECT_EQ(session().CellAt(1, 2).glyph, U'\u263A');
  for (int fg : {1, 4, 9, 14}) {
    ScreenCell cell = session().CellAt(8, 1 + fg + 16);  // background 2, blinking
    EXPECT_EQ(cell.glyph, U'X');
    EXPECT_EQ(cell.foreground, fg);
    EXPECT_EQ(cell.background, 2);
    EXPECT_TRUE(cell.blink);
  }
}

TEST_F(TerminalPort, StopSignalsRestoreTheTerminal) {
  for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    Start("idle");
    ASSERT_TRUE(session().WaitForText("idle", kPatience));
    session().Signal(signal);
    std::optional<ExitStatus> status = session().WaitForExit(kPatience);
    ASSERT_TRUE(status.has_value()) << "signal " << signal;
    EXPECT_TRUE(status->exited) << "signal " << signal;
    EXPECT_EQ(status->code, 128 + signal);
    ExpectRestored();
  }
}

TEST_F(TerminalPort, CrashRestoresTheTerminalAndStillDies) {
  Start("keys");
  ASSERT_TRUE(session().WaitForText("keys", kPatience));
  session().Signal(SIGSEGV);
  std::optional<ExitStatus> status = session().WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_FALSE(status->exited);
  EXPECT_EQ(status->code, SIGSEGV);
  ExpectRestored();
}

// Whether the process is stopped (by a stop signal, until it is continued).
bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t after_name = line.rfind(')');
  return after_name != std::string::npos && line.compare(after_name, 3, ") T") == 0;
}

// A stop request from the shell's side gives the terminal back before the program stops, and
// full-screen mode, bracketed paste included, comes back when it goes on. (Started without a
// job-control shell, the program may not really stop: its process group has no parent there.)
TEST_F(TerminalPort, SuspendGivesTheTerminalBackAndResumeTakesItAgain) {
  Start("idle");
  ASSERT_TRUE(session().WaitForText("idle", kPatience));
  const std::string& received = session().Received();
  const std::size_t before = received.size();
  session().Signal(SIGTSTP);
  ASSERT_TRUE(session().WaitFor(
      [&] { return received.find(kPasteOff, before) != std::string::npos; }, kPatience));
  const std::size_t given_back = received.find(kPasteOff, before);
  ASSERT_TRUE(session().WaitFor(
      [&] {
        if (Stopped(session().pid())) session().Signal(SIGCONT);
        return received.find(kPasteOn, given_back) != std::string::npos;
      },
      kPatience));
  EXPECT_TRUE(session().AltScreen());
  session().Type(U"q");
  ASSERT_TRUE(session().WaitForExit(kPatience).has_value());
  ExpectRestored();
}

// SIGSTOP cannot be caught: the terminal stays as it was while stopped, and on SIGCONT the
// port takes it again (its modes may have changed meanwhile) and repaints the whole page.
TEST_F(TerminalPort, ContinuedAfterAStopRepaintsThePage) {
  Start("glyphs");
  ASSERT_TRUE(session().WaitFor([&] { return session().CellAt(13, 32).glyph == U'X'; }, kPatience));
  session().Pump(milliseconds(100));
  const std::size_t before = session().BytesReceived();
  session().Signal(SIGSTOP);
  ASSERT_TRUE(session().WaitFor([&] { return Stopped(session().pid()); }, kPatience));
  EXPECT_EQ(session().BytesReceived(), before);
  session().Signal(SIGCONT);
  // The 256 glyphs and 256 colour cells again (well over a thousand bytes), after a clear.
  EXPECT_TRUE(session().WaitFor(
      [&] {
        return session().BytesReceived() > before + 1000 && session().CellAt(13, 32).glyph == U'X';
      },
      kPatience));
  EXPECT_TRUE(session().AltScreen());
}

// A resource check, not a timing one: waiting for keys must sleep, not poll.
TEST_F(TerminalPort, WaitingForKeysUsesNoCpu) {
  for (const char* mode : {"idle", "keys"}) {
    Start(mode);
    ASSERT_TRUE(session().WaitForText(mode, kPatience));
    session().Pump(milliseconds(200));
    const auto before = session().CpuTime();
    session().Pump(milliseconds(2000));
    const auto used = session().CpuTime() - before;
    // CPU time is counted in whole clock ticks, and a loaded machine (the sanitizer run, tests
    // side by side) charges a few to a sleeping process; a wait that polls would take most of
    // the 2 s.
    EXPECT_LT(used.count(), 200'000) << mode << ": " << used.count() << " us of CPU in 2 s";
  }
}

TEST_F(TerminalPort, SmallWindowAsksForMoreRoomUntilResized) {
  Start("keys", 23, 80);
  ASSERT_TRUE(session().WaitForText("80 columns and 24 rows.", kPatience));
  session().Type(U"x");  // typed blind: dropped
  session().Pump(milliseconds(100));
  session().Resize(24, 80);
  ASSERT_TRUE(session().WaitFor(
      [&] {
        return session().RowText(1) == "keys" &&
               session().ScreenText().find("needs at least") == std::string::npos;
      },
      kPatience))
      << session().ScreenText();
  EXPECT_EQ(session().RowText(2), "");
  session().Type(U"y");
  EXPECT_TRUE(session().WaitFor([&] { return session().RowText(2) == "1: 121"; }, kPatience));
}

// A resize repaints the page whole, larger or after the too-small message alike; a notice
// without a change of size repaints nothing.
TEST_F(TerminalPort, ResizeRepaintsThePageWhole) {
  Start("glyphs");
  auto whole = [&] {
    for (int code = 0; code < 256; ++code) {
      if (session().CellAt(1 + code / 64, 1 + code % 64).glyph !=
          Cp437ToUnicode(static_cast<std::uint8_t>(code)))
        return false;
    }
    return session().CellAt(13, 32).glyph == U'X';
  };
  ASSERT_TRUE(session().WaitFor(whole, kPatience));
  session().Pump(milliseconds(100));
  std::size_t before = session().BytesReceived();
  session().Signal(SIGWINCH);
  session().Signal(SIGWINCH);
  session().Pump(milliseconds(200));
  EXPECT_EQ(session().BytesReceived(), before) << "a notice of the same size repainted";
  session().Resize(30, 100);
  session().Pump(milliseconds(200));
  EXPECT_GT(session().BytesReceived(), before + 1000) << "a new size repainted nothing";
  EXPECT_TRUE(session().WaitFor(whole, kPatience)) << session().ScreenText();
  session().Resize(20, 60);
  ASSERT_TRUE(session().WaitForText("80 columns and 24 rows.", kPatience));
  session().Resize(25, 80);
  EXPECT_TRUE(session().WaitFor(whole, kPatience)) << session().ScreenText();
}

}  // namespace
}  // namespace kvl::test
