// The editing session puts the editor together as the program runs it: the clipboard kept
// between runs, unless the run is given one, and the journal joined to the editor's seams.
#include "session/session.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/editing_session.hpp"
#include "support/eventually.hpp"

namespace kvl::test {
namespace {

SessionOptions Lasting() {
  SessionOptions options;
  options.lasting_clipboard = true;
  return options;
}

// K in one run is what the next run begins with; a clipboard given to a run (an import) comes
// first; without the lasting clipboard asked for, a run begins empty.
TEST(Session, TheClipboardLastsFromOneRunToTheNextUnlessOneIsGiven) {
  Clipboard copied;
  {
    ExtendedSession copying(EditingWorld(), Lasting());
    copying.Keys({"m", kRight, "k"}).Run();
    copied = copying.extended.state().clipboard;
  }
  ASSERT_EQ(copied.columns, 2);
  EXPECT_EQ(copied.cells[0], (Clipboard::Cell{'A', 4, 2}));
  ExtendedSession next(EditingWorld(), Lasting());
  EXPECT_EQ(next.extended.state().clipboard, copied);

  SessionOptions given = Lasting();
  given.clipboard = Clipboard{1, 1, {{'x', 4, 0}}, true};
  given.clipboard_name = "X.TXT";
  ExtendedSession imported(EditingWorld(), given);
  EXPECT_EQ(imported.extended.state().clipboard, *given.clipboard);
  EXPECT_EQ(imported.extended.state().clipboard_name, "X.TXT");

  ExtendedSession without(EditingWorld());
  EXPECT_TRUE(without.extended.state().clipboard.cells.empty());
}

// The journal follows the editor from editing begins on, and a save of the session's editor
// takes it away: the three seams, joined once.
TEST(Session, TheJournalFollowsEditsAndSaves) {
  TempDir state;
  EditingSession session(EditingWorld(), SessionOptions().Journalled(state.path()));
  session.Press({" "}).Run();
  ASSERT_NE(session.session.journal(), nullptr);
  const std::filesystem::path journal = session.session.journal()->Path();
  EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(journal); }));
  session.editor.SaveWorld();
  EXPECT_TRUE(Eventually([&] { return !std::filesystem::exists(journal); }));
}

}  // namespace
}  // namespace kvl::test
