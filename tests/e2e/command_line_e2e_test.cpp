// kvledit started with arguments: a world named on the command line opens in the terminal
// with its cells on view, and the options and refusals answer on the standard streams.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

#include "e2e/e2e_support.hpp"
#include "format/world_format.hpp"
#include "shell/command_line.hpp"
#include "support/case_name.hpp"
#include "support/pty_harness.hpp"
#include "support/test_constants.hpp"
#include "support/world_image.hpp"

namespace kvl::test {
namespace {

constexpr char kBannerEnd[] = "Press any key to start the KVL World Editor";

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// A world whose first cell is a yellow A on blue.
std::string MarkedWorld() {
  return WorldImage(kBlankCell).Header("GARDEN").Cell(1, {'A', 14, 1, 0});
}

std::vector<std::string> Names(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(std::filesystem::relative(entry.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

struct OpenCase {
  const char* name;
  const char* file;   // where the world lies, from the folder the editor starts in
  std::string world;  // the argument; {dir} stands for that folder's absolute path
};

class OpensNamedWorld : public testing::TestWithParam<OpenCase> {};

// The banner comes first, then the world's own cells; nothing is created beside it.
TEST_P(OpensNamedWorld, WithItsCellsOnView) {
  const OpenCase& c = GetParam();
  TempDir folder;
  const std::string world = MarkedWorld();
  Write(folder.path() / c.file, world);
  std::string argument = c.world;
  if (const auto at = argument.find("{dir}"); at != std::string::npos)
    argument.replace(at, 5, folder.path().string());

  PtySession session(kEditor, {argument}, folder.path());
  ASSERT_TRUE(session.WaitForText(kBannerEnd, kPatience)) << session.ScreenText();
  EXPECT_EQ(session.ScreenText().find("Name of World"), std::string::npos);
  session.Type(U" ");
  const auto marked = [&] {
    const ScreenCell cell = session.CellAt(1, 1);
    return cell.glyph == U'A' && cell.foreground == 14 && cell.background == 1;
  };
  EXPECT_TRUE(session.WaitFor(marked, kPatience)) << session.ScreenText();
  EXPECT_EQ(Read(folder.path() / c.file), world);
  std::vector<std::string> expected{c.file};
  if (const auto slash = expected[0].find('/'); slash != std::string::npos)
    expected.insert(expected.begin(), expected[0].substr(0, slash));
  EXPECT_EQ(Names(folder.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(Forms, OpensNamedWorld,
                         testing::Values(OpenCase{"Name", "GARDEN.KVL", "garden"},
                                         OpenCase{"FileName", "GARDEN.KVL", "GARDEN.KVL"},
                                         OpenCase{"RelativePath", "worlds/GARDEN.KVL",
                                                  "worlds/GARDEN.KVL"},
                                         OpenCase{"AbsolutePathWithoutExtension",
                                                  "worlds/GARDEN.KVL", "{dir}/worlds/garden"}),
                         CaseName());

// The name folds to GARDEN.KVL; the lower-case file is the world, and no second one appears.
TEST(OpensNamedWorldLowerCase, ExistingLowerCaseFile) {
  TempDir folder;
  const std::string world = MarkedWorld();
  Write(folder.path() / "garden.kvl", world);
  PtySession session(kEditor, {"garden.kvl"}, folder.path());
  ASSERT_TRUE(session.WaitForText(kBannerEnd, kPatience)) << session.ScreenText();
  session.Type(U" ");
  EXPECT_TRUE(session.WaitFor([&] { return session.CellAt(1, 1).glyph == U'A'; }, kPatience))
      << session.ScreenText();
  EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"garden.kvl"});
}

// A second kvledit on a world another has open says so and ends before it touches the
// terminal: here it has none, and still gives that reason rather than the want of one.
TEST(SecondEditor, IsRefusedBeforeTheTerminal) {
  TempDir folder;
  const std::string world = MarkedWorld();
  Write(folder.path() / "GARDEN.KVL", world);
  PtySession first(kEditor, {"garden"}, folder.path());
  ASSERT_TRUE(first.WaitForText(kBannerEnd, kPatience)) << first.ScreenText();
  first.Type(U" ");
  ASSERT_TRUE(first.WaitFor([&] { return first.CellAt(1, 1).glyph == U'A'; }, kPatience));
  const std::string command = "cd '" + folder.path().string() + "' && exec '" + kEditor.string() +
                              "' garden </dev/null >out 2>err";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(Read(folder.path() / "err"), "kvledit: GARDEN.KVL is open in another kvledit\n");
  EXPECT_EQ(Read(folder.path() / "GARDEN.KVL"), world);
}

struct StreamCase {
  const char* name;
  std::vector<std::string> args;
  int status;
  std::string out;  // the start of standard output
  std::string err;  // all of standard error
};

class AnswersWithoutATerminal : public testing::TestWithParam<StreamCase> {};

// Standard input is /dev/null and the output goes to files: no terminal anywhere.
TEST_P(AnswersWithoutATerminal, OnTheStandardStreams) {
  const StreamCase& c = GetParam();
  TempDir folder;
  std::string command = "cd '" + folder.path().string() + "' && exec '" + kEditor.string() + "'";
  for (const std::string& arg : c.args) command += " '" + arg + "'";
  command += " </dev/null >out 2>err";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), c.status);
  EXPECT_EQ(Read(folder.path() / "out").substr(0, c.out.size()), c.out);
  EXPECT_EQ(Read(folder.path() / "err"), c.err);
  // Nothing but the two captures: no world was created.
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"err", "out"}));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, AnswersWithoutATerminal,
    testing::Values(
        StreamCase{"Help",
                   {"--help"},
                   0,
                   "Usage: kvledit [-e [--import FILE [--board N]]] [--utf8 | --cp437] [WORLD]\n",
                   ""},
        StreamCase{"Version", {"--version"}, 0, "kvledit " KVL_VERSION "\n", ""},
        StreamCase{"UnknownOption",
                   {"--bogus", "garden"},
                   2,
                   "",
                   "kvledit: unknown option --bogus\n" + UsageText()},
        StreamCase{"NoTerminal", {}, 1, "", "kvledit: needs a terminal\n"},
        StreamCase{"NoTerminalForAWorld", {"garden"}, 1, "", "kvledit: needs a terminal\n"},
        StreamCase{"MissingFolder",
                   {"nowhere/garden"},
                   1,
                   "",
                   "kvledit: cannot open the folder nowhere: No such file or directory\n"},
        StreamCase{"FolderAsWorld", {"/tmp"}, 2, "", "kvledit: /tmp is a folder, not a world\n"},
        StreamCase{"DeviceAsWorld",
                   {"/dev/null"},
                   2,
                   "",
                   "kvledit: /dev/null is a character device, not a world\n"},
        // Each refusal of a name says its own reason.
        StreamCase{"NameWithAnExtension",
                   {"town.bak"},
                   1,
                   "",
                   "kvledit: town.bak: a world's name has no dot or extension\n"},
        StreamCase{"NameTooLong",
                   {"toolongname1"},
                   1,
                   "",
                   "kvledit: toolongname1: a world's name has at most 8 characters\n"},
        StreamCase{"NameWithACharacterItCannotHold",
                   {"a<b"},
                   1,
                   "",
                   "kvledit: a<b: a world's name cannot hold \"<\"\n"},
        // An import is read before anything else, so a file that cannot be is a bad command.
        StreamCase{"ImportWithoutExtendedMode",
                   {"--import", "art.ans", "garden"},
                   2,
                   "",
                   "kvledit: --import needs -e\n" + UsageText()},
        StreamCase{"ImportOfAMissingFile",
                   {"-e", "garden", "--import", "art.ans"},
                   2,
                   "",
                   "kvledit: art.ans: No such file or directory\n"}),
    CaseName());

}  // namespace
}  // namespace kvl::test
