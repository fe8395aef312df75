// The atomic commit: ranges replaced in place, mode and links kept, and a failed commit
// (here under a file-size limit) leaving the old file byte for byte and no temporary file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "console/atomic_file.hpp"
#include "console_fixture.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// The mask drops the file type bits and keeps the permission, set-id and sticky bits, so results
// compare directly with values such as 0640.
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
  // Positions count from 1, so "ab" at 3 replaces "23". "XY" at 10 overwrites the last byte and
  // grows the file to 11. "Z" at 13 leaves bytes 11 and 12 as zeros; the explicit length 13 keeps
  // those zeros from ending the expected string.
  const Case cases[] = {
      {3, "ab", "01ab456789"},
      {1, "", "0123456789"},
      {10, "XY", "012345678XY"},
      {13, "Z", std::string("0123456789\0\0Z", 13)},
  };
  for (const Case& c : cases) {
    dir.Write("W.KVL", "0123456789");
    console.OpenByteFile("W.KVL", 1);
    console.CommitBytes(1, c.position, c.bytes);
    EXPECT_EQ(dir.Read("W.KVL"), c.content) << c.position;
    // The number now reads and writes the new file.
    EXPECT_EQ(console.FileContent(1), c.content) << c.position;
    // A number still tied to a replaced old file would send this byte there, and the read by name
    // would miss it.
    console.WriteBytes(1, 1, "!");
    EXPECT_EQ(dir.Read("W.KVL")[0], '!') << c.position;
    console.CloseFile(1);
    EXPECT_EQ(dir.Listing(), "W.KVL");
  }
}

TEST_F(ConsoleTest, CommitKeepsTheModeAndASymbolicLink) {
  fs::create_directory(dir / "real");
  dir.Write("real/T.KVL", "old");
  chmod((dir / "real/T.KVL").c_str(), 0640);
  fs::create_symlink("real/T.KVL", dir / "L.KVL");
  console.OpenByteFile("L.KVL", 1);
  console.CommitBytes(1, 1, "new");
  // Renaming a new file over the link itself would leave a regular file here and the target still
  // "old".
  EXPECT_TRUE(fs::is_symlink(dir / "L.KVL"));
  EXPECT_EQ(dir.Read("real/T.KVL"), "new");
  EXPECT_EQ(ModeOf(dir / "real/T.KVL"), 0640u);
  EXPECT_EQ(dir.Listing(), "L.KVL real");
}

TEST(AtomicFile, NewFileGetsTheUmaskMode) {
  TempDir dir;
  // 0666 without the bits of 027 is 0640. The mask belongs to the whole process, so it is put back
  // before anything is checked.
  const mode_t old_mask = umask(027);
  WriteFileAtomically(dir / "N.KVL", "abc");
  umask(old_mask);
  EXPECT_EQ(dir.Read("N.KVL"), "abc");
  EXPECT_EQ(ModeOf(dir / "N.KVL"), 0640u);
}

TEST(AtomicFile, MissingFolderFailsWithFileNotFound) {
  TempDir dir;
  try {
    WriteFileAtomically(dir / "none" / "N.KVL", "abc");
    FAIL() << "wrote into a missing folder";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 53);
  }
}

// Runs call in a child process under a file-size limit; its exit status is the error number
// the call raised, 0 when it raised none.
int UnderSizeLimit(rlim_t limit, const std::function<void()>& call) {
  // A lowered hard limit cannot be raised again without privilege, so only the child takes it on.
  const pid_t child = fork();
  if (child == 0) {
    // The signal's default would kill the child; ignored, the write fails with an error the code
    // can report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(100);
    try {
      call();
    } catch (const RuntimeError& error) {
      // _exit skips the exit handlers and stream buffers inherited from the test process. A status
      // holds only 8 bits, so codes must stay below 256.
      _exit(error.code);
    } catch (...) {
      _exit(101);
    }
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 200 + WTERMSIG(status);
}

TEST_F(ConsoleTest, CommitPastASizeLimitFailsAndLeavesTheOldFile) {
  const std::string old_bytes = std::string(60, 'w') + std::string(40, 't');
  struct Case {
    const char* name;
    rlim_t limit;
    double position;
    std::size_t length;
  };
  // In the first case the 120 new bytes cross 50 themselves. In the second, 40 new bytes fit under
  // 80, but the 60 kept after them bring the total to 100.
  const Case cases[] = {
      {"LimitInsideTheNewRange", 50, 1, 120},
      {"LimitInsideTheKeptTail", 80, 1, 40},
  };
  for (const Case& c : cases) {
    dir.Write("W.KVL", old_bytes);
    const int error = UnderSizeLimit(c.limit, [&] {
      console.OpenByteFile("W.KVL", 1);
      console.CommitBytes(1, c.position, std::string(c.length, 'n'));
    });
    EXPECT_EQ(error, 61) << c.name;
    EXPECT_EQ(dir.Read("W.KVL"), old_bytes) << c.name;
    EXPECT_EQ(dir.Listing(), "W.KVL") << c.name;
  }
}

TEST_F(ConsoleTest, PlainWritePastASizeLimitIsDiskFull) {
  dir.Write("W.KVL", "");
  // Only the error is checked: 20 bytes against a limit of 10 may leave a part written, since this
  // write goes straight into the file.
  EXPECT_EQ(UnderSizeLimit(10,
                           [&] {
                             console.OpenByteFile("W.KVL", 1);
                             console.WriteBytes(1, 1, std::string(20, 'n'));
                           }),
            61);
}

}  // namespace
}  // namespace kvl::test
