// The atomic commit: ranges replaced in place, mode and links kept, and a failed commit
// (here under a file-size limit) leaving the old file byte for byte and no temporary file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <vector>

#include "console/console_fixture.hpp"
#include "support/child_process.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 07777;
}

TEST_F(ConsoleTest, CommitReplacesTheRangeAndKeepsTheRest) {
  struct Case {
    double position;
    std::string bytes, content;
  };
  const Case cases[] = {
      {3, "ab", "01ab456789"},
      {1, "", "0123456789"},
      {10, "XY", "012345678XY"},
      {13, "Z", std::string("0123456789\0\0Z", 13)},
  };
  for (const Case& c : cases) {
    dir.Write("W.KVL", "0123456789");
    console.OpenByteFile("W.KVL", FileNumber{1});
    console.CommitBytes(FileNumber{1}, c.position, c.bytes);
    EXPECT_EQ(dir.Read("W.KVL"), c.content) << c.position;
    // The number now reads and writes the new file.
    EXPECT_EQ(console.FileContent(FileNumber{1}), c.content) << c.position;
    console.WriteBytes(FileNumber{1}, 1, "!");
    EXPECT_EQ(dir.Read("W.KVL")[0], '!') << c.position;
    console.CloseFile(FileNumber{1});
    EXPECT_EQ(dir.Listing(), "W.KVL");
  }
}

TEST_F(ConsoleTest, CommitKeepsTheModeAndASymbolicLink) {
  fs::create_directory(dir / "real");
  dir.Write("real/T.KVL", "old");
  chmod((dir / "real/T.KVL").c_str(), 0640);
  fs::create_symlink("real/T.KVL", dir / "L.KVL");
  console.OpenByteFile("L.KVL", FileNumber{1});
  console.CommitBytes(FileNumber{1}, 1, "new");
  EXPECT_TRUE(fs::is_symlink(dir / "L.KVL"));
  EXPECT_EQ(dir.Read("real/T.KVL"), "new");
  EXPECT_EQ(ModeOf(dir / "real/T.KVL"), 0640u);
  EXPECT_EQ(dir.Listing(), "L.KVL real");
}

// What a save leaves at the name is the file as saved: no change on disk, and the next save
// goes the same way, whether it renamed, went through a link or wrote in place.
TEST_F(ConsoleTest, AfterASaveTheNameIsNoChangeAndSavesAgain) {
  const auto link_to = [](const char* target) {
    return [target](const TempDir& d) {
      fs::rename(d / "W.KVL", d / target);
      fs::create_symlink(target, d / "W.KVL");
    };
  };
  const auto hard_links = [](std::vector<const char*> names) {
    return [names](const TempDir& d) {
      for (const char* name : names) fs::create_hard_link(d / "W.KVL", d / name);
    };
  };
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> before_open, after_open;
    bool forced;  // the first save writes over a change on disk
    const char* written;
    bool linked;  // the name is a link when both saves are done
  };
  const Case cases[] = {
      {"Renamed", hard_links({}), hard_links({}), false, "W.KVL", false},
      {"ThroughALink", link_to("T.KVL"), hard_links({}), false, "T.KVL", true},
      {"InPlaceForAHardLink", hard_links({"OTHER"}), hard_links({}), false, "OTHER", false},
      // Over a change, in place: the name is now a link to another name of the same file.
      {"ForcedInPlaceUnderALinkPutAtTheName", hard_links({"OTHER", "THIRD"}),
       [](const TempDir& d) {
         fs::remove(d / "W.KVL");
         fs::create_symlink("OTHER", d / "W.KVL");
       },
       true, "OTHER", true},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.Write("W.KVL", "old");
    c.before_open(d);
    ScriptedPort script;
    Console user(script, d.path());
    user.OpenByteFile("W.KVL", FileNumber{1});
    c.after_open(d);
    EXPECT_EQ(user.ChangedOnDisk(FileNumber{1}), c.forced) << c.name;
    user.CommitBytes(FileNumber{1}, 1, "new", c.forced);
    EXPECT_FALSE(user.ChangedOnDisk(FileNumber{1})) << c.name;
    user.CommitBytes(FileNumber{1}, 1, "two");
    EXPECT_EQ(d.Read(c.written), "two") << c.name;
    EXPECT_EQ(fs::is_symlink(d / "W.KVL"), c.linked) << c.name;
  }
}

TEST_F(ConsoleTest, NewFileGetsTheUmaskModeAndKeepsItThroughACommit) {
  const mode_t old_mask = umask(027);
  console.OpenByteFile("N.KVL", FileNumber{1});
  umask(old_mask);
  console.CommitBytes(FileNumber{1}, 1, "abc");
  EXPECT_EQ(dir.Read("N.KVL"), "abc");
  EXPECT_EQ(ModeOf(dir / "N.KVL"), 0640u);
}

TEST_F(ConsoleTest, CommitAfterTheFileVanishedFailsWithFileNotFound) {
  console.OpenByteFile("N.KVL", FileNumber{1});
  std::filesystem::remove(dir / "N.KVL");
  EXPECT_EQ(ErrorOf([&] { console.CommitBytes(FileNumber{1}, 1, "abc"); }), 53);
  EXPECT_NE(console.ErrorReason().find("cannot save"), std::string::npos) << console.ErrorReason();
  EXPECT_EQ(dir.Listing(), "");
}

TEST_F(ConsoleTest, CommitPastASizeLimitFailsAndLeavesTheOldFile) {
  const std::string old_bytes = std::string(60, 'w') + std::string(40, 't');
  struct Case {
    const char* name;
    rlim_t limit;
    double position;
    std::size_t length;
  };
  const Case cases[] = {
      {"LimitInsideTheNewRange", 50, 1, 120},
      {"LimitInsideTheKeptTail", 80, 1, 40},
  };
  for (const Case& c : cases) {
    dir.Write("W.KVL", old_bytes);
    const int error = UnderSizeLimit(c.limit, [&] {
      console.OpenByteFile("W.KVL", FileNumber{1});
      console.CommitBytes(FileNumber{1}, c.position, std::string(c.length, 'n'));
    });
    EXPECT_EQ(error, 61) << c.name;
    EXPECT_EQ(dir.Read("W.KVL"), old_bytes) << c.name;
    EXPECT_EQ(dir.Listing(), "W.KVL") << c.name;
  }
}

TEST_F(ConsoleTest, PlainWritePastASizeLimitIsDiskFull) {
  dir.Write("W.KVL", "");
  EXPECT_EQ(UnderSizeLimit(10,
                           [&] {
                             console.OpenByteFile("W.KVL", FileNumber{1});
                             console.WriteBytes(FileNumber{1}, 1, std::string(20, 'n'));
                           }),
            61);
}

}  // namespace
}  // namespace kvl::test

namespace kvl::test {
namespace {

ino_t InodeOf(const std::filesystem::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_ino;
}

// Every way a save can go, on real files, as an ordinary user: what the commit raises, which
// bytes the world then holds, and whether the file was replaced or written in place.
TEST_F(ConsoleTest, SavePaths) {
  struct Case {
    const char* name;
    std::function<void(const TempDir&)> before_save;  // runs as the user, with W.KVL open
    int error;
    const char* content;
    bool replaced;
  };
  const Case cases[] = {
      {"Atomic", [](const TempDir&) {}, 0, "new", true},
      {"InPlaceWhereTheFolderRefusesNewFiles",
       [](const TempDir& d) { chmod(d.path().c_str(), 0555); }, 0, "new", false},
      {"InPlaceForASecondHardLink",
       [](const TempDir& d) { ASSERT_EQ(link((d / "W.KVL").c_str(), (d / "OTHER").c_str()), 0); },
       0, "new", false},
      {"RefusedWhenTheWorldTurnedReadOnly",
       [](const TempDir& d) { chmod((d / "W.KVL").c_str(), 0444); }, 70, "old", false},
  };
  for (const Case& c : cases) {
    TempDir d;
    d.Write("W.KVL", "old");
    const ino_t before = InodeOf(d / "W.KVL");
    const int error = InChild({RLIM_INFINITY, &d.path()}, [&] {
      ScriptedPort script;
      Console user(script, d.path());
      user.OpenByteFile("W.KVL", FileNumber{1});
      c.before_save(d);
      user.CommitBytes(FileNumber{1}, 1, "new");
      return 0;
    });
    chmod(d.path().c_str(), 0755);
    EXPECT_EQ(error, c.error) << c.name;
    EXPECT_EQ(d.Read("W.KVL"), c.content) << c.name;
    EXPECT_EQ(InodeOf(d / "W.KVL") != before, c.replaced) << c.name;
    if (d.Exists("OTHER")) {
      EXPECT_EQ(d.Read("OTHER"), "new") << c.name;
    }
    EXPECT_EQ(d.Listing().find(".W.KVL"), std::string::npos) << c.name << ": " << d.Listing();
  }
}

TEST_F(ConsoleTest, SaveAsRootKeepsTheOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to someone else";
  dir.Write("W.KVL", "old");
  ASSERT_EQ(chown((dir / "W.KVL").c_str(), 1234, 5678), 0);
  chmod((dir / "W.KVL").c_str(), 0604);
  console.OpenByteFile("W.KVL", FileNumber{1});
  console.CommitBytes(FileNumber{1}, 1, "new");
  struct stat info {};
  ASSERT_EQ(stat((dir / "W.KVL").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 1234u);
  EXPECT_EQ(info.st_gid, 5678u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(dir.Read("W.KVL"), "new");
}

}  // namespace
}  // namespace kvl::test
