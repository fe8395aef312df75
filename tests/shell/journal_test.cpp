// The journal of the unsaved world: its file written after an edit and gone after a save and at
// the end, the image a fault keeps, and the copies a later start makes of journals left behind.
#include "shell/journal.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>

#include "files/clipboard_file.hpp"
#include "files/spare_folders.hpp"
#include "session/session.hpp"
#include "support/case_name.hpp"
#include "support/crafted_world.hpp"
#include "support/eventually.hpp"
#include "support/scripted_port.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr char kWorldFile[] = "TEST.KVL";
const std::string kItemRecord("\xB2\x0F\x01\x00", 4);
const std::string kTail = "tail bytes";

std::string ReadFile(const fs::path& path) {
  return ReadAt(path, 0, fs::file_size(path));
}

// Keys in stages: when the keys of one run out, the next stage runs (checks, more keys).
class StagedPort : public ScriptedPort {
 public:
  std::deque<std::function<void()>> stages;

  std::string NextKey(double timeout_seconds) override {
    if (ScriptDone() && timeout_seconds != 0 && !stages.empty()) {
      const std::function<void()> stage = std::move(stages.front());
      stages.pop_front();
      stage();
    }
    return ScriptedPort::NextKey(timeout_seconds);
  }
};

struct JournalledRun;
using Stage = std::pair<std::function<void(JournalledRun&)>, std::string>;

// An editor on a world with a tail, its keys taken, the journal joined as the program joins
// it; the run stops where the script ends, with the journal still going.
struct JournalledRun {
  TempDir dir;
  TempDir state;
  StagedPort script;
  Session session;
  Editor& editor;
  Journal& journal;

  // keys after the banner, then the stages: each check, then the keys typed after it.
  explicit JournalledRun(const std::string& keys, std::vector<Stage> stages = {},
                         bool extended = false)
      : session(script,
                SessionOptions().In(dir.path()).Journalled(state.path()).Extended(extended)),
        editor(session.editor()),
        journal(*session.journal()) {
    dir.Write(kWorldFile, CraftedWorld() + kTail);
    script.Type("test\r ");
    Type(keys);
    for (Stage& stage : stages) {
      script.stages.push_back([this, stage = std::move(stage)] {
        stage.first(*this);
        Type(stage.second);
      });
    }
    try {
      editor.Run();
      ADD_FAILURE() << "the editor ended before its script";
    } catch (const ScriptEnded&) {
    }
  }

  // '>' stands for the right arrow, so a script reads as one string.
  void Type(const std::string& keys) {
    for (char key : keys) script.Key(key == '>' ? kRight : std::string(1, key));
  }

  bool JournalStands() const { return fs::exists(journal.Path()); }
};

void Written(JournalledRun& run) {
  ASSERT_TRUE(Eventually([&] { return run.JournalStands(); })) << run.state.Listing();
  struct stat info {};
  ASSERT_EQ(stat(run.journal.Path().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const std::optional<JournalRecord> record = ParseJournal(ReadFile(run.journal.Path()));
  ASSERT_TRUE(record);
  EXPECT_EQ(record->image, run.editor.WorldFileImage());
  EXPECT_EQ(record->world, run.dir / kWorldFile);
  EXPECT_EQ(record->writer, getpid());
  struct stat world {};
  ASSERT_EQ(stat((run.dir / kWorldFile).c_str(), &world), 0);
  EXPECT_EQ(record->inode, world.st_ino);
  EXPECT_EQ(record->device, world.st_dev);
}

void Gone(JournalledRun& run) {
  EXPECT_TRUE(Eventually([&] { return !run.JournalStands(); })) << run.state.Listing();
}

TEST(Journal, WrittenAfterAnEditGoneAfterASaveAndAtTheEnd) {
  // An edit, a save, another edit, then the end.
  JournalledRun run("> ", {{Written, "s"}, {Gone, "> "}, {Written, ""}});
  EXPECT_EQ(run.dir.Read(kWorldFile).substr(kWorldFileLength), kTail);
  EXPECT_EQ(run.journal.Finish({}, true), "") << "the edits thrown away by the user";
  EXPECT_EQ(run.state.Listing(), "");
}

// At the end the journal goes only where the edits are somewhere else on disk: a recovery copy
// that holds them; a copy of anything else, or none, leaves it, and the line says where.
TEST(Journal, AtTheEndItStaysUnlessACopyHoldsTheEdits) {
  struct Case {
    const char* name;
    bool copy_holds_the_edits;
    bool copy_written;
  };
  for (const Case& c : {Case{"HeldByACopy", true, true}, Case{"CopyOfSomethingElse", false, true},
                        Case{"NoCopy", false, false}}) {
    JournalledRun run("> ", {{Written, ""}});
    std::vector<fs::path> copies;
    if (c.copy_written) {
      run.dir.Write("COPY", c.copy_holds_the_edits ? run.editor.WorldFileImage() : CraftedWorld());
      copies.push_back(run.dir / "COPY");
    }
    const fs::path journal = run.journal.Path();
    const std::string line = run.journal.Finish(copies);
    if (c.copy_holds_the_edits) {
      EXPECT_EQ(line, "") << c.name;
      EXPECT_FALSE(fs::exists(journal)) << c.name;
      continue;
    }
    EXPECT_EQ(line, "your edits stay in the journal " + journal.string() +
                        "; the next start makes a recovery copy of it")
        << c.name;
    const std::optional<JournalRecord> record = ParseJournal(ReadFile(journal));
    ASSERT_TRUE(record) << c.name;
    EXPECT_EQ(record->image, run.editor.WorldFileImage()) << c.name;
  }
}

// An undo back to the world as opened is a change like any other: the journal goes.
TEST(Journal, GoneAfterAnUndoBackToTheFile) {
  JournalledRun run("> ", {{Written, "u"}, {Gone, "r"}, {Written, ""}}, true);
}

// However fast the keys come, the writer wakes at most once a write interval; what it writes at
// the end is the world as the last key left it.
TEST(Journal, ABurstOfEditsWakesTheWriterOnce) {
  std::string burst;
  for (int n = 0; n < 300; ++n) burst += " p";
  JournalledRun run(burst);
  EXPECT_LE(run.journal.WakeUps(), 2);
  EXPECT_TRUE(Eventually([&] {
    const std::optional<JournalRecord> record =
        run.JournalStands() ? ParseJournal(ReadFile(run.journal.Path())) : std::nullopt;
    return record && record->image == run.editor.WorldFileImage();
  }));
}

TEST(Journal, NothingWhileTheWorldIsAsItsFile) {
  JournalledRun run(">>~ff");  // moves, a repaint, flashing on and off
  // Whatever was still to be written would be written now.
  EXPECT_EQ(run.journal.Finish(), "");
  EXPECT_EQ(run.state.Listing(), "");
}

TEST(Journal, AFaultKeepsTheLatestImageWithTheTail) {
  JournalledRun run("> ");
  ASSERT_TRUE(Eventually([&] { return run.JournalStands(); }));
  char note[1024] = "";
  Journal::KeepOnCrash(note, sizeof note);
  EXPECT_STREQ(note, ("your edits are in " + (run.dir / "TEST.KVL.recovered").string()).c_str());
  EXPECT_EQ(run.dir.Read("TEST.KVL.recovered"), run.editor.WorldFileImage() + kTail);
  // The copy holds the edits: no second one from the journal at the next start.
  EXPECT_FALSE(run.JournalStands());
}

TEST(Journal, AFaultWithoutEditsKeepsNothing) {
  JournalledRun run(">");
  char note[1024] = "";
  Journal::KeepOnCrash(note, sizeof note);
  EXPECT_STREQ(note, "");
  EXPECT_EQ(run.dir.Listing(), kWorldFile);
}

TEST(JournalFile, DamagedFormsAreRefused) {
  JournalRecord record{"/w/GARDEN.KVL", 2049, 77, 1234, std::string(kWorldFileLength, 'x')};
  const std::string bytes = JournalBytes(record);
  const std::optional<JournalRecord> back = ParseJournal(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->world, record.world);
  EXPECT_EQ(back->device, record.device);
  EXPECT_EQ(back->inode, record.inode);
  EXPECT_EQ(back->writer, record.writer);
  EXPECT_EQ(back->image, record.image);

  JournalRecord relative = record;
  relative.world = "GARDEN.KVL";
  JournalRecord short_image = record;
  short_image.image.pop_back();
  for (const std::string& damaged :
       {bytes.substr(0, bytes.size() - 1), bytes + "x", "x" + bytes.substr(1), std::string(),
        JournalBytes(relative), JournalBytes(short_image)}) {
    EXPECT_FALSE(ParseJournal(damaged)) << damaged.substr(0, 80);
  }
}

// Journals in a state folder as earlier runs left them, for a start to find.
class LeftJournals : public testing::Test {
 protected:
  void SetUp() override {
    const char* outer = std::getenv("XDG_STATE_HOME");
    if (outer) outer_ = outer;
    setenv("XDG_STATE_HOME", state_.path().c_str(), 1);
    world_.Write(kWorldFile, CraftedWorld() + kTail);
    edited_ = CraftedWorld();
    edited_.replace(RecordOffset(CellIndex(1, 12, 31)), 4, kItemRecord);
  }
  void TearDown() override {
    if (outer_) {
      setenv("XDG_STATE_HOME", outer_->c_str(), 1);
    } else {
      unsetenv("XDG_STATE_HOME");
    }
  }

  // A journal for world, recording the file that stands there now (if any).
  fs::path Leave(const std::string& name, const fs::path& world) const {
    const fs::path journal = Folder() / name;
    fs::create_directories(Folder());
    struct stat info {};
    stat(world.c_str(), &info);
    std::ofstream(journal, std::ios::binary)
        << JournalBytes({world, info.st_dev, info.st_ino, 3, edited_});
    return journal;
  }
  fs::path Folder() const { return state_.path() / "kvledit"; }

  std::optional<std::string> outer_;
  TempDir state_;
  TempDir world_;
  std::string edited_;
};

TEST_F(LeftJournals, AJournalWithoutItsWriterBecomesACopyBesideTheWorld) {
  const fs::path journal = Leave("TEST.KVL.3.journal", world_ / kWorldFile);
  const std::vector<RecoveredJournal> told = RecoverJournals(Folder());
  ASSERT_EQ(told.size(), 1u);
  const fs::path copy = world_ / "TEST.KVL.recovered";
  EXPECT_EQ(told[0].told, "the unsaved edits of an earlier run on " +
                              (world_ / kWorldFile).string() + " are in " + copy.string());
  EXPECT_EQ(told[0].brief, "Unsaved edits of an earlier run are in " + copy.string());
  // The world's tail as it is now, as a save would have kept it.
  EXPECT_EQ(world_.Read("TEST.KVL.recovered"), edited_ + kTail);
  EXPECT_FALSE(fs::exists(journal));
  EXPECT_TRUE(RecoverJournals(Folder()).empty());
}

TEST_F(LeftJournals, AJournalWhoseWriterRunsIsLeftAlone) {
  const fs::path journal = Leave("TEST.KVL.3.journal", world_ / kWorldFile);
  const int held = open(journal.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  EXPECT_TRUE(RecoverJournals(Folder()).empty());
  close(held);
  EXPECT_TRUE(fs::exists(journal));
  EXPECT_EQ(world_.Listing(), kWorldFile);
}

TEST_F(LeftJournals, AWorldWhoseFolderIsGoneGetsItsCopyInTheStateFolder) {
  Leave("GONE.KVL.3.journal", state_ / "gone" / "GONE.KVL");
  const std::vector<RecoveredJournal> told = RecoverJournals(Folder());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(ReadFile(Folder() / "GONE.KVL.recovered"), edited_);
  EXPECT_EQ(ReadAt(Folder() / "GONE.KVL.recovered", 0, 0), "");
  struct stat info {};
  ASSERT_EQ(stat((Folder() / "GONE.KVL.recovered").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// A journal names its world; the copy goes there only where that is the very file recorded,
// never to a place the journal alone names (as a forged one would, for root to write in).
TEST_F(LeftJournals, ACopyGoesBesideTheWorldOnlyWhereItIsTheFileRecorded) {
  const fs::path journal = Folder() / "TEST.KVL.3.journal";
  fs::create_directories(Folder());
  std::ofstream(journal, std::ios::binary) << JournalBytes({world_ / kWorldFile, 1, 2, 3, edited_});
  const std::vector<RecoveredJournal> told = RecoverJournals(Folder());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(world_.Listing(), kWorldFile);
  EXPECT_EQ(ReadFile(Folder() / "TEST.KVL.recovered"), edited_) << "no tail of a file merely named";
  EXPECT_FALSE(fs::exists(journal));
}

// What another user could have written is never read: a journal or clipboard not the user's
// own or writable by others, one that is no regular file (a FIFO must not hang the start), and
// any of it in a state folder that is not the user's own.
TEST_F(LeftJournals, OnlyTheUsersOwnRegularFilesAreRead) {
  constexpr uid_t kOther = 4321;
  struct Case {
    const char* name;
    std::function<void(const fs::path& folder, const fs::path& journal)> spoil;
    const char* reason;  // in the line told; empty: the state folder itself is refused
  };
  const Case cases[] = {
      {"JournalOfAnotherUser",
       [](const fs::path&, const fs::path& j) { ASSERT_EQ(chown(j.c_str(), kOther, 0), 0); },
       "owned by user 4321"},
      {"JournalWritableByOthers",
       [](const fs::path&, const fs::path& j) { ASSERT_EQ(chmod(j.c_str(), 0666), 0); },
       "writable by others"},
      {"JournalWritableByItsGroup",
       [](const fs::path&, const fs::path& j) { ASSERT_EQ(chmod(j.c_str(), 0620), 0); },
       "writable by its group"},
      {"FifoForAJournal",
       [](const fs::path&, const fs::path& j) {
         fs::remove(j);
         ASSERT_EQ(mkfifo(j.c_str(), 0600), 0);
       },
       "a FIFO, not a file"},
      {"FolderForAJournal",
       [](const fs::path&, const fs::path& j) {
         fs::remove(j);
         fs::create_directory(j);
       },
       "a folder, not a file"},
      {"StateFolderOfAnotherUser",
       [](const fs::path& f, const fs::path&) { ASSERT_EQ(chown(f.c_str(), kOther, 0), 0); }, ""},
      {"StateFolderWritableByAll",
       [](const fs::path& f, const fs::path&) { ASSERT_EQ(chmod(f.c_str(), 0777), 0); }, ""},
  };
  for (const Case& c : cases) {
    const fs::path journal = Leave("TEST.KVL.3.journal", world_ / kWorldFile);
    std::ofstream(Folder() / "clipboard") << "KVLCLIP";
    if (std::string(c.name).starts_with("Fifo")) {
      fs::remove(Folder() / "clipboard");
      ASSERT_EQ(mkfifo((Folder() / "clipboard").c_str(), 0600), 0);
    }
    c.spoil(Folder(), journal);
    const FoundStateFolder state = FindStateFolder();
    if (*c.reason == '\0') {
      EXPECT_FALSE(state.folder) << c.name;
      EXPECT_NE(state.refused.find("its journals and clipboard are left alone"), std::string::npos)
          << c.name << ": " << state.refused;
    } else {
      ASSERT_TRUE(state.folder) << c.name << ": " << state.refused;
      const std::vector<RecoveredJournal> told = RecoverJournals(*state.folder);
      ASSERT_EQ(told.size(), 1u) << c.name;
      EXPECT_NE(told[0].told.find(std::string("was left alone: ") + c.reason), std::string::npos)
          << c.name << ": " << told[0].told;
      const ReadClipboard clipboard = ReadClipboardFile(Folder() / "clipboard");
      EXPECT_FALSE(clipboard.clipboard) << c.name;
      EXPECT_FALSE(clipboard.problem.empty()) << c.name;
    }
    EXPECT_EQ(world_.Listing(), kWorldFile) << c.name;
    EXPECT_FALSE(fs::exists(Folder() / "TEST.KVL.recovered")) << c.name;
    fs::remove_all(Folder());
  }
}

// A journal's write cut short leaves its temporary: removed once it is old and nobody holds it.
TEST_F(LeftJournals, AnOldUnfinishedWriteIsRemoved) {
  fs::create_directories(Folder());
  const fs::path old_one = Folder() / ".TEST.KVL.3.journal.Ab12Cd";
  const fs::path fresh = Folder() / ".TEST.KVL.4.journal.Xy34Zw";
  std::ofstream(old_one) << "part";
  std::ofstream(fresh) << "part";
  fs::last_write_time(old_one, fs::last_write_time(old_one) - std::chrono::seconds(60));
  EXPECT_TRUE(RecoverJournals(Folder()).empty());
  EXPECT_FALSE(fs::exists(old_one));
  EXPECT_TRUE(fs::exists(fresh)) << "it may be a write under way";
}

TEST_F(LeftJournals, ADamagedJournalIsSetAsideAndToldOnce) {
  fs::create_directories(Folder());
  std::ofstream(Folder() / "X.KVL.3.journal") << "kvledit journal 1\npid";
  const std::vector<RecoveredJournal> told = RecoverJournals(Folder());
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].told.find("X.KVL.3.journal.damaged"), std::string::npos) << told[0].told;
  EXPECT_TRUE(RecoverJournals(Folder()).empty());
}

}  // namespace
}  // namespace kvl::test
