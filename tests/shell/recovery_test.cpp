// The recovery copy of an interrupted run: an editor on a scripted console whose key script
// ends where a signal would come, then the copy written (or not) beside the world file.
#include "shell/recovery.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "world/crafted_world.hpp"

namespace kvl::test {
namespace {

const std::string kRight("\0M", 2);
const std::string kLeft("\0K", 2);
constexpr char kCopy[] = "TEST.KVL.recovered";

// A crafted world with colours past the limits and bytes past the world's end: its first
// load already differs from the file, and its tail must survive.
std::string WorldWithTail() {
  return CraftedWorld() + "tail bytes";
}

struct InterruptedRun {
  TempDir dir;
  ScriptedPort script;
  RecoveryWatch watch{script};
  Console console{watch, dir.path()};
  Editor editor{console};

  // grow_to: when not 0, the world file is made that long, sparse past the world.
  explicit InterruptedRun(const std::string& keys_after_name, const std::string* world = nullptr,
                          std::uintmax_t grow_to = 0) {
    if (world) dir.Write(kWorldFile, *world);
    if (grow_to != 0) GrowSparse(dir / kWorldFile, grow_to, "end");
    watch.Watch(editor);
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

  ASSERT_TRUE(run.watch.WriteRecoveryCopy());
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
                         [](const auto& info) { return std::string(info.param.name); });

// Opening and editing a world whose file is far larger than memory works, and its copy keeps
// the tail as a save would.
TEST(Recovery, CopyOfAWorldWithAHugeSparseTail) {
  constexpr std::uintmax_t kHuge = std::uintmax_t{64} << 30;
  const std::string world = CraftedWorld();
  InterruptedRun run(" > ", &world, kHuge);
  ASSERT_TRUE(run.watch.WriteRecoveryCopy());
  const std::filesystem::path copy = run.dir / kCopy;
  EXPECT_EQ(std::filesystem::file_size(copy), kHuge);
  EXPECT_EQ(ReadAt(copy, 0, kWorldFileLength), run.editor.WorldFileImage());
  EXPECT_EQ(ReadAt(copy, kHuge - 3, 3), "end");
  EXPECT_EQ(ReadAt(run.dir / kWorldFile, 0, kWorldFileLength), world);
}

TEST(Recovery, CopyOfAnEditedNewWorldHoldsTheItem) {
  InterruptedRun run(" > ");
  ASSERT_TRUE(run.watch.WriteRecoveryCopy());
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

  EXPECT_FALSE(run.watch.WriteRecoveryCopy());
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
    [](const auto& info) { return std::string(info.param.name); });

// Opening the crafted world already changes it in memory (the player's cell takes the current
// colours), which is why the comparison is with the world as opened, not with the file.
TEST(Recovery, OpeningAloneChangesTheCraftedWorldInMemory) {
  const std::string world = WorldWithTail();
  InterruptedRun run(" ", &world);
  EXPECT_NE(run.editor.WorldFileImage(), EncodeWorld(DecodeWorld(world)));
  EXPECT_FALSE(run.watch.WriteRecoveryCopy());
}

TEST(Recovery, CopyTakesTheWorldFilesPermissionsAndNeverReplacesAnEarlierCopy) {
  const std::string world = WorldWithTail();
  InterruptedRun run(" > ", &world);
  chmod((run.dir / kWorldFile).c_str(), 0640);
  ASSERT_TRUE(run.watch.WriteRecoveryCopy());
  struct stat info {};
  ASSERT_EQ(stat((run.dir / kCopy).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);

  run.dir.Write(kCopy, "earlier");
  const auto second = run.watch.WriteRecoveryCopy();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->path, run.dir / "TEST.KVL.recovered.2");
  EXPECT_EQ(run.dir.Read(kCopy), "earlier");
  EXPECT_EQ(run.dir.Read("TEST.KVL.recovered.2").substr(0, kWorldFileLength),
            run.editor.WorldFileImage());
  EXPECT_EQ(run.dir.Listing(), "TEST.KVL TEST.KVL.recovered TEST.KVL.recovered.2");
}

TEST(Recovery, CopyNamesCountUp) {
  EXPECT_EQ(RecoveryName("/w/ABC.KVL", 1), std::filesystem::path("ABC.KVL.recovered"));
  EXPECT_EQ(RecoveryName("/w/ABC.KVL", 3), std::filesystem::path("ABC.KVL.recovered.3"));
}

}  // namespace
}  // namespace kvl::test
