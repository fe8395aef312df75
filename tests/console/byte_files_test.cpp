// Byte files: the name rules, positions, zeros past the end, lengthening writes, errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "console/file_name.hpp"
#include "console_fixture.hpp"

namespace kvl::test {
namespace {

// FoldFileName needs no console, so the rule is tested on its own. A name is one to eight
// characters, optionally followed by a dot and an extension: eight digits before ".KVL" pass and
// nine are refused, as is ".KVL" with nothing before its dot.
TEST(FileName, FoldsAcceptableNamesAndRefusesTheRest) {
  struct Case {
    std::string name;
    std::optional<std::string> folded;
  };
  // An empty second field is an empty optional, so the name is refused; it does not stand for an
  // empty string. The name with a zero byte carries its length, 6, because a plain literal would
  // end at that byte and test just "A".
  const Case cases[] = {
      {"WORLD.KVL", "WORLD.KVL"},
      {"world.kvl", "WORLD.KVL"},
      {"a", "A"},
      {"12345678.KVL", "12345678.KVL"},
      {"My Wo-ld.KVL", "MY WO-LD.KVL"},
      {"\x81\xe9.kvl", "\x81\xe9.KVL"},  // only ASCII letters fold
      {"NAME.", "NAME."},
      {"", {}},
      {".KVL", {}},
      {"123456789.KVL", {}},
      {"WORLD.KVL.KVL", {}},
      {"..", {}},
      {std::string("A\0.KVL", 6), {}},
      {"A\x1f.KVL", {}},
      {"A\t.KVL", {}},
      {"A/B.KVL", {}},
      {"A\\B.KVL", {}},
      {"../X", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldFileName(c.name), c.folded) << c.name;
  // Each reserved character goes into a name that is otherwise acceptable, such as "A+.KVL", so
  // nothing else can cause the refusal.
  for (char reserved : std::string("\"+,:;<=>[]|")) {
    EXPECT_EQ(FoldFileName(std::string("A") + reserved + ".KVL"), std::nullopt) << reserved;
  }
}

TEST_F(ConsoleTest, BadNameIsError64AndCreatesNothing) {
  // Two dots make the name unacceptable. The empty listing below shows that the refusal leaves no
  // file behind.
  EXPECT_EQ(ErrorOf([&] { console.OpenByteFile("W.KVL.KVL", 1); }), 64);
  EXPECT_EQ(dir.Listing(), "");
}

TEST_F(ConsoleTest, LowerCaseNameOpensTheUpperCaseFile) {
  dir.Write("WORLD.KVL", "abc");
  console.OpenByteFile("world.kvl", 1);
  EXPECT_EQ(console.FileContent(1), "abc");
  // The path carries the folded name, which is what finds the file where the file system tells
  // case apart.
  EXPECT_EQ(console.FilePath(1), dir / "WORLD.KVL");
  console.CloseFile(1);
  // Opening a name that does not exist creates an empty file at once, before any write.
  console.OpenByteFile("new.kvl", 2);
  EXPECT_EQ(dir.Listing(), "NEW.KVL WORLD.KVL");
  EXPECT_EQ(dir.Read("NEW.KVL"), "");
}

TEST_F(ConsoleTest, ReadsPastTheEndGiveZeros) {
  dir.Write("F.KVL", "abc");
  console.OpenByteFile("F.KVL", 1);
  struct Case {
    double position;
    std::string bytes;
  };
  // Positions count from 1 and are rounded: 1.5 becomes 2 and reads "bc" followed by two zeros.
  const Case cases[] = {{1, std::string("abc\0", 4)},
                        {2, std::string("bc\0\0", 4)},
                        {4, std::string(4, '\0')},
                        {1000, std::string(4, '\0')},
                        {1.5, std::string("bc\0\0", 4)}};
  for (const Case& c : cases) {
    // The X filling exposes any byte the read leaves untouched, since the whole buffer must be
    // overwritten.
    std::string buffer(4, 'X');
    console.ReadBytes(1, c.position, buffer);
    EXPECT_EQ(buffer, c.bytes) << c.position;
  }
  // Reading at 1000 must not lengthen the file.
  EXPECT_EQ(dir.Read("F.KVL"), "abc");
}

TEST_F(ConsoleTest, WritesOverwriteAndLengthen) {
  dir.Write("F.KVL", "abc");
  console.OpenByteFile("F.KVL", 1);
  console.WriteBytes(1, 2, "B");
  // The file holds 3 bytes, so a write at 6 first has to fill positions 4 and 5 with zeros; X and
  // Y land on 6 and 7, giving 7 bytes. The check runs with the file still open, so writes may not
  // wait for CloseFile.
  console.WriteBytes(1, 6, "XY");
  EXPECT_EQ(dir.Read("F.KVL"), std::string("aBc\0\0XY", 7));
}

TEST_F(ConsoleTest, FileErrors) {
  dir.Write("F.KVL", "abc");
  std::filesystem::create_directory(dir / "D.KVL");
  console.OpenByteFile("F.KVL", 1);
  std::string buffer(1, ' ');
  struct Case {
    const char* name;
    std::function<void()> call;
    int error;
  };
  // Number 1 stays open through all cases and number 3 is never opened. Positions are checked
  // after rounding, so 0.4 counts as 0 and is refused, and 1e12 is refused instead of lengthening
  // the file.
  const Case cases[] = {
      {"SameNumberTwice", [&] { console.OpenByteFile("G.KVL", 1); }, 55},
      {"NumberZero", [&] { console.OpenByteFile("G.KVL", 0); }, 52},
      {"NumberTooLarge", [&] { console.OpenByteFile("G.KVL", 256); }, 52},
      {"FolderAtTheName", [&] { console.OpenByteFile("D.KVL", 2); }, 75},
      {"ReadClosed", [&] { console.ReadBytes(3, 1, buffer); }, 52},
      {"WriteClosed", [&] { console.WriteBytes(3, 1, "x"); }, 52},
      {"ContentClosed", [&] { console.FileContent(3); }, 52},
      {"PathClosed", [&] { console.FilePath(3); }, 52},
      {"ReadPosition0", [&] { console.ReadBytes(1, 0, buffer); }, 63},
      {"WritePosition0", [&] { console.WriteBytes(1, 0.4, "x"); }, 63},
      {"CommitPosition0", [&] { console.CommitBytes(1, -1, "x"); }, 63},
      {"HugePosition", [&] { console.WriteBytes(1, 1e12, "x"); }, 63},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error) << c.name;
  EXPECT_EQ(dir.Read("F.KVL"), "abc");
  console.CloseFile(3);  // closing a number that is not open is harmless
}

TEST_F(ConsoleTest, MissingFolderIsFileNotFound) {
  ScriptedPort script;
  // ErrorOf compares with the fixture's own console, so the error of this second console is caught
  // and checked by hand.
  Console elsewhere(script, dir / "missing");
  try {
    elsewhere.OpenByteFile("F.KVL", 1);
    FAIL() << "opened a file in a missing folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 53);
    EXPECT_EQ(elsewhere.ErrorCode(), 53);
  }
}

TEST_F(ConsoleTest, ReadOnlyFileIsPermissionDenied) {
  // Root may write to a file whatever its mode, so the open would succeed and the test would fail.
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  dir.Write("R.KVL", "abc");
  // The file can still be read, so error 70 shows that opening asks for write access as well.
  chmod((dir / "R.KVL").c_str(), 0444);
  EXPECT_EQ(ErrorOf([&] { console.OpenByteFile("R.KVL", 1); }), 70);
}

TEST_F(ConsoleTest, EndProgramClosesFilesAndEnds) {
  console.OpenByteFile("F.KVL", 1);
  try {
    // EndProgram leaves by throwing ProgramEnd with the status. The later error 52 shows that
    // number 1 was closed on the way.
    console.EndProgram(3);
    FAIL() << "EndProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(ErrorOf([&] { console.FileContent(1); }), 52);
}

}  // namespace
}  // namespace kvl::test
