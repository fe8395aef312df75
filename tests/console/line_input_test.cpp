// Line input: echo and editing, trimming, refusal of commas and of entries that are no number.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "console/number_entry.hpp"
#include "console/port.hpp"
#include "console_fixture.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

using Position = std::pair<int, int>;

// The echo keeps the blanks that the returned text loses: the prompt fills columns 1-3 and the two
// leading blanks 4-5, so the m lands in column 6. Enter then takes the cursor to the start of row
// 4.
TEST_F(ConsoleTest, ReadLineEchoesInCurrentColoursAndTrims) {
  port.Type("  my world  \r");
  console.MoveCursor(3, 1);
  console.SetColor(14, 1);
  EXPECT_EQ(console.ReadLine("-->"), "my world");
  EXPECT_EQ(Row(3), "-->  my world");
  EXPECT_EQ(At(3, 6), MakeCell('m', 14, 1));
  EXPECT_EQ(Cursor(), Position(4, 1));
}

TEST_F(ConsoleTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<std::string> keys;
    // What ReadLine returns, and what row 1 shows, prompt included and trailing blanks trimmed.
    std::string entry, row;
  };
  const Case cases[] = {
      {"BackspaceTakesTheLast", {"a", "b", "x", "\b", "c", "\r"}, "abc", "-->abc"},
      {"BackspaceStopsAtThePrompt", {"\b", "q", "\b", "\b", "r", "\r"}, "r", "-->r"},
      {"EscapeClearsTheEntry", {"a", "b", "\x1b", "x", "\r"}, "x", "-->x"},
      {"ExtendedAndControlKeysIgnored",
       {kUp, "\t", std::string(1, '\0'), "\n", "a", "\r"},
       "a",
       "-->a"},
      {"HighCodesEcho", {"\x9d", "\xdb", "\r"}, "\x9d\xdb", "-->\x9d\xdb"},
      {"BlanksOnly", {" ", " ", "\r"}, "", "-->"},
      // A paste is typed without its line ends and tabs; only a typed Enter ends the entry.
      {"PasteNeverPressesEnter", {PasteKeyText("yes\r"), "\b", "\r"}, "ye", "-->ye"},
      {"PasteDropsLineEndsAndTabs",
       {"a", PasteKeyText("\rb\r\tc \x82"), "\r"},
       "abc \x82",
       "-->abc \x82"},
  };
  for (const Case& c : cases) {
    // A new port and console for each case, so every entry starts on a blank row 1 with no keys
    // left over from the case before.
    ScriptedPort script;
    Console fresh(script, dir.path());
    for (const auto& key : c.keys) script.Key(key);
    EXPECT_EQ(fresh.ReadLine("-->"), c.entry) << c.name;
    EXPECT_EQ(RowTrimmed(fresh.PageAt(0), 1), c.row) << c.name;
  }
}

// The prompt takes columns 78-79 and the a column 80, so b and c wrap onto row 2. The two
// backspaces remove them there, and z goes into row 2, column 1.
TEST_F(ConsoleTest, BackspaceAcrossTheRowEnd) {
  port.Type("abc\b\bz\r");
  console.MoveCursor(1, 78);
  EXPECT_EQ(console.ReadLine("->"), "az");
  EXPECT_EQ(RowText(console.PageAt(0), 1, 78, 80), "->a");
  EXPECT_EQ(Row(2), "z");
}

// Prompt and entry fill the row exactly (3 + 77 = 80). Enter must lead to row 2, not leave an
// empty row by wrapping first and then ending the line.
TEST_F(ConsoleTest, EntryEndingInColumn80TakesOneLineEnd) {
  port.Type(std::string(77, 'n') + "\r");
  console.ReadLine("-->");
  EXPECT_EQ(Cursor(), Position(2, 1));
}

TEST_F(ConsoleTest, EntryLengthIsCappedWithABell) {
  port.Type(std::string(300, 'k') + "\r");
  EXPECT_EQ(console.ReadLine(""), std::string(255, 'k'));
  // One bell for each typed key beyond the cap: 300 - 255 = 45.
  EXPECT_EQ(port.Bells(), 45);
}

TEST_F(ConsoleTest, PasteIsCappedWithOneBell) {
  port.Key(PasteKeyText(std::string(300, 'k')));
  port.Key(PasteKeyText("more"));
  port.Type("\r");
  EXPECT_EQ(console.ReadLine(""), std::string(255, 'k'));
  // A paste rings once however much of it is cut off: once for the 45 characters over the cap,
  // once for the second paste, which finds the entry full.
  EXPECT_EQ(port.Bells(), 2);
}

TEST_F(ConsoleTest, ANumberPasteWaitsForEnter) {
  // The line ends inside the paste are dropped, so it leaves 12 in the entry and the typed 5 makes
  // it 125.
  port.Key(PasteKeyText("1\r2\r"));
  port.Type("5\r");
  EXPECT_EQ(console.ReadNumber(" "), 125);
}

TEST_F(ConsoleTest, CommaIsRefusedAndThePromptComesBack) {
  port.Type("a,b\rok\r");
  EXPECT_EQ(console.ReadLine("-->"), "ok");
  EXPECT_EQ(Row(1), "-->a,b");
  EXPECT_EQ(Row(2), "Redo from start");
  EXPECT_EQ(Row(3), "-->ok");
  EXPECT_EQ(Cursor(), Position(4, 1));
}

// Each refusal answers below the entry, so from the sidebar row the screen scrolls.
TEST_F(ConsoleTest, ReadNumberRefusesUntilANumberComes) {
  port.Type("12abc\r1,5\r  -2.5  \r");
  console.MoveCursor(21, 65);
  EXPECT_EQ(console.ReadNumber(" "), -2.5);
  // Two line ends at row 24 scroll the screen, one after the second refusal and one after the
  // accepted entry, so the first entry moves from row 21 to 19. Later prompts start in column 1,
  // not 65.
  EXPECT_EQ(RowText(console.PageAt(0), 19, 65, 71), " 12abc ");
  EXPECT_EQ(Row(20), "Redo from start");
  EXPECT_EQ(Row(21), " 1,5");
  EXPECT_EQ(Row(22), "Redo from start");
  EXPECT_EQ(Row(23), "   -2.5");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(Cursor(), Position(24, 1));
}

// A blank numeric entry is 0: what users of these consoles know from every numeric prompt.
TEST_F(ConsoleTest, EmptyNumberIsZero) {
  port.Type("   \r");
  EXPECT_EQ(console.ReadNumber("?"), 0);
}

TEST(NumberEntry, Grammar) {
  struct Case {
    const char* entry;
    std::optional<double> value;
  };
  // Values are rounded to single precision, hence 0.1f. Too small becomes 0, while 3.5e38, just
  // above the largest float, is refused. D marks an exponent as E does.
  const Case cases[] = {
      {"12", 12},          {"-3.5", -3.5}, {"+7", 7},
      {".5", 0.5},         {"5.", 5},      {"007", 7},
      {"1e3", 1000},       {"1E+3", 1000}, {"1D2", 100},
      {"2.5e-1", 0.25},    {"-0", 0},      {"1e-60", 0},
      {"3.4e38", 3.4e38f}, {"0.1", 0.1f},  {"abc", {}},
      {"1e", {}},          {"1e+", {}},    {"--1", {}},
      {"+-1", {}},         {"1.2.3", {}},  {"e5", {}},
      {".", {}},           {"-", {}},      {"1 2", {}},
      {"3.5e38", {}},      {"-1e400", {}}, {"1e99999999999", {}},
      {"0x10", {}},        {"inf", {}},    {"nan", {}},
      {"12a", {}},         {"1e5.5", {}},
  };
  for (const Case& c : cases) {
    const auto value = ParseNumberEntry(c.entry);
    // Compared first, so a wrongly accepted or refused entry fails here and the values are read
    // only when both exist.
    EXPECT_EQ(value.has_value(), c.value.has_value()) << c.entry;
    if (value && c.value) {
      EXPECT_EQ(*value, *c.value) << c.entry;
    }
  }
}

}  // namespace
}  // namespace kvl::test
