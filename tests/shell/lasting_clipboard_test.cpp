// The clipboard kept in the state folder: found through the environment, read back in a later
// run, and what is told when it is damaged or cannot be written.
#include "shell/lasting_clipboard.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "console/console.hpp"
#include "files/clipboard_file.hpp"
#include "support/scoped_environment.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"

namespace kvl::test {
namespace {

// Two cells for a 1 by 2 block, each with its own values, so the comparison after reading back
// covers more than the characters.
const Clipboard kBlock{1, 2, {{'o', 14, 1}, {'k', 16, 0}}};

// Members are built in this order because the console needs the port and the folder, and the
// clipboard needs the console. Each run has its own console, so two runs share only the
// environment and the state folder.
struct EditorRun {
  TempDir dir;
  ScriptedPort port;
  Console console{port, dir.path()};
  LastingClipboard lasting{console};
};

TEST(LastingClipboard, KeptInTheStateFolderForTheNextRun) {
  TempDir state;
  ScopedEnvironment environment;
  environment.Set("XDG_STATE_HOME", (state.path() / "deep").c_str());
  {
    // The first run ends with this scope, so the second can get the block only from the file.
    EditorRun first;
    EXPECT_FALSE(first.lasting.Load().has_value());
    first.lasting.Keep(kBlock);
    // Covers the Load too: a clipboard file that does not exist yet is no damage and is not told.
    EXPECT_TRUE(first.console.Told().empty());
  }
  struct stat info {};
  ASSERT_EQ(stat((state.path() / "deep/kvledit").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u) << "the state folder it made is private";
  EditorRun second;
  EXPECT_EQ(second.lasting.Load(), kBlock);

  // Without XDG_STATE_HOME (or with a relative one), the folder under HOME.
  environment.Set("XDG_STATE_HOME", "relative");
  environment.Set("HOME", state.path().c_str());
  EXPECT_EQ(ClipboardPath(), state.path() / ".local/state/kvledit/clipboard");
}

TEST(LastingClipboard, DamageAndFailuresAreToldAndNothingStops) {
  TempDir state;
  ScopedEnvironment environment;
  environment.Set("XDG_STATE_HOME", state.path().c_str());
  state.Write("kvledit", "a file where the folder should be");
  EditorRun run;
  EXPECT_FALSE(run.lasting.Load().has_value());
  run.lasting.Keep(kBlock);
  run.lasting.Keep(kBlock);
  // The state folder refused is told as the run begins; what it costs here, once.
  ASSERT_EQ(run.console.Told().size(), 1u);
  EXPECT_EQ(run.console.Told()[0], "the copied block lasted only for this run (the state folder " +
                                       (state.path() / "kvledit").string() +
                                       " is a file, not a folder; its journals and "
                                       "clipboard are left alone)");

  std::filesystem::remove(state.path() / "kvledit");
  std::filesystem::create_directory(state.path() / "kvledit");
  state.Write("kvledit/clipboard", "KVLCLIP\x09");
  EditorRun later;
  EXPECT_FALSE(later.lasting.Load().has_value());
  ASSERT_EQ(later.console.Told().size(), 1u);
  EXPECT_TRUE(later.console.Told()[0].ends_with("was left unused: not a clipboard file"))
      << later.console.Told()[0];

  environment.Set("XDG_STATE_HOME", nullptr);
  environment.Set("HOME", nullptr);
  EditorRun nowhere;
  EXPECT_FALSE(nowhere.lasting.Load().has_value());
  nowhere.lasting.Keep(kBlock);
  ASSERT_EQ(nowhere.console.Told().size(), 1u);
  EXPECT_NE(nowhere.console.Told()[0].find("neither XDG_STATE_HOME nor HOME"), std::string::npos);
}

}  // namespace
}  // namespace kvl::test
