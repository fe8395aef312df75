// The kvledit command line: the forms of WORLD, the options, and what is refused.
#include "shell/command_line.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "keys/key_map.hpp"
#include "support/case_name.hpp"

namespace kvl {
namespace {

using Action = StartOptions::Action;

// Rows are built by position, so the order of the fields matters: a new one belongs at the end
// with a default, or the values of the rows below shift. The last three have defaults, which lets
// a row without -e or an import stop after its error.
struct Form {
  const char* name;
  // What follows the program's name on the command line; the name itself is not in the list, so an
  // empty one stands for a bare start.
  std::vector<std::string> args;
  Action action;
  // What stands before the last slash, with ~ replaced by the home folder: "~/worlds/garden.kvl"
  // gives "/home/ann/worlds". It is empty for a bare name and "/" for "/garden.kvl". A refused
  // name keeps its folder, as "worlds/" does.
  std::string folder;
  // The name without its .kvl, in the letter case typed and in code page 437 bytes. No value means
  // that no world was named, or that the command line was refused.
  std::optional<std::string> world;
  std::string error;  // for refusals: the whole message
  // A usage error drops what was read before it: {"-e", "--board=2"} expects false here although
  // -e came first, and "BoardOutOfRange" expects no import file although -i named one.
  bool extended = false;
  // Kept as typed, extension included, unlike the world's name: "town.kvl" stays "town.kvl".
  std::optional<std::string> import_file = std::nullopt;
  // Either 1 or 2 when given; without --board it stays empty rather than becoming 1, so the two
  // cases can be told apart.
  std::optional<int> import_board = std::nullopt;
};

// The fixture holds no state and only ties Form to the test below, so that each row runs and fails
// as a test of its own.
class CommandLine : public testing::TestWithParam<Form> {};

// Every field is compared for every row, so a row also shows that an option it does not give
// leaves its field unset.
TEST_P(CommandLine, ParsesTheForm) {
  const Form& form = GetParam();
  // The home folder is an argument, which keeps the ~ rows independent of the account that runs
  // the tests.
  const StartOptions options = ParseCommandLine(form.args, "/home/ann");
  EXPECT_EQ(options.action, form.action);
  EXPECT_EQ(options.folder, form.folder);
  // An optional without a value differs from one holding an empty string, so a name cut down to
  // nothing would not pass for no name.
  EXPECT_EQ(options.world_name, form.world);
  // Accepted rows expect an empty message here, so a complaint beside an otherwise right result
  // fails too.
  EXPECT_EQ(options.error, form.error);
  EXPECT_EQ(options.extended, form.extended);
  EXPECT_EQ(options.import_file, form.import_file);
  EXPECT_EQ(options.import_board, form.import_board);
}

// Every case runs in one process, so each parse also shows that getopt starts afresh.
INSTANTIATE_TEST_SUITE_P(
    Forms, CommandLine,
    testing::Values(
        Form{"NoArguments", {}, Action::kEdit, "", std::nullopt, ""},
        Form{"Name", {"garden"}, Action::kEdit, "", "garden", ""},
        Form{"NameWithLowerCaseExtension", {"garden.kvl"}, Action::kEdit, "", "garden", ""},
        Form{"NameWithUpperCaseExtension", {"GARDEN.KVL"}, Action::kEdit, "", "GARDEN", ""},
        Form{"NameWithMixedCaseExtension", {"Garden.Kvl"}, Action::kEdit, "", "Garden", ""},
        Form{"PathFromHome",
             {"~/worlds/garden.kvl"},
             Action::kEdit,
             "/home/ann/worlds",
             "garden",
             ""},
        Form{"RelativePath", {"../w/GARDEN"}, Action::kEdit, "../w", "GARDEN", ""},
        Form{"InTheRootFolder", {"/garden.kvl"}, Action::kEdit, "/", "garden", ""},
        Form{"NameAfterDoubleDash", {"--", "-dash"}, Action::kEdit, "", "-dash", ""},
        // Typed at the prompt, é is code page 437's 130.
        Form{"Utf8Name", {"caf\xC3\xA9"}, Action::kEdit, "", "caf\x82", ""},
        Form{"OtherExtension",
             {"town.bak"},
             Action::kBadName,
             "",
             std::nullopt,
             "town.bak: a world's name has no dot or extension"},
        Form{"DoubleExtension",
             {"garden.kvl.kvl"},
             Action::kBadName,
             "",
             std::nullopt,
             "garden.kvl.kvl: a world's name has no dot or extension"},
        Form{"NineCharacters",
             {"ninechars"},
             Action::kBadName,
             "",
             std::nullopt,
             "ninechars: a world's name has at most 8 characters"},
        Form{"FolderOnly",
             {"worlds/"},
             Action::kBadName,
             "worlds",
             std::nullopt,
             "worlds/: a world's name has at least one character"},
        Form{"ExtensionOnly",
             {".kvl"},
             Action::kBadName,
             "",
             std::nullopt,
             ".kvl: a world's name has at least one character"},
        Form{"InvalidUtf8",
             {"a\xFF"},
             Action::kBadName,
             "",
             std::nullopt,
             "a\\xff: a world's name cannot hold \"\\xff\""},
        // Echoed to a terminal, the name's control bytes must not drive it.
        Form{"ControlBytes",
             {"te\x1b[2Jst\x7f\xC2\x9B"},
             Action::kBadName,
             "",
             std::nullopt,
             "te\\x1b[2Jst\\x7f\\xc2\\x9b: a world's name cannot hold \"\\x1b\""},
        Form{"CharacterWithoutCode",
             {"\xE2\x82\xAC"},
             Action::kBadName,
             "",
             std::nullopt,  // € has no code
             "\xE2\x82\xAC: a world's name cannot hold \"\xE2\x82\xAC\""},
        Form{"Help", {"--help"}, Action::kHelp, "", std::nullopt, ""},
        Form{"ShortHelp", {"-h"}, Action::kHelp, "", std::nullopt, ""},
        Form{"AbbreviatedHelpAfterName", {"garden", "--he"}, Action::kHelp, "", std::nullopt, ""},
        Form{"Version", {"--version"}, Action::kVersion, "", std::nullopt, ""},
        Form{"ShortVersion", {"-V"}, Action::kVersion, "", std::nullopt, ""},
        Form{"Extended", {"--extended"}, Action::kEdit, "", std::nullopt, "", true},
        Form{"ShortExtendedWithName", {"-e", "garden"}, Action::kEdit, "", "garden", "", true},
        Form{"ExtendedAfterPath",
             {"~/w/garden", "-e"},
             Action::kEdit,
             "/home/ann/w",
             "garden",
             "",
             true},
        Form{"DashEAfterDoubleDashIsAName", {"--", "-e"}, Action::kEdit, "", "-e", ""},
        Form{"ExtendedWithValue",
             {"--extended=1"},
             Action::kUsageError,
             "",
             std::nullopt,
             "--extended takes no value"},
        Form{"UnknownOption",
             {"-x", "garden"},
             Action::kUsageError,
             "",
             std::nullopt,
             "unknown option -x"},
        Form{"HelpWithValue",
             {"--help=1"},
             Action::kUsageError,
             "",
             std::nullopt,
             "--help takes no value"},
        Form{"ImportABoardOfAWorld",
             {"-e", "--import", "town.kvl", "--board", "2", "garden"},
             Action::kEdit,
             "",
             "garden",
             "",
             true,
             "town.kvl",
             2},
        Form{"ShortImportWithoutAName",
             {"-ei", "art.ans"},
             Action::kEdit,
             "",
             std::nullopt,
             "",
             true,
             "art.ans"},
        Form{"ImportWithoutExtendedMode",
             {"--import=art.ans", "garden"},
             Action::kUsageError,
             "",
             std::nullopt,
             "--import needs -e"},
        Form{"ImportWithoutAFile",
             {"-e", "--import"},
             Action::kUsageError,
             "",
             std::nullopt,
             "--import needs a value"},
        Form{"BoardWithoutImport",
             {"-e", "--board=2"},
             Action::kUsageError,
             "",
             std::nullopt,
             "--board goes with --import"},
        Form{"BoardOutOfRange",
             {"-e", "-i", "town.kvl", "--board", "3"},
             Action::kUsageError,
             "",
             std::nullopt,
             "--board takes 1 or 2, not 3"},
        Form{"TwoNames",
             {"garden", "town"},
             Action::kUsageError,
             "",
             std::nullopt,
             "name one world at a time"}),
    test::CaseName());

// The import's corner and the meaning of the blink bit: taken with --import only, --ice and
// --blink not together, and a corner of two numbers from 1 on.
TEST(CommandLineImport, TakesTheCornerAndTheBlinkBit) {
  struct Case {
    std::vector<std::string> args;
    // The corner counts from 1, and 1,1 is what an import without --from gets.
    int row, column;
    // Three states: true for --ice, false for --blink, and no value when neither is given, which
    // must not be read as false.
    std::optional<bool> ice;
    std::string error;
  };
  // Repeating one option is accepted, as the row with --blink twice shows; only the mixture of
  // both is refused. In the rows with an error the corner and the bit merely fill their places.
  const Case cases[] = {
      {{"-e", "-i", "a.ans"}, 1, 1, std::nullopt, ""},
      {{"-e", "-i", "a.ans", "--from", "30,100", "--ice"}, 30, 100, true, ""},
      {{"-e", "-i", "a.ans", "--from=2,3", "--blink", "--blink"}, 2, 3, false, ""},
      {{"-e", "-i", "a.ans", "--ice", "--blink"},
       1,
       1,
       std::nullopt,
       "--ice and --blink exclude each other"},
      {{"-e", "--ice"}, 1, 1, std::nullopt, "--from, --ice and --blink go with --import"},
      {{"-e", "--from", "2,2"}, 1, 1, std::nullopt, "--from, --ice and --blink go with --import"},
  };
  for (const Case& c : cases) {
    const StartOptions options = ParseCommandLine(c.args, "/home/ann");
    // The last argument labels a failure, so each row needs at least one.
    EXPECT_EQ(options.error, c.error) << c.args.back();
    // After a refusal only the message counts; the other expectations of such a row are not
    // compared.
    if (!c.error.empty()) continue;
    EXPECT_EQ(options.import_from_row, c.row);
    EXPECT_EQ(options.import_from_column, c.column);
    EXPECT_EQ(options.import_ice, c.ice);
  }
  // Each text breaks the form in one way: a zero, no comma, an empty half, letters, a sign, a
  // third number. "99999,1" has the right form but too large a row. The message must repeat the
  // text exactly as typed.
  for (const char* corner : {"0,1", "1", "1,", ",1", "a,b", "1,-2", "1,2,3", "99999,1"})
    EXPECT_EQ(ParseCommandLine({"-e", "-i", "a.ans", "--from", corner}, "").error,
              std::string("--from takes ROW,COL (two numbers from 1 on), not ") + corner);
}

// --utf8 and --cp437 force the terminal's character set; naming both is an error, as they
// cannot both be right.
TEST(CommandLineCharacters, OneSetAtMost) {
  using Characters = StartOptions::Characters;
  const struct {
    std::vector<std::string> args;
    // kLocale is the result when neither option is given, and also after an error: --utf8 followed
    // by --cp437 does not leave kUtf8 behind.
    Characters characters;
    std::string error;
  } cases[] = {
      {{"garden"}, Characters::kLocale, ""},
      {{"--utf8", "garden"}, Characters::kUtf8, ""},
      {{"-e", "--cp437"}, Characters::kCp437, ""},
      {{"--utf8", "--utf8"}, Characters::kUtf8, ""},
      {{"--utf8", "--cp437"}, Characters::kLocale, "--utf8 and --cp437 exclude each other"},
      {{"--cp437=1"}, Characters::kLocale, "--cp437 takes no value"},
  };
  for (const auto& c : cases) {
    const StartOptions options = ParseCommandLine(c.args, "/home/ann");
    // Checked before the message and for refused rows as well, unlike the import's values above.
    // The label takes the first argument, so no row may have an empty list.
    EXPECT_EQ(options.characters, c.characters) << c.args[0];
    EXPECT_EQ(options.error, c.error) << c.args[0];
  }
}

// The keys follow the options (the key map's list, checked with the key rows).
TEST(CommandLineHelp, FitsTheTerminalsWidthAndNamesEveryOption) {
  const std::string help = HelpText(KeyHelpText());
  std::istringstream lines(help);
  // getline drops the line's end, so 80 counts the text alone. It counts bytes, so a character of
  // several bytes would use up more than its one column.
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
  // Searching backwards from position 0 can match only at the very start, so this demands that the
  // help begins with the whole usage text.
  EXPECT_EQ(help.rfind(UsageText(), 0), 0u);
  // The texts are matched to the letter, with the short form, the comma and the value's name. An
  // option added to the parser is checked here only once it is added to this list.
  for (const char* option : {"-h, --help", "-V, --version", "-e, --extended", "-i, --import FILE",
                             "--board N", "--utf8", "--cp437", "--from R,C", "--ice", "--blink"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
}  // namespace kvl
