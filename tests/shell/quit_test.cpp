// The quit command: the save question over the top row, which answers save, the exit screen,
// and the end of the program with nothing read after it.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "shell/credits.hpp"
#include "support/editing_session.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

// The exit screen from row 1 down; row 13 is the one in blue.
const std::string kExitRows[] = {
    kTitleLine,
    kAuthorCreditLine,
    "",
    kThanksLine,
    "",
    "Comments/Questions?",
    kContactLine,
    kContactAddress,
    "",
    "Don't worry, the Final version will not contain",
    "a message like this at the end.",
    "",
    "(Maybe...)",
    "",
    "Exiting.",
};
constexpr int kBlueRow = 13;

// The whole page as text, and each row's colours as one letter per cell: 'w' white on black,
// 'b' blue on black, '?' anything else.
std::string ColoursOf(const Page& page, int row) {
  std::string letters;
  for (int column = 1; column <= kScreenColumns; ++column) {
    const Cell& cell = page.At(row, column);
    letters += cell == MakeCell(cell.code, 15, 0)  ? 'w'
               : cell == MakeCell(cell.code, 1, 0) ? 'b'
                                                   : '?';
  }
  return letters;
}

void ExpectExitScreen(const Page& page) {
  std::string text;
  for (const std::string& row : kExitRows) text += row + '\n';
  text.pop_back();
  EXPECT_EQ(PageText(page), text);
  for (int row = 1; row <= kScreenRows; ++row) {
    std::string expected(kScreenColumns, 'w');
    if (row == kBlueRow)
      expected.replace(0, kExitRows[row - 1].size(), kExitRows[row - 1].size(), 'b');
    EXPECT_EQ(ColoursOf(page, row), expected) << "row " << row;
  }
}

// The question stands over the top board row; the answer is typed right after the "-" below.
TEST(QuitEditor, AsksOverTheTopRow) {
  EditingSession s;
  s.Press({"Q"}).Type("ye");
  ASSERT_EQ(s.Run(), Scenario::kScriptEnded);
  EXPECT_EQ(RowText(s.Screen(), 1, 1, 28), kQuitQuestion);
  EXPECT_EQ(ColoursOf(s.Screen(), 1).substr(0, 28), std::string(28, 'w'));
  EXPECT_EQ(RowText(s.Screen(), 2, 1, 3), "-ye");
  EXPECT_TRUE(s.File() == s.world);
}

// Only "y" or "Y" (blanks around it dropped by the line input) saves; every answer ends the
// program with status 0 on the exit screen, and the keys typed after it are never read.
TEST(QuitEditor, SavesOnYesOnlyAndEnds) {
  struct Case {
    const char* answer;
    bool saves;
  };
  for (const Case& c :
       {Case{"y", true}, Case{"Y", true}, Case{"  y ", true}, Case{"", false}, Case{"n", false},
        Case{"N", false}, Case{"yes", false}, Case{"Yy", false}, Case{"\xe9", false}}) {
    SCOPED_TRACE(std::string("answer \"") + c.answer + "\"");
    EditingSession s;
    s.Press({" ", "q"}).Type(std::string(c.answer) + "\r").Press({"s"});
    ASSERT_EQ(s.Run(), 0);
    EXPECT_EQ(s.port.ItemsLeft(), 1u) << "the S after the answer stays unread";
    ExpectExitScreen(s.Screen());
    const std::string file = s.File();
    if (c.saves) {
      EXPECT_EQ(Describe(RecordAt(file, kMarkRow, kMarkColumn)),
                Describe(WorldCell{178, 15, 1, 0}));
      EXPECT_TRUE(file == s.editor.WorldFileImage());
    } else {
      EXPECT_TRUE(file == s.world) << "the file is untouched";
    }
  }
}

// A save that fails at the quit question ends with the error message instead of the exit
// screen, and the old file stays. The file-size limit that makes it fail is set in a child.
TEST(QuitEditor, FailedSaveEndsWithTheErrorMessage) {
  EditingSession s;
  s.Press({" ", "q"}).Type("y\r");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    const rlimit limit{4000, 4000};
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    const int status = s.Run();
    const bool message = PageText(s.Screen()) == "Un-expected error, please re-start KVL";
    _exit(status == 1 && message ? 0 : 100 + status);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "status 1 with the message on view";
  EXPECT_TRUE(s.File() == s.world);
}

}  // namespace
}  // namespace kvl::test
