// The real editor saving onto a full disk: the error screen as ever, the old world byte for
// byte, the edits in a recovery copy in the state folder, and the reason on standard error.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

#include "e2e/e2e_support.hpp"
#include "format/world_format.hpp"
#include "support/pty_harness.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr char32_t kPlayerGlyph = U'\u263B';
constexpr char32_t kItemGlyph = U'\u2593';
const std::string kItemRecord("\xB2\x0F\x01\x00", 4);

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A small memory file system of its own, for as long as the test runs.
class SmallDisk {
 public:
  explicit SmallDisk(const fs::path& at) : path_(at) {
    fs::create_directory(path_);
    mounted_ = geteuid() == 0 && mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k") == 0;
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  bool mounted() const { return mounted_; }

  // Writes a file until the disk is full.
  void Fill() const {
    std::ofstream filler(path_ / "FILLER", std::ios::binary);
    const std::string block(4096, 'f');
    while (filler.write(block.data(), block.size())) filler.flush();
  }

 private:
  fs::path path_;
  bool mounted_ = false;
};

TEST(SaveOnAFullDisk, KeepsTheOldWorldAndTheEditsAndSaysWhy) {
  TempDir scratch;
  SmallDisk disk(scratch.path() / "disk");
  if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)";
  const fs::path state = scratch.path() / "state";
  const char* outer = std::getenv("XDG_STATE_HOME");
  const std::string outer_state = outer ? outer : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  PtySession session(kEditor, {}, scratch.path() / "disk");
  if (outer) {
    setenv("XDG_STATE_HOME", outer_state.c_str(), 1);
  } else {
    unsetenv("XDG_STATE_HOME");
  }

  ASSERT_TRUE(EnterWorld(session, U"garden", kPatience)) << session.ScreenText();
  const fs::path world = scratch.path() / "disk/GARDEN.KVL";
  ASSERT_TRUE(session.WaitFor(
      [&] {
        return session.CellAt(12, 30).glyph == kPlayerGlyph && fs::exists(world) &&
               fs::file_size(world) == kWorldFileLength;
      },
      kPatience))
      << session.ScreenText();
  const std::string old_world = Read(world);
  disk.Fill();

  session.Key(VTERM_KEY_RIGHT);
  session.Type(U" ");
  session.Key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(
      session.WaitFor([&] { return session.CellAt(12, 31).glyph == kItemGlyph; }, kPatience));
  session.Type(U"s");
  const std::optional<ExitStatus> status = session.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);

  EXPECT_EQ(session.RowText(1), "Un-expected error, please re-start KVL");
  EXPECT_EQ(Read(world), old_world);
  const fs::path copy = state / "kvledit/GARDEN.KVL.recovered";
  const std::string kept = Read(copy);
  ASSERT_EQ(kept.size(), kWorldFileLength);
  EXPECT_EQ(kept.substr(RecordOffset(CellIndex(1, 12, 31)), 4), kItemRecord);
  // The line wraps on the terminal; its rows joined give it back whole.
  std::string screen = session.ScreenText();
  std::erase(screen, '\n');
  EXPECT_NE(screen.find("kvledit: cannot save GARDEN.KVL: No space left on device; your edits "
                        "are in " +
                        copy.string()),
            std::string::npos)
      << session.ScreenText();
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(scratch.path() / "disk"))
    names.insert(entry.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"FILLER", "GARDEN.KVL"})) << "no temporary file left";
}

}  // namespace
}  // namespace kvl::test
