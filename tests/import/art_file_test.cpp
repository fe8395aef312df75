// Art files as outsiders' files: only regular files are opened, without waiting on them, every
// failure is one line naming the file (escaped), and the parse runs in a child process whose
// crash, hang or limit is an error here and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>

#include "files/system_calls.hpp"
#include "import/apart.hpp"
#include "import/import.hpp"
#include "support/temp_dir.hpp"

namespace kvl {
namespace {

namespace fs = std::filesystem;

std::string Refusal(const fs::path& path, const ImportOptions& options = {}) {
  try {
    ReadArtFile(path, options);
  } catch (const ImportError& refused) {
    return refused.what();
  }
  return "(read)";
}

TEST(ReadArtFile, RefusesWhatIsNoRegularFileWithoutWaitingOnIt) {
  test::TempDir dir;
  const fs::path fifo = dir.path() / "art.ans";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(Refusal(fifo), fifo.string() + ": is a FIFO, not a regular file");
  EXPECT_EQ(Refusal("/dev/null"), "/dev/null: is a character device, not a regular file");
  EXPECT_EQ(Refusal(dir.path()), dir.path().string() + ": is a folder, not a regular file");
  if (access("/dev/tty", F_OK) == 0) {
    EXPECT_EQ(Refusal("/dev/tty"), "/dev/tty: is a character device, not a regular file");
  }
  EXPECT_EQ(Refusal(dir.path() / "missing.ans"),
            (dir.path() / "missing.ans").string() + ": No such file or directory");
  // A name that would drive the terminal is shown escaped, as world names are.
  const fs::path hostile = dir.path() / "\x1b]0;owned\a\x1b[2J.ans";
  EXPECT_EQ(Refusal(hostile),
            dir.path().string() + "/\\x1b]0;owned\\x07\\x1b[2J.ans: No such file or directory");
  // Sparse: large on disk only by its length.
  const fs::path huge = dir.path() / "huge.ans";
  dir.Write("huge.ans", "");
  fs::resize_file(huge, 100 << 20);
  EXPECT_EQ(Refusal(huge), huge.string() + ": too large to import (over 4 MiB)");
}

// Every call of the file layer's seam that fails gives a one-line reason naming the file.
TEST(ReadArtFile, ReportsEachFailingCall) {
  test::TempDir dir;
  dir.Write("art.ans", "\x1b[31mred\r\n");
  const fs::path path = dir.path() / "art.ans";
  for (long call = 1; call <= 4; ++call) {
    sys::InjectFailure(call, EIO);
    const std::string refusal = Refusal(path);
    sys::InjectFailure(0, 0);
    if (refusal == "(read)") continue;  // the failing call came after the file was read
    EXPECT_EQ(refusal, path.string() + ": Input/output error") << "call " << call;
  }
  EXPECT_EQ(ReadArtFile(path, {}).block.cells[0].foreground, 4);
}

// The inputs that crash, hang or overflow libvterm 0.1.4, through the editor's own path.
TEST(ReadArtFile, ReadsHostileArtSafely) {
  test::TempDir dir;
  const std::string seeds[] = {
      "\x1b[b",
      "\x1b[" + std::string(20, ':') + "X" + std::string(1, '\0'),
      "\x1b[" +
          [] {
            std::string ones;
            while (ones.size() < (4u << 20) - 16) ones += "1;";
            return ones;
          }() +
          "mA",
      "\x1b[31m" + std::string(3 << 20, '\0') + "A",
  };
  for (const std::string& seed : seeds) {
    dir.Write("hostile.ans", seed);
    const auto start = std::chrono::steady_clock::now();
    try {
      const Art art = ReadArtFile(dir.path() / "hostile.ans", {});
      EXPECT_LE(art.block.rows, kLargestArt);
    } catch (const ImportError& refused) {
      EXPECT_EQ(std::strchr(refused.what(), '\n'), nullptr);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << seed.size();
  }
}

Art Sample() {
  return ReadArt("\x1b[4;38;5;100mA\xE2\x82\xAC\x1b[0;5;104mB", "art.ans", {});
}

TEST(ParseApart, BringsTheArtBackWhole) {
  const Art here = Sample();
  const Art apart = import::ParseApart(Sample);
  EXPECT_EQ(apart.block, here.block);
  EXPECT_EQ(apart.approximations, here.approximations);
  EXPECT_EQ(apart.counts, here.counts);
  EXPECT_EQ(apart.trim, here.trim);
}

TEST(ParseApart, TurnsEveryFailureOfTheChildIntoAnError) {
  struct Case {
    const char* what;
    Art (*parse)();
    const char* message;
  } cases[] = {
      {"a refusal", []() -> Art { throw ImportError("holds nothing"); }, "holds nothing"},
      {"a crash",
       []() -> Art {
         raise(SIGSEGV);
         return {};
       },
       "its parse crashed (Segmentation fault); the art may be damaged or hostile"},
      {"a hang",
       []() -> Art {
         volatile int busy = 0;
         for (;;) static_cast<void>(busy);
       },
       "its parse took too long (over 1 s), so it was stopped"},
      {"no memory", []() -> Art { throw std::bad_alloc(); },
       "its parse needed too much memory, so it was stopped"},
      {"an exit", []() -> Art { _exit(3); }, "its parse ended without an answer"},
  };
  import::ApartLimits limits;
  limits.cpu_seconds = 1;
  limits.wall_seconds = 3;
  for (const Case& c : cases) {
    try {
      import::ParseApart(c.parse, limits);
      ADD_FAILURE() << c.what << " gave art";
    } catch (const ImportError& refused) {
      EXPECT_STREQ(refused.what(), c.message) << c.what;
    }
  }
}

// A mebibyte of colour-heavy ANSI art, read as the editor reads it (file, child, cells back),
// whole and within the parse's memory limit. How long it takes is bench/import.cpp's to say.
TEST(ReadArtFile, TakesAMebibyteWithinTheMemoryLimit) {
  test::TempDir dir;
  std::string art;
  for (int n = 0; art.size() < (1u << 20); ++n) {
    art += "\x1b[38;2;" + std::to_string(n % 256) + ";40;200m\xE2\x96\x80\x1b[48;5;" +
           std::to_string(n % 256) + "m\xE2\x96\x84";
    if (n % 120 == 119) art += "\n";
  }
  dir.Write("big.ans", art);
  const Art read = ReadArtFile(dir.path() / "big.ans", {});
  EXPECT_GT(read.block.rows, 100);
#if !defined(__SANITIZE_ADDRESS__)
  rusage children{};
  getrusage(RUSAGE_CHILDREN, &children);
  EXPECT_LT(children.ru_maxrss, 32 * 1024) << "kilobytes";
#endif
}

}  // namespace
}  // namespace kvl
