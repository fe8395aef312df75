// Byte files under their numbers: names, positions, zeros past the end, lengthening writes,
// errors.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <type_traits>

#include "console/console_fixture.hpp"
#include "files/system_calls.hpp"
#include "files/unique_fd.hpp"
#include "support/child_process.hpp"

namespace kvl::test {
namespace {

// A file number and a descriptor stand in neither for each other nor for a plain number.
using WriteImageTo = decltype(&Console::WriteImageTo);
static_assert(std::is_invocable_v<WriteImageTo, Console&, FileNumber, UniqueFd&, std::string>);
static_assert(!std::is_invocable_v<WriteImageTo, Console&, UniqueFd&, FileNumber, std::string>);
static_assert(!std::is_invocable_v<WriteImageTo, Console&, int, int, std::string>);
static_assert(!std::is_convertible_v<int, FileNumber> && !std::is_convertible_v<int, UniqueFd>);

TEST_F(ConsoleTest, BadNameIsError64AndCreatesNothing) {
  EXPECT_EQ(ErrorOf([&] { console.OpenByteFile("W.KVL.KVL", FileNumber{1}); }), 64);
  EXPECT_EQ(dir.Listing(), "");
}

TEST_F(ConsoleTest, LowerCaseNameOpensTheUpperCaseFile) {
  dir.Write("WORLD.KVL", "abc");
  console.OpenByteFile("world.kvl", FileNumber{1});
  EXPECT_EQ(console.FileContent(FileNumber{1}), "abc");
  EXPECT_EQ(console.FilePath(FileNumber{1}), dir / "WORLD.KVL");
  console.CloseFile(FileNumber{1});
  console.OpenByteFile("new.kvl", FileNumber{2});
  EXPECT_EQ(dir.Listing(), "NEW.KVL WORLD.KVL");
  EXPECT_EQ(dir.Read("NEW.KVL"), "");
}

TEST_F(ConsoleTest, ReadsPastTheEndGiveZeros) {
  dir.Write("F.KVL", "abc");
  console.OpenByteFile("F.KVL", FileNumber{1});
  struct Case {
    double position;
    std::string bytes;
  };
  const Case cases[] = {{1, std::string("abc\0", 4)},
                        {2, std::string("bc\0\0", 4)},
                        {4, std::string(4, '\0')},
                        {1000, std::string(4, '\0')},
                        {1.5, std::string("bc\0\0", 4)}};
  for (const Case& c : cases) {
    std::string buffer(4, 'X');
    console.ReadBytes(FileNumber{1}, c.position, buffer);
    EXPECT_EQ(buffer, c.bytes) << c.position;
  }
  EXPECT_EQ(dir.Read("F.KVL"), "abc");
}

// Reads come from what the first one brought until the file is written;
// a write is read back, and so is what another program wrote before it.
TEST_F(ConsoleTest, OpeningAndLoadingReadTheFileOnce) {
  dir.Write("F.KVL", std::string(10869, 'w') + "tail");
  console.OpenByteFile("F.KVL", FileNumber{1});
  sys::InjectFailure(0, 0);
  std::string first(1, '\0'), whole(10869, '\0'), past(8, 'X');
  console.ReadBytes(FileNumber{1}, 1, first);
  console.ReadBytes(FileNumber{1}, 1, whole);
  console.ReadBytes(FileNumber{1}, 10870, past);
  EXPECT_EQ(sys::CallsMade(), 1);  // one read: its length was known from the open
  EXPECT_EQ(first + whole.substr(10860) + past,
            "w" + std::string(9, 'w') + std::string("tail\0\0\0\0", 8));
  dir.Write("F.KVL", "other");  // in place: the same file, written by another program
  console.WriteBytes(FileNumber{1}, 2, "B");
  std::string now(5, '\0');
  console.ReadBytes(FileNumber{1}, 1, now);
  EXPECT_EQ(now, "oBher");
}

TEST_F(ConsoleTest, WritesOverwriteAndLengthen) {
  dir.Write("F.KVL", "abc");
  console.OpenByteFile("F.KVL", FileNumber{1});
  console.WriteBytes(FileNumber{1}, 2, "B");
  console.WriteBytes(FileNumber{1}, 6, "XY");
  EXPECT_EQ(dir.Read("F.KVL"), std::string("aBc\0\0XY", 7));
}

TEST_F(ConsoleTest, FileErrors) {
  dir.Write("F.KVL", "abc");
  std::filesystem::create_directory(dir / "D.KVL");
  console.OpenByteFile("F.KVL", FileNumber{1});
  std::string buffer(1, ' ');
  struct Case {
    const char* name;
    std::function<void()> call;
    int error;
  };
  const Case cases[] = {
      {"SameNumberTwice", [&] { console.OpenByteFile("G.KVL", FileNumber{1}); }, 55},
      {"NumberZero", [&] { console.OpenByteFile("G.KVL", FileNumber{0}); }, 52},
      {"NumberTooLarge", [&] { console.OpenByteFile("G.KVL", FileNumber{256}); }, 52},
      {"FolderAtTheName", [&] { console.OpenByteFile("D.KVL", FileNumber{2}); }, 75},
      {"ReadClosed", [&] { console.ReadBytes(FileNumber{3}, 1, buffer); }, 52},
      {"WriteClosed", [&] { console.WriteBytes(FileNumber{3}, 1, "x"); }, 52},
      {"ContentClosed", [&] { console.FileContent(FileNumber{3}); }, 52},
      {"PathClosed", [&] { console.FilePath(FileNumber{3}); }, 52},
      {"ReadPosition0", [&] { console.ReadBytes(FileNumber{1}, 0, buffer); }, 63},
      {"WritePosition0", [&] { console.WriteBytes(FileNumber{1}, 0.4, "x"); }, 63},
      {"CommitPosition0", [&] { console.CommitBytes(FileNumber{1}, -1, "x"); }, 63},
      {"HugePosition", [&] { console.WriteBytes(FileNumber{1}, 1e12, "x"); }, 63},
  };
  for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.call), c.error) << c.name;
  EXPECT_EQ(dir.Read("F.KVL"), "abc");
  console.CloseFile(FileNumber{3});  // closing a number that is not open is harmless
}

TEST_F(ConsoleTest, MissingFolderIsFileNotFound) {
  ScriptedPort script;
  Console elsewhere(script, dir / "missing");
  try {
    elsewhere.OpenByteFile("F.KVL", FileNumber{1});
    FAIL() << "opened a file in a missing folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 53);
    EXPECT_EQ(elsewhere.ErrorCode(), 53);
  }
}

TEST_F(ConsoleTest, ReadOnlyFileIsPermissionDenied) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind root";
  dir.Write("R.KVL", "abc");
  chmod((dir / "R.KVL").c_str(), 0444);
  EXPECT_EQ(ErrorOf([&] { console.OpenByteFile("R.KVL", FileNumber{1}); }), 70);
}

TEST_F(ConsoleTest, EndProgramClosesFilesAndEnds) {
  console.OpenByteFile("F.KVL", FileNumber{1});
  try {
    console.EndProgram(3);
    FAIL() << "EndProgram returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 3);
  }
  EXPECT_EQ(ErrorOf([&] { console.FileContent(FileNumber{1}); }), 52);
}

}  // namespace
}  // namespace kvl::test

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// What stands at a world's name, against what opening it and saving over it must do. Runs as
// an ordinary user, so permissions bind as they do for one.
TEST(WorldName, WhatStandsAtTheName) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> plant;
    int error;           // of the open, then of the save
    const char* reason;  // part of the reason on error
  };
  const auto file = [](const char* bytes) {
    return [=](const TempDir& d) { d.Write("W.KVL", bytes); };
  };
  const Case cases[] = {
      {"RegularFile", file("old"), 0, ""},
      {"LinkToARegularFile",
       [](const TempDir& d) {
         d.Write("REAL", "old");
         fs::create_symlink("REAL", d / "W.KVL");
       },
       0, ""},
      {"DanglingLink", [](const TempDir& d) { fs::create_symlink("GONE", d / "W.KVL"); }, 53,
       "is a link to GONE, which does not exist"},
      {"LinkToADevice", [](const TempDir& d) { fs::create_symlink("/dev/null", d / "W.KVL"); }, 75,
       "is a character device"},
      {"Fifo", [](const TempDir& d) { mkfifo((d / "W.KVL").c_str(), 0666); }, 75, "is a FIFO"},
      {"Folder", [](const TempDir& d) { fs::create_directory(d / "W.KVL"); }, 75, "is a folder"},
      {"ReadOnlyFile",
       [](const TempDir& d) {
         d.Write("W.KVL", "old");
         chmod((d / "W.KVL").c_str(), 0444);
       },
       70, "W.KVL is read-only; view it with kvlrender "},
  };
  for (const Case& c : cases) {
    TempDir d;
    c.plant(d);
    const std::string listing = d.Listing();
    const int error = InChild({RLIM_INFINITY, &d.path()}, [&] {
      ScriptedPort script;
      Console user(script, d.path());
      try {
        user.OpenByteFile("w.kvl", FileNumber{1});
        user.CommitBytes(FileNumber{1}, 1, "new");
      } catch (const RuntimeError& raised) {
        // The reason goes back through the folder; the child's exit status is the number.
        d.Write("REASON", raised.reason);
        throw;
      }
      return 0;
    });
    EXPECT_EQ(error, c.error) << c.name;
    if (c.error == 0) {
      EXPECT_EQ(d.Read("W.KVL"), "new") << c.name;
      EXPECT_EQ(d.Listing(), listing) << c.name;
    } else {
      EXPECT_NE(d.Read("REASON").find(c.reason), std::string::npos)
          << c.name << ": " << d.Read("REASON");
      fs::remove(d / "REASON");
      EXPECT_EQ(d.Listing(), listing) << c.name;
    }
  }
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A name in another mix of cases names the same world; several of them name none.
TEST(WorldName, CaseInsensitiveMatches) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::string opened;  // empty: the open fails
    std::string listing;
  };
  const Case cases[] = {
      {"None", {}, "GARDEN.KVL", "GARDEN.KVL"},
      {"Exact", {"GARDEN.KVL", "garden.kvl"}, "GARDEN.KVL", "GARDEN.KVL garden.kvl"},
      {"OneLowerCase", {"garden.kvl"}, "garden.kvl", "garden.kvl"},
      {"OneMixedCase", {"Garden.Kvl", "GARDEN.TXT"}, "Garden.Kvl", "GARDEN.TXT Garden.Kvl"},
      {"Several", {"garden.kvl", "Garden.KVL"}, "", "Garden.KVL garden.kvl"},
  };
  for (const Case& c : cases) {
    TempDir d;
    for (const std::string& name : c.files) d.Write(name, "x");
    ScriptedPort script;
    Console console(script, d.path());
    try {
      console.OpenByteFile("garden.kvl", FileNumber{1});
      EXPECT_EQ(console.FilePath(FileNumber{1}).filename(), c.opened) << c.name;
    } catch (const RuntimeError& error) {
      EXPECT_TRUE(c.opened.empty()) << c.name << ": " << error.reason;
      EXPECT_NE(error.reason.find("Garden.KVL, garden.kvl"), std::string::npos) << error.reason;
    }
    EXPECT_EQ(d.Listing(), c.listing) << c.name;
  }
}

TEST(WorldName, NonAsciiLettersReachTheFileSystemAsUtf8) {
  TempDir d;
  ScriptedPort script;
  Console console(script, d.path());
  console.OpenByteFile("caf\x82", FileNumber{1});  // e acute, folded to its capital
  EXPECT_EQ(d.Listing(), "CAF\xc3\x89");
  console.CloseFile(FileNumber{1});
  // A file whose name is the small letter is the same world.
  fs::rename(d / "CAF\xc3\x89", d / "caf\xc3\xa9");
  console.OpenByteFile("CAF\x90", FileNumber{1});
  EXPECT_EQ(d.Listing(), "caf\xc3\xa9");
}

}  // namespace
}  // namespace kvl::test
