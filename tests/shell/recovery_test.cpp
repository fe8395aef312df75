// The recovery copy of an interrupted run: an editor on a scripted console whose key script
// ends where a signal would come, then the copy written (or not) beside the world file.
#include "shell/recovery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "files/file_errors.hpp"
#include "files/numbered_copy.hpp"
#include "session/session.hpp"
#include "support/case_name.hpp"
#include "support/child_process.hpp"
#include "support/crafted_world.hpp"
#include "support/scoped_environment.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

constexpr char kCopy[] = "TEST.KVL.recovered";

// A crafted world with colours past the limits and bytes past the world's end: its first
// load already differs from the file, and its tail must survive.
std::string WorldWithTail() {
  return CraftedWorld() + "tail bytes";
}

struct InterruptedRun {
  TempDir dir;
  ScriptedPort script;
  Session session{script, SessionOptions().In(dir.path())};
  Console& console = session.console();
  Editor& editor = session.editor();
  UnsavedWorld& unsaved = session.unsaved();

  // grow_to: when not 0, the world file is made that long, sparse past the world.
  explicit InterruptedRun(const std::string& keys_after_name, const std::string* world = nullptr,
                          std::uintmax_t grow_to = 0) {
    if (world) dir.Write(kWorldFile, *world);
    if (grow_to != 0) GrowSparse(dir / kWorldFile, grow_to, "end");
    if (!keys_after_name.empty() || world) script.Type("test\r");
    for (char key : keys_after_name) {
      // '>' and '<' stand for the arrows, so a script reads as one string.
      script.Key(key == '>' ? kRight : key == '<' ? kLeft : std::string(1, key));
    }
    try {
      editor.Run();
      ADD_FAILURE() << "the editor ended before its script";
    } catch (const ScriptEnded&) {
    }
  }
};

struct KeptCase {
  const char* name;
  bool existing;     // the crafted world with a tail, else a new world
  const char* keys;  // after the name; the first one ends the banner
};

class KeptEdit : public testing::TestWithParam<KeptCase> {};

// The copy is what a save would have made of the file; the world file itself is untouched.
TEST_P(KeptEdit, CopyHoldsWhatASaveWouldWrite) {
  const KeptCase& c = GetParam();
  const std::string world = WorldWithTail();
  InterruptedRun run(c.keys, c.existing ? &world : nullptr);
  const std::string before = run.dir.Read(kWorldFile);

  ASSERT_TRUE(run.unsaved.WriteRecoveryCopy());
  EXPECT_EQ(run.dir.Read(kWorldFile), before);
  const std::string copy = run.dir.Read(kCopy);
  EXPECT_NE(copy, before);
  run.editor.SaveWorld();
  EXPECT_EQ(copy, run.dir.Read(kWorldFile));
}

INSTANTIATE_TEST_SUITE_P(Recovery, KeptEdit,
                         testing::Values(KeptCase{"ItemOnANewWorld", false, " > "},
                                         KeptCase{"ItemOnAnOpenedWorld", true, " > "},
                                         KeptCase{"PlayerMoved", true, " >>z"},
                                         KeptCase{"EditAfterASave", true, "  s> "},
                                         KeptCase{"AtTheQuitQuestion", true, " > q"}),
                         CaseName());

// Opening and editing a world whose file is far larger than memory works, and its copy keeps
// the tail as a save would.
TEST(Recovery, CopyOfAWorldWithAHugeSparseTail) {
  constexpr std::uintmax_t kHuge = std::uintmax_t{64} << 30;
  const std::string world = CraftedWorld();
  InterruptedRun run(" > ", &world, kHuge);
  ASSERT_TRUE(run.unsaved.WriteRecoveryCopy());
  const std::filesystem::path copy = run.dir / kCopy;
  EXPECT_EQ(std::filesystem::file_size(copy), kHuge);
  EXPECT_EQ(ReadAt(copy, 0, kWorldFileLength), run.editor.WorldFileImage());
  EXPECT_EQ(ReadAt(copy, kHuge - 3, 3), "end");
  EXPECT_EQ(ReadAt(run.dir / kWorldFile, 0, kWorldFileLength), world);
}

TEST(Recovery, CopyOfAnEditedNewWorldHoldsTheItem) {
  InterruptedRun run(" > ");
  ASSERT_TRUE(run.unsaved.WriteRecoveryCopy());
  const std::string copy = run.dir.Read(kCopy);
  ASSERT_EQ(copy.size(), kWorldFileLength);
  EXPECT_EQ(copy.substr(RecordOffset(CellIndex(1, 12, 31)), 4), std::string("\xB2\x0F\x01\x00", 4));
  EXPECT_EQ(run.dir.Listing(), "TEST.KVL TEST.KVL.recovered");
}

struct UntouchedCase {
  const char* name;
  bool existing;
  char lock;
  const char* keys;
};

class NothingToKeep : public testing::TestWithParam<UntouchedCase> {};

TEST_P(NothingToKeep, WritesNothing) {
  const UntouchedCase& c = GetParam();
  std::string world = WorldWithTail();
  world[kLockFlagOffset] = c.lock;
  InterruptedRun run(c.keys, c.existing ? &world : nullptr);
  const std::string before = run.dir.Read(kWorldFile);

  EXPECT_FALSE(run.unsaved.WriteRecoveryCopy());
  EXPECT_FALSE(run.dir.Exists(kCopy)) << run.dir.Listing();
  EXPECT_EQ(run.dir.Read(kWorldFile), before);
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, NothingToKeep,
    testing::Values(UntouchedCase{"AtTheNamePrompt", false, 'U', ""},
                    UntouchedCase{"AtTheBanner", true, 'U', ""},
                    UntouchedCase{"LockedWorldRefused", true, 'L', " "},
                    UntouchedCase{"BackAtThePromptAfterALockedWorld", true, 'L', "  "},
                    UntouchedCase{"NewWorldUntouched", false, 'U', " "},
                    UntouchedCase{"OpenedWorldOnlyLookedAt", true, 'U', " >>~f"},
                    UntouchedCase{"EditedThenSaved", true, 'U', " > s"},
                    UntouchedCase{"PlayerMovedAndBackOnANewWorld", false, 'U', " >z<z"}),
    CaseName());

// Opening the crafted world already changes it in memory (the player's cell takes the current
// colours), which is why the comparison is with the world as opened, not with the file.
TEST(Recovery, OpeningAloneChangesTheCraftedWorldInMemory) {
  const std::string world = WorldWithTail();
  InterruptedRun run(" ", &world);
  EXPECT_NE(run.editor.WorldFileImage(), EncodeWorld(DecodeWorld(world)));
  EXPECT_FALSE(run.unsaved.WriteRecoveryCopy());
}

TEST(Recovery, CopyTakesTheWorldFilesPermissionsAndNeverReplacesAnEarlierCopy) {
  const std::string world = WorldWithTail();
  InterruptedRun run(" > ", &world);
  chmod((run.dir / kWorldFile).c_str(), 0640);
  ASSERT_TRUE(run.unsaved.WriteRecoveryCopy());
  struct stat info {};
  ASSERT_EQ(stat((run.dir / kCopy).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  run.dir.Write(kCopy, "earlier");
  const auto second = run.unsaved.WriteRecoveryCopy();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->path, run.dir / "TEST.KVL.recovered.2");
  EXPECT_EQ(run.dir.Read(kCopy), "earlier");
  EXPECT_EQ(run.dir.Read("TEST.KVL.recovered.2").substr(0, kWorldFileLength),
            run.editor.WorldFileImage());
  EXPECT_EQ(run.dir.Listing(), "TEST.KVL TEST.KVL.recovered TEST.KVL.recovered.2");
}

TEST(Recovery, FoldersFollowTheEnvironment) {
  struct Case {
    const char *state, *home, *temporary;
    std::vector<std::string> folders;
  };
  const Case cases[] = {
      {"/s", "/h", "/t", {"/w", "/s/kvledit", "/t"}},
      {nullptr, "/h", nullptr, {"/w", "/h/.local/state/kvledit", "/tmp"}},
      {"relative", "/h", "", {"/w", "/h/.local/state/kvledit", "/tmp"}},
      {nullptr, nullptr, "/t", {"/w", "/t"}},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    environment.Set("XDG_STATE_HOME", c.state);
    environment.Set("HOME", c.home);
    environment.Set("TMPDIR", c.temporary);
    std::vector<std::string> folders;
    for (const auto& folder : SpareFolders("/w/A.KVL")) folders.push_back(folder.string());
    EXPECT_EQ(folders, c.folders) << (c.state ? c.state : "-") << " " << (c.home ? c.home : "-");
  }
}

// The copy goes to the first folder that takes it; a folder that refuses (here a path through a
// plain file, which refuses root too) passes it on to the next.
TEST(Recovery, CopyGoesToTheFirstFolderThatTakesIt) {
  struct Case {
    const char* name;
    std::vector<std::string> folders;  // "-" is a folder that refuses
    const char* copy;                  // empty: none could be written
  };
  const Case cases[] = {
      {"WorldsFolder", {".", "state", "tmp"}, "TEST.KVL.recovered"},
      {"WorldsFolderRefuses", {"-", "state", "tmp"}, "state/TEST.KVL.recovered"},
      {"StateFolderRefusesToo", {"-", "-", "tmp"}, "tmp/TEST.KVL.recovered"},
      {"AllRefuse", {"-", "-", "-"}, ""},
  };
  const std::string world = WorldWithTail();
  for (const Case& c : cases) {
    InterruptedRun run(" > ", &world);
    run.dir.Write("PLAIN", "");
    std::vector<std::filesystem::path> folders;
    for (const std::string& folder : c.folders)
      folders.push_back(folder == "-" ? run.dir / "PLAIN/sub" : run.dir / folder);
    std::filesystem::create_directory(run.dir / "tmp");
    const KeptCopy kept = KeepCopy(run.console, "image", folders);
    if (*c.copy == '\0') {
      EXPECT_TRUE(kept.path.empty()) << c.name;
      EXPECT_EQ(kept.failure, "cannot write " +
                                  (run.dir / "PLAIN/sub/TEST.KVL.recovered").string() +
                                  ": Not a directory")
          << c.name;
      continue;
    }
    EXPECT_EQ(kept.path.lexically_normal(), run.dir / c.copy) << c.name;
    EXPECT_EQ(run.dir.Read(c.copy), "image" + world.substr(5)) << c.name;
  }
}

// Nothing that stands at a copy's name is followed or replaced: the copy takes the next name.
TEST(Recovery, PlantedLinkAtTheCopysNameIsLeftAlone) {
  const std::string world = WorldWithTail();
  InterruptedRun run(" > ", &world);
  run.dir.Write("VICTIM", "victim");
  std::filesystem::create_symlink("VICTIM", run.dir / kCopy);
  const KeptCopy kept = KeepCopy(run.console, "image", {run.dir.path()});
  EXPECT_EQ(kept.path, run.dir / "TEST.KVL.recovered.2");
  EXPECT_EQ(run.dir.Read("VICTIM"), "victim");
  EXPECT_TRUE(std::filesystem::is_symlink(run.dir / kCopy));
  EXPECT_EQ(RecoveryCopies(run.dir / kWorldFile, {run.dir.path()}),
            std::vector<std::filesystem::path>{run.dir / "TEST.KVL.recovered.2"});
}

// Copies are found in one listing, in the order of their numbers; other names are no copies.
TEST(Recovery, CopiesAreFoundInNumberOrder) {
  TempDir dir;
  for (const char* name : {"TEST.KVL.recovered.10", "TEST.KVL.recovered.2", "TEST.KVL.recovered",
                           "TEST.KVL.recovered.02", "TEST.KVL.recoveredX", "TEST.KVL.recovered.100",
                           "OTHER.KVL.recovered"})
    dir.Write(name, "x");
  EXPECT_EQ(
      RecoveryCopies(dir / "TEST.KVL", {dir.path()}),
      (std::vector<std::filesystem::path>{dir / "TEST.KVL.recovered", dir / "TEST.KVL.recovered.2",
                                          dir / "TEST.KVL.recovered.10"}));
}

// A copy that cannot be written whole is removed again, and the reason says why.
TEST(Recovery, CopyPastASizeLimitLeavesNothingBehind) {
  const std::string world = WorldWithTail();
  InterruptedRun run(" > ", &world);
  const int status = InChild({100}, [&] {
    const KeptCopy kept = KeepCopy(run.console, run.editor.WorldFileImage(), {run.dir.path()});
    return kept.path.empty() && kept.failure.find("File too large") != std::string::npos ? 0 : 99;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(run.dir.Listing(), "TEST.KVL");
  EXPECT_EQ(run.dir.Read(kWorldFile), world);
}

// The copies a fault writes (without allocation) take the names the ordinary copies take, so
// the listing at the end finds them, numbered past the tenth too.
TEST(Recovery, CopiesWrittenAtAFaultCountUpAsTheOthers) {
  EXPECT_EQ(RecoveryName("/w/ABC.KVL", 1), std::filesystem::path("ABC.KVL.recovered"));
  EXPECT_EQ(RecoveryName("/w/ABC.KVL", 3), std::filesystem::path("ABC.KVL.recovered.3"));
  TempDir dir;
  dir.Write(kWorldFile, "world");
  for (int n = 2; n <= 9; ++n) dir.Write("TEST.KVL.recovered." + std::to_string(n), "x");
  ScopedEnvironment environment;
  environment.Set("XDG_STATE_HOME", (dir / "state").c_str());
  CopyPlan plan;
  ASSERT_TRUE(PlanCopy(dir / kWorldFile, plan));
  char shown[CopyPlan::kPathSize];
  char path[CopyPlan::kPathSize];
  for (const char* want : {"TEST.KVL.recovered", "TEST.KVL.recovered.10"}) {
    ASSERT_EQ(WriteCopy(plan, "image", 5, shown, sizeof shown, path), 0);
    EXPECT_EQ(std::filesystem::path(path), dir / want);
    EXPECT_EQ(std::string(shown), ShownPath(dir / want));
  }
  EXPECT_EQ(RecoveryCopies(dir / kWorldFile, {dir.path()}).back(), dir / "TEST.KVL.recovered.10");
}

}  // namespace
}  // namespace kvl::test
