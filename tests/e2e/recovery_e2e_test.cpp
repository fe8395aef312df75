// The real editor cut short by a signal: an unsaved edit is kept beside the world file, which
// itself stays as it was, and the terminal is given back as it was; a world without edits
// leaves nothing behind. Killed outright, it leaves a journal the next start makes a copy of.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "e2e/e2e_support.hpp"
#include "files/file_errors.hpp"
#include "format/world_format.hpp"
#include "support/case_name.hpp"
#include "support/pty_harness.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

constexpr char32_t kPlayerGlyph = U'\u263B';  // the new world's player, character 2
constexpr char32_t kItemGlyph = U'\u2593';    // pattern 1, character 178
const std::string kBlankRecord("\x20\x0F\x00\x00", 4);
const std::string kItemRecord("\xB2\x0F\x01\x00", 4);

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new world named HUP on its editing screen.
class CutShort : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnterWorld(session_, U"hup", kPatience)) << session_.ScreenText();
    ASSERT_TRUE(
        session_.WaitFor([&] { return session_.CellAt(12, 30).glyph == kPlayerGlyph; }, kPatience))
        << session_.ScreenText();
    // The new world is saved just after its first drawing.
    ASSERT_TRUE(
        session_.WaitFor([&] { return File("HUP.KVL").size() == kWorldFileLength; }, kPatience));
  }

  // Sends the signal and waits for the end, which must be an ordinary exit.
  void Stop(int signal) {
    session_.Signal(signal);
    const std::optional<ExitStatus> status = session_.WaitForExit(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 128 + signal);
    EXPECT_FALSE(session_.AltScreen());
  }

  std::string File(const std::string& name) const { return Read(folder_.path() / name); }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(folder_.path() / name);
  }

  TempDir folder_;
  PtySession session_{kEditor, {}, folder_.path()};
};

TEST_F(CutShort, HangUpKeepsTheUnsavedItemBesideTheWorld) {
  // Right, Space, right: the item stands clear of the blinking cursor once it shows.
  session_.Key(VTERM_KEY_RIGHT);
  session_.Type(U" ");
  session_.Key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(
      session_.WaitFor([&] { return session_.CellAt(12, 31).glyph == kItemGlyph; }, kPatience))
      << session_.ScreenText();
  Stop(SIGHUP);

  const std::size_t item = RecordOffset(CellIndex(1, 12, 31));
  const std::string world = File("HUP.KVL");
  ASSERT_EQ(world.size(), kWorldFileLength);
  EXPECT_EQ(world.substr(item, 4), kBlankRecord);
  const std::string copy = File("HUP.KVL.recovered");
  ASSERT_EQ(copy.size(), kWorldFileLength);
  EXPECT_EQ(copy.substr(item, 4), kItemRecord);
  // Apart from the item, the copy is the world as saved.
  EXPECT_EQ(copy.substr(0, item) + kBlankRecord + copy.substr(item + 4), world);
  EXPECT_NE(session_.ScreenText().find("your edits are in HUP.KVL.recovered"), std::string::npos)
      << session_.ScreenText();
}

TEST_F(CutShort, StopWithoutEditsWritesNothing) {
  const std::string world = File("HUP.KVL");
  session_.Key(VTERM_KEY_RIGHT);
  Stop(SIGTERM);
  EXPECT_FALSE(Exists("HUP.KVL.recovered"));
  EXPECT_EQ(File("HUP.KVL"), world);
}

// The screen's text without blanks and line ends, so a message reads whole however it wrapped.
std::string Squeezed(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != ' ' && c != '\n') out += c;
  return out;
}

bool Shows(const PtySession& session, const std::string& text) {
  return Squeezed(session.ScreenText()).find(Squeezed(text)) != std::string::npos;
}

// The editor on a new world named HUP, with one item placed and not saved.
std::unique_ptr<PtySession> EditedWorld(const std::filesystem::path& folder, bool extended) {
  const std::vector<std::string> args =
      extended ? std::vector<std::string>{"-e"} : std::vector<std::string>{};
  auto session = std::make_unique<PtySession>(kEditor, args, folder, 24, 80);
  EXPECT_TRUE(EnterWorld(*session, U"hup", kPatience)) << session->ScreenText();
  EXPECT_TRUE(session->WaitFor([&] { return Read(folder / "HUP.KVL").size() == kWorldFileLength; },
                               kPatience));
  EXPECT_TRUE(
      session->WaitFor([&] { return session->CellAt(12, 30).glyph == kPlayerGlyph; }, kPatience))
      << session->ScreenText();
  session->Key(VTERM_KEY_RIGHT);
  session->Type(U" ");
  session->Key(VTERM_KEY_RIGHT);
  EXPECT_TRUE(
      session->WaitFor([&] { return session->CellAt(12, 31).glyph == kItemGlyph; }, kPatience))
      << session->ScreenText();
  return session;
}

std::string ItemRecord(const std::string& file) {
  return file.size() < kWorldFileLength ? "" : file.substr(RecordOffset(CellIndex(1, 12, 31)), 4);
}

struct SignalCase {
  const char* name;
  int signal;
  bool fault;  // the program's own fault: it ends by the signal itself, not by exiting
  bool extended;
};

class SignalEnd : public testing::TestWithParam<SignalCase> {
 protected:
  // The faults' core dumps would only fill the test's folder.
  void SetUp() override {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
  }
  TempDir folder_;
};

// Every signal whose default ends the program ends it the same way: the terminal as it was,
// the edit in a copy, one line that says so, and the signal's own status.
TEST_P(SignalEnd, GivesTheTerminalBackAndKeepsTheEdit) {
  const SignalCase& c = GetParam();
  const std::unique_ptr<PtySession> session = EditedWorld(folder_.path(), c.extended);
  const std::string world = Read(folder_.path() / "HUP.KVL");
  session->Signal(c.signal);
  const std::optional<ExitStatus> status = session->WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->exited, !c.fault);
  EXPECT_EQ(status->code, c.fault ? c.signal : 128 + c.signal);

  EXPECT_FALSE(session->AltScreen());
  EXPECT_TRUE(session->CursorVisible());
  EXPECT_EQ(session->MouseMode(), VTERM_PROP_MOUSE_NONE);
  const termios modes = session->Modes();
  EXPECT_TRUE((modes.c_lflag & (ICANON | ECHO | ISIG)) == (ICANON | ECHO | ISIG));
  EXPECT_TRUE((modes.c_iflag & ICRNL) != 0);
  EXPECT_TRUE((modes.c_oflag & OPOST) != 0);

  EXPECT_EQ(Read(folder_.path() / "HUP.KVL"), world);
  EXPECT_EQ(ItemRecord(Read(folder_.path() / "HUP.KVL.recovered")), kItemRecord);
  EXPECT_TRUE(Shows(*session, std::string("kvledit: ended by a signal (") + strsignal(c.signal) +
                                  "); your edits are in HUP.KVL.recovered"))
      << session->ScreenText();
}

std::vector<SignalCase> SignalCases() {
  std::vector<SignalCase> cases = {
      {"Hangup", SIGHUP, false, false},
      {"Interrupt", SIGINT, false, false},
      {"Quit", SIGQUIT, false, false},
      {"Terminate", SIGTERM, false, false},
      {"User1", SIGUSR1, false, false},
      {"User2", SIGUSR2, false, false},
      {"Alarm", SIGALRM, false, false},
      {"VirtualAlarm", SIGVTALRM, false, false},
      {"Profiling", SIGPROF, false, false},
      {"CpuLimit", SIGXCPU, false, false},
      {"FileSizeLimit", SIGXFSZ, false, false},
      {"BrokenPipe", SIGPIPE, false, false},
      {"Io", SIGIO, false, false},
      {"Power", SIGPWR, false, false},
      {"StackFault", SIGSTKFLT, false, false},
      {"RealTime", SIGRTMIN, false, false},
      {"LastRealTime", SIGRTMAX, false, false},
      {"Segv", SIGSEGV, true, false},
      {"Abort", SIGABRT, true, false},
      {"Bus", SIGBUS, true, false},
      {"FloatingPoint", SIGFPE, true, false},
      {"Illegal", SIGILL, true, false},
      {"Trap", SIGTRAP, true, false},
      {"BadSystemCall", SIGSYS, true, false},
      // Extended mode asks for the mouse, which must be switched off on both ways out.
      {"User1Extended", SIGUSR1, false, true},
      {"SegvExtended", SIGSEGV, true, true},
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Recovery, SignalEnd, testing::ValuesIn(SignalCases()), CaseName());

// A journal in a state folder of the test's own, so no other editor's start takes it first.
class KilledOutright : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (const char* outer = std::getenv("XDG_STATE_HOME")) outer_ = outer;
    setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
  }
  void TearDown() override {
    if (outer_) {
      setenv("XDG_STATE_HOME", outer_->c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
  }

  bool JournalStands() const {
    std::error_code error;
    for (const auto& entry :
         std::filesystem::directory_iterator(state_.path() / "kvledit", error)) {
      if (entry.path().extension() == ".journal") return true;
    }
    return false;
  }

  std::optional<std::string> outer_;
  TempDir state_;
  TempDir folder_;
};

TEST_P(KilledOutright, TheNextStartMakesACopyOfTheJournalAndSaysSo) {
  const bool extended = GetParam();
  const std::unique_ptr<PtySession> killed = EditedWorld(folder_.path(), extended);
  const std::string world = Read(folder_.path() / "HUP.KVL");
  // Written within a second of the edit.
  ASSERT_TRUE(killed->WaitFor([&] { return JournalStands(); }, milliseconds(1500)));
  killed->Signal(SIGKILL);
  ASSERT_TRUE(killed->WaitForExit(kPatience).has_value());
  EXPECT_FALSE(std::filesystem::exists(folder_.path() / "HUP.KVL.recovered"));

  const std::filesystem::path copy = folder_.path() / "HUP.KVL.recovered";
  PtySession next(kEditor, extended ? std::vector<std::string>{"-e"} : std::vector<std::string>{},
                  folder_.path(), 24, 80);
  if (extended) {
    // On the info line as soon as editing begins.
    ASSERT_TRUE(EnterWorld(next, U"hup", kPatience)) << next.ScreenText();
    ASSERT_TRUE(next.WaitForText(" Unsaved edits of an earlier run are in", kPatience))
        << next.ScreenText();
  } else {
    ASSERT_TRUE(next.WaitForText("-->", kPatience)) << next.ScreenText();
  }
  EXPECT_EQ(ItemRecord(Read(copy)), kItemRecord);
  EXPECT_EQ(Read(folder_.path() / "HUP.KVL"), world);
  EXPECT_FALSE(JournalStands());
  next.Signal(SIGTERM);
  ASSERT_TRUE(next.WaitForExit(kPatience).has_value());
  // On standard error after the end.
  EXPECT_TRUE(Shows(next, "the unsaved edits of an earlier run on " +
                              ShownPath(folder_.path() / "HUP.KVL") + " are in " + ShownPath(copy)))
      << next.ScreenText();
  // Named once: not again among the copies of earlier runs.
  EXPECT_FALSE(Shows(next, "earlier recovery copies")) << next.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Journal, KilledOutright, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "Extended" : "Default";
                         });

}  // namespace
}  // namespace kvl::test
