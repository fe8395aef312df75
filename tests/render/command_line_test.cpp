// The command: options, exit statuses and messages over crafted files; the world is never written.
#include "render/command_line.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>

#include "render/png_decode.hpp"
#include "render/render_error.hpp"
#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

namespace kvlrender {
namespace {

using kvl::test::WorldImage;

// Each entry is the argument list without the program's name. Some pairs show where a rule lies: a
// file name with no ending is refused alone but accepted with --to txt in the next test, while
// a.jpg stays refused even with --to png, and a.ans with --to bin fails because the two disagree.
TEST(CommandLine, RefusesCommandLinesThatMakeNoSense) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"W.KVL"},
      {"--info"},
      {"W.KVL", "--ansi", "--info"},
      {"W.KVL", "-o"},
      {"W.KVL", "-o", "a.png", "--ansi"},
      {"W.KVL", "--ansi", "--board", "3"},
      {"W.KVL", "--ansi", "--board"},
      {"W.KVL", "--ansi", "--board", "1", "--screen"},
      {"W.KVL", "--info", "--screen"},
      {"W.KVL", "--ansi", "--extended"},
      {"W.KVL", "V.KVL", "--info"},
      {"W.KVL", "--colour", "--info"},
      {"W.KVL", "--info=yes"},
      {"W.KVL", "--ansi", "--board=3"},
      {"W.KVL", "--text", "--info"},
      {"W.KVL", "--text", "--board", "2"},
      {"W.KVL", "--text", "--screen"},
      {"W.KVL", "-o", "a.jpg"},
      {"W.KVL", "-o", "a.jpg", "--to", "png"},
      {"W.KVL", "-o", "a.ans", "--to", "bin"},
      {"W.KVL", "-o", "no-ending"},
      {"W.KVL", "--to", "kvl"},
      {"W.KVL", "--to", "gif"},
      {"W.KVL", "-o", "a.png", "--force"},
      {"W.KVL", "-o", "a.kvl", "--screen"},
      {"W.KVL", "--to", "txt", "--info"},
  };
  // A case passes by throwing. ADD_FAILURE is reached when ParseOptions returns, and since it
  // doesn't end the test, the remaining command lines are still tried. An exception of another
  // type would leave the loop and fail the whole test.
  for (const auto& args : cases) {
    std::string line;
    for (const auto& a : args) line += a + " ";
    try {
      ParseOptions(args);
      ADD_FAILURE() << "accepted: " << line;
    } catch (const RenderError& e) {
      EXPECT_EQ(e.status, 2) << line << ": the status of a bad command line, as for kvledit";
    }
  }
}

// An ending and --to may stand together when they agree, as in x.xp with --to xp. Without -o the
// output is "-", standard output. With "-o -" there is no ending to read, so the form falls back
// to PNG.
TEST(CommandLine, TakesTheFormFromTheEndingInEitherCaseOrFromTo) {
  struct Case {
    std::vector<std::string> args;
    Form form;
    std::string output;
  };
  for (const Case& c : {Case{{"W.KVL", "-o", "A.ANS"}, Form::kAns, "A.ANS"},
                        Case{{"W.KVL", "-o", "a.Bin"}, Form::kBin, "a.Bin"},
                        Case{{"W.KVL", "-o", "x.xp", "--to", "xp"}, Form::kXp, "x.xp"},
                        Case{{"W.KVL", "-o", "plain", "--to", "txt"}, Form::kTxt, "plain"},
                        Case{{"W.KVL", "--to", "ans"}, Form::kAns, "-"},
                        Case{{"W.KVL", "-o", "-"}, Form::kPng, "-"},
                        Case{{"W.KVL", "-o", "N.KVL", "--force"}, Form::kKvl, "N.KVL"},
                        Case{{"W.KVL", "--ansi"}, Form::kAnsi, "-"}}) {
    const Options options = ParseOptions(c.args);
    EXPECT_EQ(options.form, c.form) << c.args[2];
    EXPECT_EQ(options.output, c.output) << c.args[2];
  }
}

// Options may stand before or after the world's name, and a value may follow its option as the
// next argument or after "=". A plain "--" ends the options, which is how -dash.kvl gets through
// as a file name. --extended is accepted here beside --screen; the first test shows it refused
// without.
TEST(CommandLine, ReadsBoardScreenAndOddFileNames) {
  const Options board2 = ParseOptions({"--board", "2", "--ansi", "my world.kvl"});
  EXPECT_EQ(board2.action, Action::kAnsi);
  EXPECT_EQ(board2.board, 2);
  EXPECT_EQ(board2.world, "my world.kvl");
  const Options screen = ParseOptions({"-o", "-", "--screen", "--", "-dash.kvl"});
  EXPECT_EQ(screen.action, Action::kConvert);
  EXPECT_EQ(screen.output, "-");
  EXPECT_TRUE(screen.screen);
  EXPECT_FALSE(screen.extended);
  EXPECT_TRUE(ParseOptions({"W.KVL", "--ansi", "--screen", "--extended"}).extended);
  EXPECT_EQ(screen.world, "-dash.kvl");
  const Options joined = ParseOptions({"--output=b.png", "w.kvl", "--board=2"});
  EXPECT_EQ(joined.action, Action::kConvert);
  EXPECT_EQ(joined.output, "b.png");
  EXPECT_EQ(joined.board, 2);
  EXPECT_EQ(joined.world, "w.kvl");
}

// GoogleTest builds a new fixture for each test, so a test starts with its own folder and empty
// streams, and files written by one are not seen by another.
class CommandRun : public ::testing::Test {
 protected:
  // The worlds differ in one respect each: a lock of 'L' is reported as locked, a lock of 'u'
  // brings up the editor's message about edited files, and one has no player set. The two folders
  // carry the endings of a world and of a picture, to stand where a file is expected. The space in
  // "good world.kvl" puts such a path through most of the runs.
  void SetUp() override {
    dir.Write("good world.kvl", WorldImage().Player(1, 12, 30).Bytes());
    dir.Write("locked.kvl", WorldImage().Player(1, 12, 30).Lock('L').Bytes());
    dir.Write("altered.kvl", WorldImage().Player(1, 12, 30).Lock('u').Bytes());
    dir.Write("noplayer.kvl", WorldImage().Bytes());
    dir.Write("empty.kvl", "");
    std::filesystem::create_directory(dir / "folder.kvl");
    std::filesystem::create_directory(dir / "folder.png");
  }
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // Both streams are emptied first, so that a check sees the text of the latest run alone. The
  // fourth argument of RunRender keeps its default, under which a PNG may go to out; the terminal
  // test passes true instead and calls RunRender itself.
  int Run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    return RunRender(args, out, err);
  }

  kvl::test::TempDir dir;
  std::ostringstream out, err;
};

TEST_F(CommandRun, ExitStatusesAndMessages) {
  // A case names a fragment to be found in each stream, not the full text, so wording around it
  // can change freely.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out_has, err_has;
  };
  // The two folders given to -o fail differently: folder.kvl is stopped because the name exists
  // and --force is absent, whereas for folder.png the write is tried and the system's own error is
  // shown. /dev/full is a Linux device on which writes fail for lack of space; its name has no
  // ending, hence --to png. In the usage cases W.KVL need not exist, since the arguments are
  // rejected first.
  const Case cases[] = {
      {{Path("good world.kvl"), "--info"}, kExitOk, "the editor opens this world", ""},
      {{Path("good world.kvl"), "--ansi"}, kExitOk, "\x1b[0m\n", ""},
      {{Path("empty.kvl"), "--ansi"}, kExitOk, "\x1b[0m\n", "empty.kvl: note: the file is empty"},
      {{Path("locked.kvl"), "--info"},
       kExitRefused,
       "\"L\" (locked)",
       "locked.kvl: the world is locked: the editor refuses it"},
      {{Path("locked.kvl"), "--ansi"}, kExitRefused, "", "locked.kvl: the world is locked"},
      {{Path("altered.kvl"), "-o", Path("a.png")},
       kExitRefused,
       "",
       "the editor shows \"Please don not try to HEX/ASCII edit the KVL World files.\""},
      {{Path("noplayer.kvl"), "--info"}, kExitOk, "puts the player at row 12, column 30", ""},
      {{Path("none.kvl"), "--info"}, kExitUnreadable, "", "none.kvl: No such file or directory"},
      {{Path("folder.kvl"), "--info"}, kExitUnreadable, "", "folder.kvl: not a regular file"},
      {{Path("good world.kvl"), "-o", Path("good world.kvl")},
       kExitOutput,
       "",
       "is the file converted itself"},
      {{Path("good world.kvl"), "-o", Path("no/such/folder.png")},
       kExitOutput,
       "",
       "folder.png: cannot write the picture: No such file or directory"},
      {{Path("good world.kvl"), "-o", Path("folder.kvl")},
       kExitOutput,
       "",
       "folder.kvl: exists already; --force replaces it"},
      {{Path("good world.kvl"), "-o", Path("folder.png")},
       kExitOutput,
       "",
       "folder.png: cannot write the picture: Is a directory"},
      {{Path("good world.kvl"), "-o", "/dev/full", "--to", "png"},
       kExitOutput,
       "",
       "/dev/full: cannot write the picture: No space left on device"},
      {{"--version"}, kExitOk, "kvlrender 0.2.3\n", ""},
      {{"--help"}, kExitOk, "Exit status:", ""},
      {{"--board", "9"}, kExitUsage, "", "kvlrender: --board takes 1 or 2, not 9"},
      {{"--board=9"}, kExitUsage, "", "kvlrender: --board takes 1 or 2, not 9"},
      {{"W.KVL", "--ansi=1"}, kExitUsage, "", "kvlrender: --ansi takes no value"},
      {{"W.KVL", "--colour"}, kExitUsage, "", "kvlrender: unknown option --colour"},
      {{"W.KVL", "-x"}, kExitUsage, "", "kvlrender: unknown option -x"},
      {{"W.KVL", "-o"}, kExitUsage, "", "kvlrender: -o needs a value"},
      {{"W.KVL", "--output"}, kExitUsage, "", "kvlrender: --output needs a value"},
  };
  for (const Case& c : cases) {
    const std::string line = c.args.front() + " " + c.args.back();
    // Run has to come before the two searches below, because it fills the streams they read.
    EXPECT_EQ(Run(c.args), c.status) << line << "\n" << err.str();
    EXPECT_NE(out.str().find(c.out_has), std::string::npos) << line;
    EXPECT_NE(err.str().find(c.err_has), std::string::npos) << line << "\n" << err.str();
    // A successful run may still write a note, as the empty world does, so the prefix is asked
    // only of failures. With a start position of 0, rfind can match at the very beginning and
    // nowhere else.
    if (c.status != kExitOk) {
      EXPECT_EQ(err.str().rfind("kvlrender: ", 0), 0u) << line;
    }
  }
  EXPECT_FALSE(dir.Exists("a.png")) << "no picture of a refused world";
  EXPECT_TRUE(std::filesystem::is_directory(dir / "folder.kvl"))
      << "a failed write removes nothing";
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full")) << "nor a device";
  // Only read: every world keeps its bytes, and the empty one stays empty.
  EXPECT_EQ(dir.Read("good world.kvl"), WorldImage().Player(1, 12, 30).Bytes());
  EXPECT_EQ(dir.Read("empty.kvl"), "");
}

// The screen fills an 80 x 25 terminal exactly, so no line end follows its last row; a board
// is shorter and its text ends as text does.
TEST_F(CommandRun, ScreenTextEndsWithoutALineEnd) {
  // Counting line ends gives the rows: 25 screen rows with ends only between them make 24, while
  // the board's 23 rows each have their own, making 23.
  const auto line_ends = [](const std::string& text) {
    return std::count(text.begin(), text.end(), '\n');
  };
  for (const bool extended : {false, true}) {
    std::vector<std::string> args = {Path("good world.kvl"), "--ansi", "--screen"};
    // The list already holds --screen, without which --extended would be refused as a usage error.
    if (extended) args.push_back("--extended");
    ASSERT_EQ(Run(args), kExitOk) << err.str();
    EXPECT_EQ(line_ends(out.str()), 24) << extended;
    EXPECT_TRUE(out.str().ends_with("\x1b[0m")) << extended;
  }
  ASSERT_EQ(Run({Path("good world.kvl"), "--ansi"}), kExitOk) << err.str();
  EXPECT_EQ(line_ends(out.str()), 23);
  EXPECT_TRUE(out.str().ends_with("\x1b[0m\n"));
}

// The picture is made on a private copy in $TMPDIR; where that names no folder, the run says so.
TEST_F(CommandRun, TemporaryFolderThatCannotBeMade) {
  const char* saved = std::getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer getenv returned. After that,
  // saved serves only to tell whether the variable was set at all.
  const std::string keep = saved != nullptr ? saved : "";
  // The first path does not exist and the second is a regular file, so no folder can be made in
  // either. The system's reason differs between them, so the expected text stops at the colon.
  for (const std::string& tmpdir : {Path("none"), Path("good world.kvl")}) {
    setenv("TMPDIR", tmpdir.c_str(), 1);
    EXPECT_EQ(Run({Path("good world.kvl"), "--ansi"}), kExitOutput) << tmpdir;
    EXPECT_NE(err.str().find("cannot create a temporary folder in " + tmpdir + ": "),
              std::string::npos)
        << err.str();
  }
  // The environment belongs to the whole process, so later tests would inherit the bad folder. The
  // checks above are EXPECT, not ASSERT, so that a failure still reaches this point. A variable
  // that was unset is removed again, as setting it empty would not be the same.
  if (saved != nullptr) {
    setenv("TMPDIR", keep.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST_F(CommandRun, FailedStandardOutputIsAnError) {
  std::ostream broken(nullptr);  // every write fails, as on a full disk
  // RunRender is called directly because Run always passes the fixture's working stream.
  EXPECT_EQ(RunRender({Path("good world.kvl"), "--ansi"}, broken, err), kExitOutput);
  EXPECT_NE(err.str().find("cannot write to standard output"), std::string::npos);
}

TEST_F(CommandRun, WritesPngFilesAndToStandardOutput) {
  ASSERT_EQ(Run({Path("good world.kvl"), "-o", Path("board.png")}), kExitOk) << err.str();
  const test::Pixels board = test::DecodePng(dir.Read("board.png"));
  // The sizes follow from cells 9 pixels wide and 16 high: the board's 59 columns and 23 rows give
  // 531 by 368, the screen's 80 and 25 give 720 by 400.
  EXPECT_EQ(board.width, 531);
  EXPECT_EQ(board.height, 368);

  ASSERT_EQ(Run({Path("good world.kvl"), "--screen", "-o", "-"}), kExitOk) << err.str();
  const test::Pixels screen = test::DecodePng(out.str());
  EXPECT_EQ(screen.width, 720);
  EXPECT_EQ(screen.height, 400);
  // Pixel column 719 lies in the last text column, well right of the board, whose pixels end at
  // 530.
  EXPECT_EQ(screen.At(720 - 1, 0), 0x0000AAu) << "the sidebar's blue";
}

// A PNG picture is bytes, not text: a terminal gets none, neither as standard output nor by name;
// no more does binary text, a REXPaint image or code page 437 art (whose control codes a
// terminal acts on). The UTF-8 forms are for terminals.
TEST_F(CommandRun, RefusesToWritePngToATerminal) {
  // The last argument tells RunRender that out is a terminal. A string stream can't be one, so the
  // test has to say so.
  EXPECT_EQ(RunRender({Path("good world.kvl"), "-o", "-"}, out, err, true), kExitOutput);
  EXPECT_NE(err.str().find("not written to a terminal"), std::string::npos) << err.str();
  EXPECT_EQ(out.str(), "");
  for (const std::string form : {"bin", "xp", "ans"}) {
    out.str("");
    err.str("");
    EXPECT_EQ(RunRender({Path("good world.kvl"), "--to", form}, out, err, true), kExitOutput)
        << form;
    EXPECT_NE(err.str().find("." + form + " file is not written to a terminal"), std::string::npos)
        << err.str();
    EXPECT_EQ(out.str(), "") << form;
  }
  // These two are accepted, so out must be emptied before each run or text from the run before
  // would satisfy the check.
  for (const std::string form : {"ansi", "txt"}) {
    out.str("");
    EXPECT_EQ(RunRender({Path("good world.kvl"), "--to", form}, out, err, true), kExitOk) << form;
    EXPECT_NE(out.str(), "") << form;
  }

  // A pseudo-terminal gives a real terminal device that can be named as an output file. O_NOCTTY
  // keeps it from becoming the controlling terminal of the test process, and grantpt and unlockpt
  // must succeed before the other side can be opened.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string terminal = ptsname(master);
  // Here nothing tells RunRender about a terminal, so the refusal has to come from the named path
  // itself. --to png is needed because the device's name has no picture ending.
  EXPECT_EQ(Run({Path("good world.kvl"), "-o", terminal, "--to", "png"}), kExitOutput);
  EXPECT_NE(err.str().find(terminal + ": a PNG picture is not written to a terminal"),
            std::string::npos)
      << err.str();
  EXPECT_TRUE(std::filesystem::is_character_file(terminal));
  // The master side stays open until the last check, since the device's name can vanish once it is
  // closed.
  close(master);
}

}  // namespace
}  // namespace kvlrender
