// The real editor cut short by a signal: an unsaved edit is kept beside the world file, which
// itself stays as it was; a world without edits leaves nothing behind.
#include <gtest/gtest.h>
#include <signal.h>

#include <fstream>
#include <iterator>

#include "e2e/e2e_support.hpp"
#include "format/world_format.hpp"
#include "support/pty_harness.hpp"

namespace kvl::test {
namespace {

constexpr milliseconds kPatience{10000};
constexpr char32_t kPlayerGlyph = U'\u263B';  // the new world's player, character 2
constexpr char32_t kItemGlyph = U'\u2593';    // pattern 1, character 178
const std::string kBlankRecord("\x20\x0F\x00\x00", 4);
const std::string kItemRecord("\xB2\x0F\x01\x00", 4);

std::string Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A new world named HUP on its editing screen.
class CutShort : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnterWorld(session_, U"hup", kPatience)) << session_.ScreenText();
    ASSERT_TRUE(
        session_.WaitFor([&] { return session_.CellAt(12, 30).glyph == kPlayerGlyph; }, kPatience))
        << session_.ScreenText();
    // The new world is saved just after its first drawing.
    ASSERT_TRUE(
        session_.WaitFor([&] { return File("HUP.KVL").size() == kWorldFileLength; }, kPatience));
  }

  // Sends the signal and waits for the end, which must be an ordinary exit.
  void Stop(int signal) {
    session_.Signal(signal);
    const std::optional<ExitStatus> status = session_.WaitForExit(kPatience);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited);
    EXPECT_EQ(status->code, 128 + signal);
    EXPECT_FALSE(session_.AltScreen());
  }

  std::string File(const std::string& name) const { return Read(folder_.path() / name); }
  bool Exists(const std::string& name) const {
    return std::filesystem::exists(folder_.path() / name);
  }

  TempDir folder_;
  PtySession session_{kEditor, {}, folder_.path()};
};

TEST_F(CutShort, HangUpKeepsTheUnsavedItemBesideTheWorld) {
  // Right, Space, right: the item stands clear of the blinking cursor once it shows.
  session_.Key(VTERM_KEY_RIGHT);
  session_.Type(U" ");
  session_.Key(VTERM_KEY_RIGHT);
  ASSERT_TRUE(
      session_.WaitFor([&] { return session_.CellAt(12, 31).glyph == kItemGlyph; }, kPatience))
      << session_.ScreenText();
  Stop(SIGHUP);

  const std::size_t item = RecordOffset(CellIndex(1, 12, 31));
  const std::string world = File("HUP.KVL");
  ASSERT_EQ(world.size(), kWorldFileLength);
  EXPECT_EQ(world.substr(item, 4), kBlankRecord);
  const std::string copy = File("HUP.KVL.recovered");
  ASSERT_EQ(copy.size(), kWorldFileLength);
  EXPECT_EQ(copy.substr(item, 4), kItemRecord);
  // Apart from the item, the copy is the world as saved.
  EXPECT_EQ(copy.substr(0, item) + kBlankRecord + copy.substr(item + 4), world);
  EXPECT_NE(session_.ScreenText().find("your edits are in HUP.KVL.recovered"), std::string::npos)
      << session_.ScreenText();
}

TEST_F(CutShort, StopWithoutEditsWritesNothing) {
  const std::string world = File("HUP.KVL");
  session_.Key(VTERM_KEY_RIGHT);
  Stop(SIGTERM);
  EXPECT_FALSE(Exists("HUP.KVL.recovered"));
  EXPECT_EQ(File("HUP.KVL"), world);
}

}  // namespace
}  // namespace kvl::test
