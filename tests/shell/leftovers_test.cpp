// What an interrupted save leaves beside a world, as the next editor on it begins: the
// temporary goes, and a spare copy that may be the one whole copy is told of and stays.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <functional>

#include "files/file_errors.hpp"
#include "support/editing_session.hpp"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// The part after the world's name is six letters and digits; the first case sets it against
// ".EDIT.KVL.keep-me", whose ending has seven characters and a hyphen, and which must stay.
constexpr char kTemporary[] = ".EDIT.KVL.Ab12Cd";
constexpr char kSpare[] = "EDIT.KVL.old";

// Moves the file's modification time by seconds.
void Age(const fs::path& path, int seconds) {
  // The shift is relative to the time the file has now, so this must follow the write, which would
  // set a fresh time.
  fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(seconds));
}

std::string Told(const Console& console) {
  std::string told;
  // Ending each message with a newline lets a search for text plus "\n" match only where a message
  // ends.
  for (const std::string& line : console.Told()) told += line + "\n";
  return told;
}

TEST(Leftovers, TheTemporaryGoesAndASpareThatMayBeTheWholeCopyIsTold) {
  struct Case {
    // Also selects the keep-me check in the loop below, so renaming the first case means changing
    // both places.
    const char* name;
    std::function<void(EditingSession&)> leave;
    bool spare_told;
    bool damaged;
  };
  const Case cases[] = {
      {"TemporaryOfAnInterruptedSave",
       [](EditingSession& s) {
         s.dir.Write(kTemporary, "part of a save");
         s.dir.Write(".EDIT.KVL.keep-me", "not a temporary of ours");
       },
       false, false},
      {"SpareNewerThanTheWorld",
       [](EditingSession& s) {
         s.dir.Write(kSpare, s.world);
         Age(s.dir / kSpare, 10);
       },
       true, false},
      {"SpareOlderThanAWholeWorld",
       [](EditingSession& s) {
         s.dir.Write(kSpare, s.world);
         // Written after the world, the spare would count as newer; ten seconds back makes it the
         // older one.
         Age(s.dir / kSpare, -10);
       },
       false, false},
      {"SpareBesideADamagedWorld",
       [](EditingSession& s) {
         s.dir.Write(kSpare, s.world);
         Age(s.dir / kSpare, -10);
         std::string damaged = s.world;
         // One byte changes and the length stays, so the damage lies in the content. With the
         // spare older as in the case before, only this damage makes it worth telling.
         damaged[kLockFlagOffset] = 'x';
         s.dir.Write(kEditFile, damaged);
       },
       true, true},
  };
  for (const Case& c : cases) {
    EditingSession s;
    // The leftovers must be in place before Run, since they are dealt with as the editor begins.
    c.leave(s);
    s.Press({kRight});
    s.Run();
    const std::string told = Told(s.console);
    EXPECT_FALSE(s.dir.Exists(kTemporary)) << c.name;
    if (std::string(c.name) == "TemporaryOfAnInterruptedSave") {
      EXPECT_TRUE(s.dir.Exists(".EDIT.KVL.keep-me")) << c.name;
    }
    const std::string line =
        "a save of " + ShownPath(s.dir / kEditFile) + " was interrupted" +
        (c.damaged ? " (the world file is damaged)" : "") + "; " + ShownPath(s.dir / kSpare) +
        " may hold the world as it was before: a recovery copy, left in place\n";
    // Comparing the two flags checks that the message is absent as well as present.
    EXPECT_EQ(told.find(line) != std::string::npos, c.spare_told) << c.name << ": " << told;
    if (c.spare_told) {
      EXPECT_EQ(s.dir.Read(kSpare), s.world) << c.name;
    }
  }
}

}  // namespace
}  // namespace kvl::test
