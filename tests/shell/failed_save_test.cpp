// A save that fails keeps the edits: the error screen as ever, the world file as it was, the
// edits in a new recovery copy, and one line for standard error saying why and where.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>

#include "files/file_errors.hpp"
#include "shell/headless_start.hpp"
#include "shell/recovery.hpp"
#include "support/case_name.hpp"
#include "support/child_process.hpp"
#include "support/editing_session.hpp"
#include "support/hooked_port.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

struct FailedSaveCase {
  const char* name;
  std::vector<std::string> keys;  // after the edit; the last ones save
  bool folder_refuses;            // the world's folder takes no new file either
  const char* copy;               // where the edits must be, relative to the session's folder
  mode_t mode;                    // the world's own beside it, private elsewhere
};

class FailedSave : public testing::TestWithParam<FailedSaveCase> {};

TEST_P(FailedSave, KeepsTheEditsAndSaysWhereAndWhy) {
  const FailedSaveCase& c = GetParam();
  BasicEditingSession<HookedPort> s;
  fs::create_directory(s.dir / "state");
  s.Press({" ", kRight});
  for (const std::string& key : c.keys) s.port.Key(key);
  // The world turns read-only (and its folder too) just before the saving keys.
  s.port.fire_at = c.keys.size();
  s.port.action = [&] {
    chmod((s.dir / kEditFile).c_str(), 0444);
    if (c.folder_refuses) chmod(s.dir.path().c_str(), 0555);
  };
  const int status = InChild({RLIM_INFINITY, &s.dir.path()}, [&] {
    setenv("XDG_STATE_HOME", (s.dir / "state").c_str(), 1);
    const int end = s.Run();
    chmod(s.dir.path().c_str(), 0755);
    std::string told;
    for (const std::string& line : s.console.Told()) told += line + "\n";
    s.dir.Write("TOLD", told);
    return end == 1 && PageText(s.Screen()) == "Un-expected error, please re-start KVL" ? 0 : 99;
  });
  EXPECT_EQ(status, 0) << "status 1 with the message on view";
  EXPECT_EQ(s.File(), s.world);
  const std::string copy = s.dir.Read(c.copy);
  ASSERT_EQ(copy.size(), kWorldFileLength) << s.dir.Listing();
  EXPECT_EQ(Describe(RecordAt(copy, kMarkRow, kMarkColumn)), "178/15/1/0");
  struct stat info {};
  ASSERT_EQ(stat((s.dir / c.copy).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, c.mode);
  EXPECT_EQ(s.dir.Read("TOLD"), "cannot save " + ShownPath(s.dir / kEditFile) +
                                    ": Permission denied; your edits are in " +
                                    ShownPath(s.dir / c.copy) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Recovery, FailedSave,
    testing::Values(
        FailedSaveCase{"SaveKey", {"s"}, false, "EDIT.KVL.recovered", 0444},
        FailedSaveCase{"QuitQuestion", {"q", "y", "\r"}, false, "EDIT.KVL.recovered", 0444},
        FailedSaveCase{
            "FolderRefusesTheCopy", {"s"}, true, "state/kvledit/EDIT.KVL.recovered", 0600}),
    CaseName());

// Under a file-size limit smaller than a world no copy fits anywhere; the line says so and why,
// and nothing is left behind.
TEST(FailedSaveUnderASizeLimit, SaysTheEditsCouldNotBeKept) {
  EditingSession s;
  fs::create_directory(s.dir / "state");
  fs::create_directory(s.dir / "tmp");
  s.Press({" ", kRight, "s"});
  const int status = InChild({4000}, [&] {
    setenv("XDG_STATE_HOME", (s.dir / "state").c_str(), 1);
    setenv("TMPDIR", (s.dir / "tmp").c_str(), 1);
    const int end = s.Run();
    const std::string told = s.console.Told().empty() ? "" : s.console.Told().front();
    const std::string why = "your edits could not be kept (cannot write " +
                            ShownPath(s.dir / "EDIT.KVL.recovered") + ": File too large)";
    return end == 1 && told.find(": File too large; " + why) != std::string::npos ? 0 : 99;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s.File(), s.world);
  EXPECT_EQ(s.dir.Listing(), "EDIT.KVL state tmp");
  EXPECT_TRUE(fs::is_empty(s.dir / "state/kvledit"));
  EXPECT_TRUE(fs::is_empty(s.dir / "tmp"));
}

// A new world whose first save fails holds no edits: the reason alone, no copy.
TEST(FailedSaveOfANewWorld, GivesTheReasonAndKeepsNothing) {
  Scenario s;
  s.port.Keys(HeadlessStartKeys("fresh"));
  const int status = InChild({100}, [&] {
    const int end = s.Run();
    const auto& told = s.console.Told();
    return end == 1 && told.size() == 1 && told[0].find("File too large") != std::string::npos &&
                   told[0].find("edits") == std::string::npos
               ? 0
               : 99;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(s.dir.Listing(), "FRESH.KVL");
}

}  // namespace
}  // namespace kvl::test
