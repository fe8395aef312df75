// A short editing session with the real editor in a terminal: items placed in two sets of
// colours, seen on the screen and found in the world file after S and after the quit's save,
// and the exit screen left on view once the terminal is restored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"
#include "format/world_format.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

constexpr char32_t kDarkShade = U'\u2593';    // pattern 1, character 178
constexpr char32_t kMediumShade = U'\u2592';  // pattern 2, character 177
constexpr int kRow = 12;                      // the new world's start row; the cursor starts at 30

// The record of the cell at kRow, column in a world file's bytes (empty past its end).
std::string Record(const std::string& file, int column) {
  const std::size_t at = RecordOffset(CellIndex(1, kRow, column));
  return file.size() < at + kCellRecordSize ? "" : file.substr(at, kCellRecordSize);
}

// A blank shows only its background, so its foreground is not part of how it looks (the
// terminal may print it in whatever foreground is set).
std::string Shown(const ScreenCell& cell) {
  const bool blank = cell.glyph == U' ' || cell.glyph == 0;
  return "U+" + std::to_string(static_cast<unsigned>(blank ? U' ' : cell.glyph)) + " " +
         (blank ? std::string("-") : std::to_string(cell.foreground)) + "/" +
         std::to_string(cell.background) + (cell.blink ? " blink" : "");
}

std::string Looks(char32_t glyph, int foreground, int background, bool blink = false) {
  return Shown({glyph, foreground, background, blink});
}

struct ExpectedCell {
  int row;
  int column;
  std::string looks;
};

// An update may arrive in pieces: waits until every cell shows as expected, then reports the
// cells that still do not.
void ExpectCells(PtySession& session, const std::vector<ExpectedCell>& cells) {
  auto shown_all = [&] {
    for (const ExpectedCell& c : cells)
      if (Shown(session.CellAt(c.row, c.column)) != c.looks) return false;
    return true;
  };
  session.WaitFor(shown_all, kPatience);
  for (const ExpectedCell& c : cells)
    EXPECT_EQ(Shown(session.CellAt(c.row, c.column)), c.looks)
        << "row " << c.row << ", column " << c.column << "\n"
        << session.ScreenText();
}

TEST(EditingInTerminal, PlacedItemsShowAreSavedAndTheExitScreenStays) {
  TempDir dir;
  PtySession session(kEditor, {}, dir.path());
  auto file = [&] { return dir.Read("EDIT.KVL"); };

  ASSERT_TRUE(EnterWorld(session, U"edit", kPatience)) << session.ScreenText();
  ASSERT_TRUE(session.WaitFor([&] { return file().size() == kWorldFileLength; }, kPatience));
  const std::string created = file();

  // An item in the start colours (15 on 1), shown once the cursor has moved off it.
  session.Key(VTERM_KEY_RIGHT);
  session.Type(U" ");
  session.Key(VTERM_KEY_RIGHT);
  const std::string first_look = Looks(kDarkShade, 15, 1);
  ExpectCells(session, {{kRow, 31, first_look}, {kRow, 32, Looks(kCursorGlyph, 15, 0)}});

  // Foreground 15 -> 0 -> 1 -> 2 -> 3, background 1 -> 2, then blinking: the markers move.
  session.Type(U"ccccvf");
  const std::string cleared = Looks(U' ', 15, 1);
  ExpectCells(session, {{5, 74, Looks(U'F', 2, 1, true)},
                        {5, 73, Looks(U'B', 3, 1)},
                        {5, 72, cleared},
                        {8, 78, cleared}});

  // The same pattern in the new colours: cyan, blinking, on green.
  session.Type(U" ");
  session.Key(VTERM_KEY_RIGHT);
  ExpectCells(session, {{kRow, 31, first_look},
                        {kRow, 32, Looks(kDarkShade, 3, 2, true)},
                        {kRow, 33, Looks(kCursorGlyph, 15, 0)}});

  const std::string first_item("\xB2\x0F\x01\x00", 4);
  const std::string second_item("\xB2\x13\x02\x00", 4);
  session.Type(U"s");
  ASSERT_TRUE(session.WaitFor([&] { return Record(file(), 32) == second_item; }, kPatience));
  EXPECT_EQ(Record(file(), 31), first_item);

  // One more item after the save, kept only by the quit's save.
  session.Type(U"p ");
  session.Type(U"q");
  ASSERT_TRUE(session.WaitForText(kQuitQuestion, kPatience)) << session.ScreenText();
  session.Type(U"y");
  session.Key(VTERM_KEY_ENTER);
  const std::optional<ExitStatus> status = session.WaitForExit(kPatience);
  ASSERT_TRUE(status.has_value());
  EXPECT_TRUE(status->exited);
  EXPECT_EQ(status->code, 0);

  // The created world with the three items, and nothing else changed.
  const std::string saved = file();
  const std::string third_item("\xB1\x13\x02\x00", 4);
  EXPECT_EQ(Record(saved, 33), third_item);
  std::string expected = created;
  expected.replace(RecordOffset(CellIndex(1, kRow, 31)), kCellRecordSize, first_item);
  expected.replace(RecordOffset(CellIndex(1, kRow, 32)), kCellRecordSize, second_item);
  expected.replace(RecordOffset(CellIndex(1, kRow, 33)), kCellRecordSize, third_item);
  EXPECT_TRUE(saved == expected) << "the save changed more than the three items";

  // The terminal is back on its normal screen, with the exit screen on view.
  EXPECT_FALSE(session.AltScreen());
  EXPECT_TRUE(session.CursorVisible());
  EXPECT_EQ(session.RowText(1), "KVL World Editor Beta v 0.2.3") << session.ScreenText();
  EXPECT_EQ(session.RowText(10), "Don't worry, the Final version will not contain");
  EXPECT_EQ(session.RowText(13), "(Maybe...)");
  EXPECT_EQ(session.RowText(15), "Exiting.");
  EXPECT_EQ(Shown(session.CellAt(13, 1)), Looks(U'(', 1, 0));
  EXPECT_EQ(Shown(session.CellAt(15, 1)), Looks(U'E', 15, 0));
}

}  // namespace
}  // namespace kvl::test
