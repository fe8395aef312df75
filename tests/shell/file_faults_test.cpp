// The save-fault table carried to the editor's other files, through the same seam: each system
// call of the clipboard's replacement, a journal's write and a recovery copy made to fail in
// turn, a spare copy that cannot be removed, and every call of a save interrupted once.
// Whatever fails, each file is old or new and whole, no temporary stays, and what failed is
// said.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "files/clipboard_file.hpp"
#include "files/file_errors.hpp"
#include "files/system_calls.hpp"
#include "format/world_format.hpp"
#include "shell/journal.hpp"
#include "support/crafted_world.hpp"
#include "support/editing_session.hpp"
#include "support/eventually.hpp"
#include "support/hooked_port.hpp"
#include "support/temp_dir.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const Clipboard kOld{1, 1, {{'o', 1, 2}}};
const Clipboard kNew{1, 2, {{'n', 3, 4}, {'w', 5, 6}}};

// Calls counted from InjectFailure(0, 0) on, while call runs.
long CallsOf(const std::function<void()>& call) {
  sys::InjectFailure(0, 0);
  call();
  return sys::CallsMade();
}

TEST(FileFaults, EveryCallOfTheClipboardsReplacementFailing) {
  TempDir dir;
  const fs::path path = dir / "clipboard";
  WriteClipboardFile(path, kOld);
  const long calls = CallsOf([&] { WriteClipboardFile(path, kNew); });
  ASSERT_GT(calls, 4);
  for (long n = 1; n <= calls; ++n) {
    WriteClipboardFile(path, kOld);
    sys::InjectFailure(n, EIO);
    bool thrown = false;
    try {
      WriteClipboardFile(path, kNew);
    } catch (const RuntimeError& error) {
      thrown = true;
      EXPECT_EQ(error.reason.rfind("cannot write " + path.string(), 0), 0u) << n << error.reason;
    }
    sys::InjectFailure(0, 0);
    const std::optional<Clipboard> now = ReadClipboardFile(path).clipboard;
    ASSERT_TRUE(now) << "call " << n;
    // Failed, it is the old one; kept, the new one (a failure past the rename is no failure).
    EXPECT_TRUE(thrown ? *now == kOld : *now == kNew) << "call " << n;
    EXPECT_EQ(dir.Listing(), "clipboard") << "call " << n;
  }
}

using HookedSession = BasicEditingSession<HookedPort>;

// The journal written at the end of a run, with the world still unsaved: a failing call leaves
// the journal of the edit before whole, and the line says so.
TEST(FileFaults, EveryCallOfTheJournalsLastWriteFailing) {
  const auto run = [](long failing, std::string& line, std::string& listing) {
    TempDir state;
    HookedSession s(EditingWorld(), SessionOptions().Journalled(state.path()));
    Journal& journal = *s.session.journal();
    std::optional<JournalRecord> before;
    // An edit, written to the journal; then a second, for the end to write.
    s.Press({" ", kRight, " "});
    s.port.fire_at = 1;
    s.port.action = [&] {
      EXPECT_TRUE(Eventually([&] { return fs::exists(journal.Path()); }));
      before = ParseJournal(state.Read(journal.Path()));
    };
    s.Run();
    EXPECT_TRUE(before);
    sys::InjectFailure(failing, EIO);
    line = journal.Finish();
    const long calls = sys::CallsMade();
    sys::InjectFailure(0, 0);
    listing = state.Listing();
    const std::optional<JournalRecord> after = ParseJournal(state.Read(journal.Path()));
    EXPECT_TRUE(after) << "call " << failing << ": " << line;
    const bool latest = after && after->image == s.editor.WorldFileImage();
    EXPECT_TRUE(latest || (after && before && after->image == before->image)) << "call " << failing;
    return std::make_pair(latest, calls);
  };
  std::string line, listing;
  const long calls = run(0, line, listing).second;
  ASSERT_GT(calls, 3);
  for (long n = 1; n <= calls; ++n) {
    const bool latest = run(n, line, listing).first;
    const std::string stays = latest ? "your edits stay in the journal "
                                     : "an earlier state of your edits stays in the journal ";
    EXPECT_EQ(line.rfind(stays, 0), 0u) << "call " << n << ": " << line;
    EXPECT_EQ(listing.find(' '), std::string::npos) << "call " << n << ": " << listing;
  }
}

// A recovery copy: either whole and told, or none at all and the failure told.
TEST(FileFaults, EveryCallOfARecoveryCopyFailing) {
  const auto run = [](long failing, std::string& told, std::string& listing) {
    EditingSession s;
    s.Press({" "});
    s.Run();
    sys::InjectFailure(failing, EIO);
    std::optional<KeptCopy> kept;
    try {
      kept = s.session.unsaved().WriteRecoveryCopy();
    } catch (const RuntimeError& error) {
      kept = KeptCopy{{}, error.reason};
    }
    const long calls = sys::CallsMade();
    sys::InjectFailure(0, 0);
    EXPECT_TRUE(kept) << "call " << failing;
    told = kept ? KeptNote(*kept) : "";
    listing = s.dir.Listing();
    if (kept && !kept->path.empty()) {
      EXPECT_EQ(s.dir.Read(kept->path.string()), s.editor.WorldFileImage()) << "call " << failing;
    }
    return calls;
  };
  std::string told, listing;
  const long calls = run(0, told, listing);
  ASSERT_GT(calls, 3);
  for (long n = 1; n <= calls; ++n) {
    run(n, told, listing);
    if (told.rfind("your edits are in ", 0) == 0) continue;
    EXPECT_EQ(told.rfind("your edits could not be kept (", 0), 0u) << "call " << n << ": " << told;
    // Nothing half-written stays beside the world (the copy went elsewhere, or nowhere).
    EXPECT_EQ(listing, "EDIT.KVL") << "call " << n;
  }
}

// A change check that cannot look at the name (call 2 of a save, its lstat) refuses the save
// with the reason: unchecked, nothing is written over.
TEST(FileFaults, AChangeCheckThatFailsRefusesTheSave) {
  HookedSession s;
  s.Press({" ", "s"});
  s.port.fire_at = 1;
  s.port.action = [&] { sys::InjectFailure(2, EIO); };
  EXPECT_EQ(s.Run(), 1);
  sys::InjectFailure(0, 0);
  EXPECT_EQ(s.File(), s.world);
  ASSERT_FALSE(s.console.Told().empty());
  EXPECT_EQ(s.console.Told()[0].rfind("cannot save " + ShownPath(s.dir / kEditFile) +
                                          ": Input/output error; your edits are in ",
                                      0),
            0u)
      << s.console.Told()[0];
}

// An in-place save whose spare copy cannot be removed afterwards still saves, and says where
// that copy of the world as it was stays.
TEST(FileFaults, ASpareThatCannotBeRemovedIsTold) {
  bool told_once = false;
  for (long n = 1; n <= 40 && !told_once; ++n) {
    HookedSession s;
    ASSERT_EQ(link((s.dir / kEditFile).c_str(), (s.dir / "OTHER").c_str()), 0);
    s.Press({" ", "s"});
    s.port.fire_at = 1;
    s.port.action = [&] { sys::InjectFailure(n, EIO); };
    const int status = s.Run();
    sys::InjectFailure(0, 0);
    for (const std::string& line : s.console.Told()) {
      if (line.find("the copy kept during the save could not be removed") == std::string::npos)
        continue;
      told_once = true;
      EXPECT_EQ(status, kScriptEnded) << line;
      EXPECT_EQ(s.File(), s.editor.WorldFileImage()) << line;
      EXPECT_NE(line.find(ShownPath(s.dir / "EDIT.KVL.old")), std::string::npos) << line;
      EXPECT_EQ(s.dir.Read("EDIT.KVL.old"), s.world) << line;
    }
  }
  EXPECT_TRUE(told_once);
}

// A signal interrupting any call of a save costs nothing: the call is made again.
TEST(FileFaults, EveryCallOfASaveInterruptedOnce) {
  const auto run = [](long interrupted) {
    HookedSession s;
    s.Press({" ", "s"});
    s.port.fire_at = 1;
    s.port.action = [&] { sys::InjectFailure(interrupted, EINTR); };
    const int status = s.Run();
    const long calls = sys::CallsMade();
    sys::InjectFailure(0, 0);
    EXPECT_EQ(status, kScriptEnded) << "call " << interrupted;
    EXPECT_EQ(s.File(), s.editor.WorldFileImage()) << "call " << interrupted;
    return calls;
  };
  const long calls = run(0);
  ASSERT_GT(calls, 10);
  for (long n = 1; n <= calls; ++n) run(n);
}

}  // namespace
}  // namespace kvl::test
