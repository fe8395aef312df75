// What the terminal port takes from terminal descriptions: the keys each terminal sends, and
// the strings it writes itself, with their padding expanded.
#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include "terminal/key_decoder.hpp"
#include "terminal/terminal.hpp"
#include "terminal/terminal_keys.hpp"

namespace kvl {
namespace {

std::string E(int scan) {
  return ExtendedKey(static_cast<unsigned char>(scan));
}

// A terminal description in use for as long as this lives.
class TerminalType {
 public:
  explicit TerminalType(const char* name) {
    int status = 0;
    EXPECT_EQ(setupterm(name, STDOUT_FILENO, &status), OK) << name;
  }
  ~TerminalType() {
    if (cur_term != nullptr) del_curterm(cur_term);
  }
  TerminalType(const TerminalType&) = delete;
  TerminalType& operator=(const TerminalType&) = delete;
};

std::string Decode(const std::string& bytes) {
  KeyDecoder decoder(TerminfoKeys());
  for (char c : bytes) decoder.Feed(static_cast<unsigned char>(c), 0);
  decoder.Advance(1);
  std::string keys;
  while (decoder.HasKey()) keys += decoder.TakeKey();
  return keys;
}

TEST(TerminfoKeys, EachTerminalsOwnKeysArePcKeys) {
  struct Case {
    const char* terminal;
    std::string bytes;
    std::string keys;
  };
  const Case cases[] = {
      {"linux", "\x1b[[A\x1b[[E\x1b[1~\x1b[4~", E(59) + E(63) + E(71) + E(79)},
      {"vt100", "\x1bOA\x1bOP", E(72) + E(59)},
      {"xterm-256color", "\x1bOH\x1b[3~\x1b[1;5C", E(71) + E(83) + E(116)},
      {"screen", "\x1b[1~\x1bOq", E(71) + "1"},
  };
  for (const Case& c : cases) {
    TerminalType type(c.terminal);
    EXPECT_EQ(Decode(c.bytes), c.keys) << c.terminal;
  }
}

TEST(TerminfoOutput, PaddingIsExpandedNeverWritten) {
  Page page;
  page.At(1, 1).code = 'A';
  page.At(3, 1) = {'B', 14, true, 1};
  for (const char* terminal : {"vt100", "linux", "xterm-256color"}) {
    TerminalType type(terminal);
    const std::string restore = RestoreBytes();
    EXPECT_FALSE(restore.empty()) << terminal;
    for (const std::string& out : {restore, NormalScreenImage(page, ColourTier::k8)}) {
      EXPECT_EQ(out.find("$<"), std::string::npos) << terminal;
    }
  }
}

// The mouse is asked for only where the description says the terminal reports it; the bytes
// that give the terminal back switch its reports off, and only then differ from the plain ones.
TEST(TerminfoOutput, MouseReportsAreSwitchedOffOnTheWayOut) {
  const std::string off = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
  EXPECT_EQ(MouseOnBytes(), "\x1b[?1000h\x1b[?1002h\x1b[?1006h");
  for (const char* terminal : {"xterm-256color", "screen", "linux", "vt100"}) {
    TerminalType type(terminal);
    EXPECT_EQ(ReportsMouse(), std::string(terminal) != "vt100") << terminal;
    std::string with_mouse = RestoreBytes(true);
    const std::size_t at = with_mouse.find(off);
    ASSERT_NE(at, std::string::npos) << terminal;
    EXPECT_EQ(with_mouse.erase(at, off.size()), RestoreBytes()) << terminal;
    EXPECT_EQ(RestoreBytes().find("\x1b[?100"), std::string::npos) << terminal;
  }
}

// Pastes come bracketed in every mode where the terminal is known to honour the request (its
// description says so, or it is of such a family), and the way out always ends that.
TEST(TerminfoOutput, PastesAreBracketedWhereTheTerminalAllows) {
  struct Case {
    const char* terminal;
    bool bracketed;
  };
  const Case cases[] = {
      {"xterm-256color", true},        {"tmux-256color", true}, {"screen", true},
      {"rxvt-unicode-256color", true}, {"linux", false},        {"vt100", false},
  };
  for (const Case& c : cases) {
    TerminalType type(c.terminal);
    EXPECT_EQ(PasteOnBytes(), c.bracketed ? "\x1b[?2004h" : "") << c.terminal;
    EXPECT_EQ(PasteOffBytes(), c.bracketed ? "\x1b[?2004l" : "") << c.terminal;
    for (const bool mouse : {false, true}) {
      EXPECT_EQ(RestoreBytes(mouse).find("\x1b[?2004l") != std::string::npos, c.bracketed)
          << c.terminal;
    }
  }
}

}  // namespace
}  // namespace kvl
