// Saving worlds through the editor on a scripted console: the bytes written, what is kept, and
// saves that fail.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "support/crafted_world.hpp"

namespace kvl::test {
namespace {

std::string LoadAndSave(const std::string& file) {
  WorldScenario s(file);
  s.editor.LoadWorld();
  s.editor.SaveWorld();
  EXPECT_EQ(s.editor.SaveStatus, 2);
  EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), std::string(11, ' '));
  return s.File(kWorldFile);
}

TEST(SaveWorldTest, LoadThenSaveGivesTheFileBackWithColoursLimited) {
  struct Case {
    const char* name;
    std::string file, saved;
  };
  const std::string world = CraftedWorld();
  const std::string tail = "extra bytes after the world";
  for (const Case& c :
       {Case{"exact", world, Limited(world)}, Case{"longer", world + tail, Limited(world) + tail},
        Case{"100 bytes", CraftedWorld(kUnlockedFlag, 100),
             Limited(CraftedWorld(kUnlockedFlag, 100)) + std::string(10769, '\0')},
        Case{"9 bytes", "ABCDEFGHU", "ABCDEFGHU" + std::string(kWorldFileLength - 9, '\0')}}) {
    EXPECT_EQ(LoadAndSave(c.file), c.saved) << c.name;
  }
}

TEST(SaveWorldTest, SavingTwiceWritesIdenticalBytes) {
  WorldScenario s(CraftedWorld() + "tail");
  s.editor.LoadWorld();
  s.editor.SaveWorld();
  const std::string first = s.File(kWorldFile);
  s.editor.SaveWorld();
  EXPECT_EQ(s.File(kWorldFile), first);
  EXPECT_EQ(s.dir.Listing(), kWorldFile);  // no temporary file left beside it
}

TEST(SaveWorldTest, WritesTheEditedStateAsBytes) {
  WorldScenario s(CraftedWorld());
  s.editor.LoadWorld();
  const int i = CellIndex(1, 12, 30);
  s.editor.CellChar[i] = 2.5f;  // ties go to even
  s.editor.CellForeground[i] = 14.6f;
  s.editor.CellBackground[i] = 1;
  s.editor.CellKind[i] = 1;
  s.editor.HeaderValues = {1, 2, 3, 4};
  s.editor.WorldHeader = "NEW";
  s.editor.SaveWorld();
  const std::string file = s.File(kWorldFile);
  EXPECT_EQ(file.substr(0, 13), std::string("NEW     U\x01\x02\x03\x04"));
  EXPECT_EQ(file.substr(13 + 4 * 678, 4), std::string("\x02\x0f\x01\x01", 4));
}

// A value that is no byte stops the save before the file is touched.
TEST(SaveWorldTest, ValueOutsideAByteIsErrorFiveAndWritesNothing) {
  struct Case {
    const char* name;
    float* (*field)(Editor&);
    float value;
  };
  const Case cases[] = {
      {"char 256", [](Editor& e) { return &e.CellChar[1]; }, 256},
      {"char 255.5", [](Editor& e) { return &e.CellChar[kWorldCells]; }, 255.5f},
      {"foreground -1", [](Editor& e) { return &e.CellForeground[679]; }, -1},
      {"background 1e9", [](Editor& e) { return &e.CellBackground[2000]; }, 1e9f},
      {"kind -0.6", [](Editor& e) { return &e.CellKind[5]; }, -0.6f},
      {"header value 300", [](Editor& e) { return &e.HeaderValues[3]; }, 300},
  };
  const std::string world = CraftedWorld();
  for (const Case& c : cases) {
    WorldScenario s(world);
    s.editor.LoadWorld();
    *c.field(s.editor) = c.value;
    EXPECT_EQ(s.ErrorOf([&] { s.editor.SaveWorld(); }), 5) << c.name;
    EXPECT_EQ(s.console.ErrorCode(), 5) << c.name;
    EXPECT_EQ(s.editor.SaveStatus, 1) << c.name;
    EXPECT_EQ(RowText(s.Screen(), 4, 65, 75), "Saving.....") << c.name;
    EXPECT_EQ(s.File(kWorldFile), world) << c.name;
  }
}

// A tail far larger than memory (a sparse file) is kept byte for byte, its hole included.
TEST(SaveWorldTest, HugeSparseTailIsKept) {
  constexpr std::uintmax_t kHuge = std::uintmax_t{64} << 30;
  const std::string world = CraftedWorld();
  WorldScenario s(world);
  const std::filesystem::path path = s.dir / kWorldFile;
  GrowSparse(path, kHuge, "end");
  // Opened again as grown: grown under the open editor, it would be another's change.
  s.console.CloseFile(kWorldFileNumber);
  s.editor.OpenWorldFile();
  s.editor.LoadWorld();
  s.editor.SaveWorld();
  EXPECT_EQ(std::filesystem::file_size(path), kHuge);
  EXPECT_EQ(ReadAt(path, 0, kWorldFileLength), Limited(world));
  EXPECT_EQ(ReadAt(path, kWorldFileLength, 8), std::string(8, '\0'));
  EXPECT_EQ(ReadAt(path, kHuge - 3, 3), "end");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_LT(info.st_blocks * 512, 1 << 20);
  EXPECT_EQ(s.dir.Listing(), kWorldFile);
}

// Under a file-size limit the new file cannot be written in full; the old one must survive.
// The limit is set in a child process, as it holds for every file the process writes.
TEST(SaveWorldTest, SaveThatFailsLeavesTheOldFile) {
  struct Case {
    const char* name;
    std::string file;
    rlim_t limit;
  };
  const std::string world = CraftedWorld();
  for (const Case& c : {Case{"limit inside the world", world, 4000},
                        Case{"limit inside the tail", world + std::string(3000, 'x'), 12000}}) {
    WorldScenario s(c.file);
    s.editor.LoadWorld();
    s.editor.CellChar[1] = 65;
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{c.limit, c.limit};
      setrlimit(RLIMIT_FSIZE, &limit);
      _exit(s.ErrorOf([&] { s.editor.SaveWorld(); }));
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << c.name;
    EXPECT_NE(WEXITSTATUS(status), 0) << c.name << ": the save reported success";
    EXPECT_EQ(s.File(kWorldFile), c.file) << c.name;
    EXPECT_EQ(s.dir.Listing(), kWorldFile) << c.name;
  }
}

}  // namespace
}  // namespace kvl::test
