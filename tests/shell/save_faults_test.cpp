// Saves that meet trouble: each system call of a save made to fail in turn, by rename and in
// place, and the world file changed on disk under the editor. Whatever fails, the world file
// holds the old world or the new one whole, and a save that fails leaves the edits in a copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include "files/file_errors.hpp"
#include "files/system_calls.hpp"
#include "shell/journal.hpp"
#include "support/case_name.hpp"
#include "support/child_process.hpp"
#include "support/editing_session.hpp"
#include "support/eventually.hpp"
#include "support/hooked_port.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

using HookedSession = BasicEditingSession<HookedPort>;

constexpr char kCopy[] = "EDIT.KVL.recovered";
constexpr char kOtherLink[] = "OTHER";
const std::string kEditedCell = "178/15/1/0";

std::string Told(const Console& console) {
  std::string told;
  for (const std::string& line : console.Told()) told += line + "\n";
  return told;
}

// Where a message says the old file was kept, or empty.
std::string KeptOldFile(const std::string& told) {
  const std::string marker = "the file as it was is in ";
  const auto at = told.find(marker);
  if (at == std::string::npos) return "";
  const auto from = at + marker.size();
  return told.substr(from, told.find_first_of(";\n", from) - from);
}

struct SaveRun {
  int status;
  std::string file;   // the world file after the run
  std::string other;  // its second hard link, when it has one
  std::string copy;   // the recovery copy, empty when there is none
  std::string listing;
  std::string told;
  long calls;  // the calls the save and what followed it made
};

// An edit, then S with the failure set up just before it.
SaveRun RunSave(bool in_place, long failing_call, int error_number, bool lasting) {
  HookedSession s;
  if (in_place) {
    EXPECT_EQ(link((s.dir / kEditFile).c_str(), (s.dir / kOtherLink).c_str()), 0);
  }
  s.Press({" ", kRight, "s"});
  s.port.fire_at = 1;
  s.port.action = [&] { sys::InjectFailure(failing_call, error_number, lasting); };
  SaveRun run;
  run.status = s.Run();
  run.calls = sys::CallsMade();
  sys::InjectFailure(0, 0);
  run.file = s.File();
  run.other = s.dir.Read(kOtherLink);
  run.copy = s.dir.Read(kCopy);
  run.listing = s.dir.Listing();
  run.told = Told(s.console);
  if (const std::string kept = KeptOldFile(run.told); !kept.empty()) {
    std::ifstream in(kept, std::ios::binary);
    run.copy += "|old:" + std::string(std::istreambuf_iterator<char>(in), {});
  }
  return run;
}

TEST(SaveFaults, EveryCallFailingLeavesTheFileWholeAndTheEditsKept) {
  const std::string old_world = EditingWorld();
  for (const bool in_place : {false, true}) {
    const SaveRun clean = RunSave(in_place, 0, 0, false);
    ASSERT_EQ(clean.status, kScriptEnded) << clean.told;
    const std::string new_world = clean.file;
    ASSERT_EQ(Describe(RecordAt(new_world, kMarkRow, kMarkColumn)), kEditedCell);
    ASSERT_GT(clean.calls, 15);
    EXPECT_EQ(clean.listing, in_place ? "EDIT.KVL OTHER" : "EDIT.KVL");
    for (const int error_number : {EIO, ENOSPC}) {
      for (const bool lasting : {false, true}) {
        int failed = 0;
        for (long n = 1; n <= clean.calls; ++n) {
          const SaveRun r = RunSave(in_place, n, error_number, lasting);
          const std::string where = std::string(in_place ? "in place" : "by rename") + ", call " +
                                    std::to_string(n) + ", " + std::strerror(error_number) +
                                    (lasting ? " from then on" : "") + ": " + r.told;
          const bool whole = r.file == old_world || r.file == new_world;
          EXPECT_TRUE(whole) << where;
          if (in_place) {
            EXPECT_TRUE(r.other == r.file) << where;
          }
          // A temporary goes unless the failure lasts: then its removal fails too.
          if (!lasting) {
            EXPECT_EQ(r.listing.find(".EDIT.KVL."), std::string::npos) << where << r.listing;
          }
          if (r.status == kScriptEnded) {
            EXPECT_TRUE(r.file == new_world) << where;
            continue;
          }
          ++failed;
          EXPECT_EQ(r.status, 1) << where;
          // Only where the old bytes could not be put back may the file be the new one; the
          // message then says where the old one is kept.
          if (r.file != old_world) {
            EXPECT_NE(r.copy.find("|old:"), std::string::npos) << where;
          }
          // A lasting failure may take the copy's writes down too; the message then says so.
          if (!lasting || r.told.find("your edits are in") != std::string::npos) {
            EXPECT_TRUE(r.copy.substr(0, kWorldFileLength) == new_world) << where;
          } else {
            EXPECT_NE(r.told.find("your edits could not be kept"), std::string::npos) << where;
          }
          // The old file kept aside, when the message names it, is the old world whole.
          if (const auto old = r.copy.find("|old:"); old != std::string::npos) {
            EXPECT_TRUE(r.copy.substr(old + 5) == old_world) << where;
          }
        }
        // Most calls of a save matter; a failure after the new bytes are in place does not.
        EXPECT_GT(failed, clean.calls / 3) << (in_place ? "in place" : "by rename");
      }
    }
  }
}

// Past a file-size limit nothing is overwritten in place: the file stays whole and old, and
// the message says nothing of edits in it.
TEST(SaveFaults, InPlacePastASizeLimitWritesNothing) {
  EditingSession s;
  ASSERT_EQ(link((s.dir / kEditFile).c_str(), (s.dir / kOtherLink).c_str()), 0);
  s.Press({" ", kRight, "s"});
  const int status = InChild({4000}, [&] {
    const int end = s.Run();
    s.dir.Write("TOLD", Told(s.console));
    return end;
  });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(s.File(), s.world);
  EXPECT_EQ(s.dir.Read("TOLD").rfind("cannot save " + ShownPath(s.dir / kEditFile) +
                                         ": File too large; your edits could not be kept",
                                     0),
            0u)
      << s.dir.Read("TOLD");
  EXPECT_EQ(s.dir.Listing(), "EDIT.KVL OTHER TOLD");
}

// What another program may do to the world while the editor has it open.
struct DiskChange {
  const char* name;
  bool opened_by_link;  // EDIT.KVL is a link to a.kvl when the editor opens it
  std::function<void(const TempDir&)> change;
  std::function<void(const TempDir&, const std::string& world)> check;  // nothing overwritten
};

// Another program's rewrite of the world in place, the same length, with its times put back as
// `touch -r` does; mode: then given this mode, which leaves the change time telling nothing, as
// on a file system whose clock ticks once a second: only the bytes show the change.
void RewriteWithTimesPutBack(const TempDir& d, mode_t mode = 0) {
  const fs::path world = d / kEditFile;
  struct stat before {};
  ASSERT_EQ(stat(world.c_str(), &before), 0);
  std::string theirs = d.Read(kEditFile);
  theirs[RecordOffset(CellIndex(1, 1, 1))] = 'T';
  std::ofstream(world, std::ios::binary | std::ios::in | std::ios::out) << theirs;
  const timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(utimensat(AT_FDCWD, world.c_str(), times, 0), 0);
  if (mode != 0) {
    ASSERT_EQ(chmod(world.c_str(), mode), 0);
  }
}

void RewrittenBytesStand(const TempDir& d, const std::string& world) {
  EXPECT_EQ(d.Read(kEditFile).size(), world.size());
  EXPECT_EQ(d.Read(kEditFile)[RecordOffset(CellIndex(1, 1, 1))], 'T');
}

const DiskChange kDiskChanges[] = {
    {"SameLengthRewriteWithItsTimesPutBack", false,
     [](const TempDir& d) { RewriteWithTimesPutBack(d); }, RewrittenBytesStand},
    {"SameLengthRewriteThatOnlyTheBytesShow", false,
     [](const TempDir& d) { RewriteWithTimesPutBack(d, 0600); }, RewrittenBytesStand},
    {"RenamedOver", false,
     [](const TempDir& d) {
       d.Write("THEIRS", "theirs");
       fs::rename(d / "THEIRS", d / kEditFile);
     },
     [](const TempDir& d, const std::string&) { EXPECT_EQ(d.Read(kEditFile), "theirs"); }},
    {"WrittenInPlace", false,
     [](const TempDir& d) { std::ofstream(d / kEditFile, std::ios::app) << "more"; },
     [](const TempDir& d, const std::string& world) {
       EXPECT_EQ(d.Read(kEditFile), world + "more");
     }},
    {"LinkPlanted", false,
     [](const TempDir& d) {
       d.Write("victim", "victim");
       fs::remove(d / kEditFile);
       fs::create_symlink("victim", d / kEditFile);
     },
     [](const TempDir& d, const std::string&) {
       EXPECT_TRUE(fs::is_symlink(d / kEditFile));
       EXPECT_EQ(d.Read("victim"), "victim");
     }},
    {"LinkRetargeted", true,
     [](const TempDir& d) {
       d.Write("b.kvl", "other world");
       fs::remove(d / kEditFile);
       fs::create_symlink("b.kvl", d / kEditFile);
     },
     [](const TempDir& d, const std::string& world) {
       EXPECT_EQ(d.Read("a.kvl"), world);
       EXPECT_EQ(d.Read("b.kvl"), "other world");
     }},
    {"FifoPutInItsPlace", false,
     [](const TempDir& d) {
       fs::remove(d / kEditFile);
       mkfifo((d / kEditFile).c_str(), 0644);
     },
     [](const TempDir& d, const std::string&) { EXPECT_TRUE(fs::is_fifo(d / kEditFile)); }},
};

class ChangedOnDisk : public testing::TestWithParam<DiskChange> {};

void OpenByLink(const TempDir& dir) {
  fs::rename(dir / kEditFile, dir / "a.kvl");
  fs::create_symlink("a.kvl", dir / kEditFile);
}

// The plain editor: the save fails as a failing save does, with the edits in a copy.
TEST_P(ChangedOnDisk, TheSaveFailsAndKeepsTheEdits) {
  const DiskChange& c = GetParam();
  HookedSession s;
  if (c.opened_by_link) OpenByLink(s.dir);
  s.Press({" ", kRight, "s"});
  s.port.fire_at = 1;
  s.port.action = [&] { c.change(s.dir); };
  EXPECT_EQ(s.Run(), 1);
  EXPECT_EQ(PageText(s.Screen()), "Un-expected error, please re-start KVL");
  c.check(s.dir, s.world);
  EXPECT_EQ(Describe(RecordAt(s.dir.Read(kCopy), kMarkRow, kMarkColumn)), kEditedCell);
  EXPECT_EQ(Told(s.console), ShownPath(s.dir / kEditFile) +
                                 " changed on disk since it was opened; your edits are in " +
                                 ShownPath(s.dir / kCopy) + "\n");
}

struct HookedExtendedSession : HookedSession {
  ExtendedEditor& extended;
  HookedExtendedSession()
      : HookedSession(EditingWorld(), SessionOptions().Extended()), extended(*session.extended()) {}
};

// Extended mode: the first S only warns on the info line; a second within 5 seconds writes
// over what is there, one later warns again.
TEST_P(ChangedOnDisk, ExtendedModeWarnsThenASecondSWritesOver) {
  const DiskChange& c = GetParam();
  struct Case {
    double idle;  // before the second S; negative: no second S
    bool written;
  };
  for (const Case& second : {Case{-1, false}, Case{4.5, true}, Case{5.5, false}}) {
    HookedExtendedSession s;
    if (c.opened_by_link) OpenByLink(s.dir);
    s.Press({" ", kRight, "s"});
    if (second.idle >= 0) s.port.Idle(second.idle).Key("s");
    s.port.fire_at = second.idle >= 0 ? 3 : 1;
    s.port.action = [&] { c.change(s.dir); };
    EXPECT_EQ(s.Run(), kScriptEnded);
    const std::string info = RowTrimmed(s.Screen(), 24);
    const std::string where = std::string(c.name) + " then " + std::to_string(second.idle);
    if (!second.written) {
      c.check(s.dir, s.world);
      EXPECT_EQ(info,
                " EDIT.KVL changed on disk: S again within 5 s writes over it              H help")
          << where;
      continue;
    }
    // Written at the name: through a link the user had, over one put in the world's place.
    const fs::path written = c.opened_by_link ? s.dir / "b.kvl" : s.dir / kEditFile;
    EXPECT_EQ(Describe(RecordAt(s.dir.Read(written.filename()), kMarkRow, kMarkColumn)),
              kEditedCell)
        << where;
    if (std::string(c.name) == "LinkPlanted" || std::string(c.name) == "FifoPutInItsPlace") {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(s.dir / kEditFile))) << where;
      // Replaced, never looked through: what a planted link pointed at keeps its bytes.
      if (s.dir.Exists("victim")) {
        EXPECT_EQ(s.dir.Read("victim"), "victim") << where;
      }
    }
    EXPECT_NE(info.find("saved"), std::string::npos) << where << ": " << info;
  }
}

INSTANTIATE_TEST_SUITE_P(Saves, ChangedOnDisk, testing::ValuesIn(kDiskChanges), CaseName());

// A save that fails in extended mode ends nothing: the info line says why, the edits stay in
// memory and the file is untouched; once the trouble is gone, S again saves them.
TEST(ExtendedSaveFaults, AFailingSaveKeepsTheEditorOpenAndSAgainSaves) {
  for (const int error_number : {ENOSPC, EIO, EFBIG}) {
    HookedExtendedSession s;
    s.Press({" ", kRight, "s", "s"});
    std::string info_after_failure;
    s.port.fire_at = 2;
    s.port.action = [&] {
      sys::InjectFailure(1, error_number, true);
      // Before the second S: the failure is gone, and what the first left is looked at.
      s.port.fire_at = 1;
      s.port.action = [&] {
        sys::InjectFailure(0, 0);
        info_after_failure = RowTrimmed(s.Screen(), 24);
        EXPECT_EQ(s.File(), s.world);
        EXPECT_EQ(s.HeldCell(kMarkRow, kMarkColumn), kEditedCell);
        EXPECT_EQ(s.dir.Listing(), "EDIT.KVL");
      };
    };
    EXPECT_EQ(s.Run(), kScriptEnded);
    sys::InjectFailure(0, 0);
    const std::string where = std::strerror(error_number);
    std::string reason = std::strerror(error_number);
    reason[0] = static_cast<char>(std::tolower(reason[0]));
    EXPECT_EQ(info_after_failure.rfind(" cannot save: " + reason, 0), 0u)
        << where << ": " << info_after_failure;
    EXPECT_EQ(Describe(RecordAt(s.File(), kMarkRow, kMarkColumn)), kEditedCell) << where;
    EXPECT_NE(RowTrimmed(s.Screen(), 24).find("saved"), std::string::npos)
        << where << ": " << RowTrimmed(s.Screen(), 24);
    // The failure is told for after the end, and so is the save that made it past.
    ASSERT_EQ(s.console.Told().size(), 2u) << where << ": " << Told(s.console);
    EXPECT_NE(s.console.Told().front().find(std::strerror(error_number)), std::string::npos)
        << where;
    EXPECT_EQ(s.console.Told().back(), "a later S saved the world after all") << where;
  }
}

// A disk that fails for good from some call of a save on: whatever was lost, the edits are
// somewhere the user is told of, the world file itself, a recovery copy or the journal, which
// then stays.
TEST(SaveFaults, EveryCallFromNOnFailingLeavesTheEditsWhereTheUserIsTold) {
  const auto run = [](long from, std::string& told) {
    TempDir state;
    HookedSession s(EditingWorld(), SessionOptions().Journalled(state.path()));
    Journal& journal = *s.session.journal();
    s.Press({" ", kRight, "s"});
    s.port.fire_at = 1;
    s.port.action = [&] {
      // The journal of the edit is written before the disk dies.
      EXPECT_TRUE(Eventually([&] { return fs::exists(journal.Path()); }));
      sys::InjectFailure(from, ENOSPC, true);
    };
    const int status = s.Run();
    const long calls = sys::CallsMade();
    s.session.EndJournal(status == 0);
    sys::InjectFailure(0, 0);
    told = Told(s.console);
    const std::string edited = s.editor.WorldFileImage();
    bool kept = s.File().substr(0, kWorldFileLength) == edited;
    for (const fs::path& named : s.console.ToldFiles())
      kept = kept || s.dir.Read(named.string()).substr(0, kWorldFileLength) == edited;
    if (const auto at = told.find("stays in the journal "); at != std::string::npos) {
      const auto from_at = at + std::string("stays in the journal ").size();
      const fs::path path = told.substr(from_at, told.find_first_of(" ;\n", from_at) - from_at);
      const std::optional<JournalRecord> record = ParseJournal(s.dir.Read(path.string()));
      kept = kept || (record && record->image == edited);
    }
    return std::make_pair(kept, calls);
  };
  std::string told;
  const long calls = run(0, told).second;
  ASSERT_GT(calls, 10);
  for (long from = 1; from <= calls; ++from) {
    EXPECT_TRUE(run(from, told).first) << "from call " << from << " on: " << told;
  }
}

// A second editor on an open world is turned away with its own error, whatever it would do.
TEST(SecondEditor, CannotOpenAWorldAnotherHasOpen) {
  EditingSession first;
  first.console.OpenByteFile(kEditFile, FileNumber{1});
  ScriptedPort port;
  Console second(port, first.dir.path());
  try {
    second.OpenByteFile(kEditFile, FileNumber{1});
    ADD_FAILURE() << "opened twice";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code, 55);
    EXPECT_EQ(error.reason, ShownPath(first.dir / kEditFile) + " is open in another kvledit");
  }
  first.console.CloseFile(FileNumber{1});
  second.OpenByteFile(kEditFile, FileNumber{1});
}

}  // namespace
}  // namespace kvl::test
