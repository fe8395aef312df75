// Extended mode on the scripted console: the history over sequences of operations, both
// boards with their players, pick, the key help, the info line and the faster moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/history.hpp"
#include "extended/blocks.hpp"
#include "support/editing_session.hpp"
#include "support/test_constants.hpp"

namespace kvl::test {
namespace {

const std::string kCtrlZ("\x1A");
const std::string kCtrlY("\x19");
// A drag with the left button on board 1 from row 14, column 30 to column 33.
const std::string kPress = MouseKeyText({MouseReport::kPress, MouseReport::kLeft, 14, 30});
const std::string kDrag = MouseKeyText({MouseReport::kDrag, MouseReport::kLeft, 14, 33});
const std::string kRelease = MouseKeyText({MouseReport::kRelease, MouseReport::kLeft, 14, 33});

// Each sequence with undo and redo leaves the file and the screen exactly as the plain
// sequence does.
struct HistoryCase {
  const char* name;
  std::vector<std::string> keys;
  std::vector<std::string> same_as;
};

TEST(History, UndoAndRedoGiveTheWorldOfThePlainSequence) {
  const std::string r = kRight, d = kDown;
  const HistoryCase cases[] = {
      {"undo an item", {" ", r, " ", "u"}, {" ", r}},
      {"Ctrl+Z, Ctrl+Y", {" ", r, " ", kCtrlZ, kCtrlY}, {" ", r, " "}},
      {"redo after two undos", {" ", r, " ", "U", "U", "R", "r"}, {" ", r, " "}},
      {"undo past the first step does nothing", {" ", "u", "u"}, {}},
      {"redo with nothing undone does nothing", {" ", r, "r"}, {" ", r}},
      {"save between, undo after", {" ", "s", "u"}, {}},
      {"undo, save, redo", {" ", r, " ", "u", "s", "r"}, {" ", r, " "}},
      {"new change drops the redo steps", {" ", r, " ", "u", "u", d, " ", "r"}, {d, " "}},
      {"a stroke is one step", {"\t", r, r, r, "\t", "u"}, {}},
      {"undo within a stroke", {"\t", r, r, "u", "\t"}, {}},
      {"a stroke after undo in draw mode", {"\t", r, "u", r, "\t"}, {r, " "}},
      {"player move", {"z", "u"}, {}},
      {"player character and move", {"x", "6", "5", "\r", "z", "u", "u"}, {}},
      {"player character redone",
       {"x", "6", "5", "\r", "z", "u", "u", "r", "r"},
       {"x", "6", "5", "\r", "z"}},
      {"pick and selectors are not steps", {"i", "c", "v", "p", "u"}, {"i", "c", "v", "p"}},
      {"a change on the other board", {"b", r, " ", "b", "u"}, {"b", r}},
      {"looking at the other board is no step", {"b", "b", " ", "u", "u"}, {"b", "b"}},
      {"a fill is one step", {"m", r, d, "m", "l", "u"}, {"m", r, d, "m"}},
      {"an erase", {" ", "m", r, "m", kDelete, "u"}, {" ", "m", r, "m"}},
      {"a paste", {" ", "m", "k", "\x1b", d, "g", "u"}, {" ", "m", "k", "\x1b", d}},
      {"a flood fill", {d, "o", "u"}, {d}},
      {"a flood fill redone", {d, "o", "u", "r"}, {d, "o"}},
      {"a fill with the player in it",
       {"m", kPageDown, kEnd, "m", "l", "u"},
       {"m", kPageDown, kEnd, "m"}},
      {"selecting and copying are no steps", {" ", "m", r, "m", "k", "\x1b", "u", "u"}, {}},
      {"a fill in draw mode is a step of its own",
       {"\t", r, "m", r, "m", "c", "l", "u", "\t"},
       {"\t", r, "m", r, "m", "c", "\t"}},
      {"and so is a drag, whose undo leaves the cursor on its first cell",
       {"\t", r, kPress, kDrag, kRelease, "u", "\t"},
       {"\t", r, "\t", d, d, kLeft}},
      {"the stroke before it stays a step", {"\t", r, kPress, kDrag, kRelease, "u", "u", "\t"}, {}},
  };
  for (const HistoryCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome got = RunKeys(c.keys);
    const Outcome want = RunKeys(c.same_as);
    EXPECT_EQ(got.file, want.file);
    // The last-character slot belongs to the tools, which undo leaves as they are.
    Page got_page = got.page, want_page = want.page;
    got_page.At(6, 68) = want_page.At(6, 68) = Cell{};
    EXPECT_EQ(PageText(got_page), PageText(want_page));
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        EXPECT_TRUE(got_page.At(row, column) == want_page.At(row, column))
            << row << "," << column << " " << Describe(got_page.At(row, column)) << " "
            << Describe(want_page.At(row, column));
  }
}

TEST(History, AStepOfOneCellIsSmall) {
  ExtendedSession session;
  session.Keys({" "});
  session.Run();
  EXPECT_EQ(session.extended.history().UndoCount(), 1u);
  EXPECT_LT(session.extended.history().StepBytes(), 100u);
}

// Whole-board fills, each a step, in a history bounded to a few of them: the bound holds after
// every step, the oldest go, and what is left undoes to the world after the last fill dropped
// and redoes to the newest.
TEST(History, ManyWholeBoardFillsStayWithinTheBoundDroppingTheOldest) {
  constexpr std::size_t kLimit = 64 << 10;
  constexpr int kFills = 40;
  EditorState state;
  History history(kLimit);
  history.Start(state);
  WorldChanges file;
  file.Match(state);
  const Block board{1, 1, kBoardRows, kBoardColumns};
  std::vector<CellArray> after_fill;
  for (int n = 0; n < kFills; ++n) {
    history.Begin(state);
    FillBlock(state, 1, board, {static_cast<float>(n + 1), static_cast<float>(n % 16), 1}, -1);
    ASSERT_TRUE(history.Commit(state));
    if (n == 0) {
      EXPECT_LE(history.StepBytes(), 8u << 10) << "one whole-board fill";
    }
    EXPECT_LE(history.StepBytes(), kLimit);
    after_fill.push_back(state.CellChar);
  }
  EXPECT_TRUE(history.DroppedOldest());
  const std::size_t kept = history.UndoCount();
  EXPECT_GT(kept, 1u);
  EXPECT_LT(kept, static_cast<std::size_t>(kFills));
  while (history.Undo(state) != nullptr) {
  }
  EXPECT_EQ(state.CellChar, after_fill[kFills - kept - 1]);
  EXPECT_TRUE(file.Differs(state));
  while (history.Redo(state) != nullptr) {
  }
  EXPECT_EQ(state.CellChar, after_fill.back());
  EXPECT_EQ(history.UndoCount(), kept);
}

// At the default bound, through the keys: flood fills of the whole board (C makes each one
// change every cell) until the oldest go; the info line says so beside the count.
TEST(History, TheInfoLineShowsThatTheOldestWereDropped) {
  ExtendedSession session;
  std::vector<std::string> keys{kDown};
  const std::size_t fills = History::kDefaultByteLimit / (kBoardCells * 4) + 100;
  for (std::size_t n = 0; n < fills; ++n) keys.insert(keys.end(), {"c", "o"});
  session.Keys(keys);
  session.Run();
  const History& history = session.extended.history();
  ASSERT_TRUE(history.DroppedOldest());
  EXPECT_LE(history.StepBytes(), History::kDefaultByteLimit);
  const std::string line = session.InfoLine();
  EXPECT_EQ(line.find(" Undo+" + std::to_string(history.UndoCount()) + " "), 54u) << line;
  EXPECT_EQ(line.size(), 80u) << line;
}

// Board 2 holds its own player (code 1 in 12 on 3 at row 5, column 7) and a cell whose
// colours loading limits.
std::string TwoBoardWorld() {
  return EditingWorld({{CellIndex(2, 5, 7), {1, 12, 3, kPlayerStartKind}},
                       {CellIndex(2, 12, 31), {'W', 200, 99, 0}}});
}

TEST(Boards, EachBoardKeepsItsPlayer) {
  ExtendedSession session(TwoBoardWorld());
  session.Keys({kRight, "b"});
  session.Run();
  EXPECT_EQ(session.editor.CurrentBoard, 2);
  EXPECT_EQ(session.editor.PlayerRow, 5);
  EXPECT_EQ(session.editor.PlayerColumn, 7);
  EXPECT_EQ(session.ScreenCell(5, 7), Looks(1, 12, 3));
  // The cursor kept its place; the cell left of it is board 2's, as loading limits it.
  EXPECT_EQ(session.ScreenCell(12, 30), Looks(' ', 15, 0));
  EXPECT_EQ(session.ScreenCell(12, 31), Looks(197, 15, 0));
  EXPECT_EQ(session.editor.CellForeground[CellIndex(2, 12, 31)], 31);
  EXPECT_EQ(session.editor.CellBackground[CellIndex(2, 12, 31)], 0);
  EXPECT_EQ(session.InfoLine().substr(0, 8), " Board 2");
}

TEST(Boards, ZAndSavesWorkOnTheBoardOnView) {
  ExtendedSession session(TwoBoardWorld());
  session.Keys({"b", kDown, "z", kDown, " ", "b", "s"});
  session.Run();
  const std::string file = session.File();
  auto record = [&file](int board, int row, int column) {
    const std::size_t at = RecordOffset(CellIndex(board, row, column));
    return Describe(WorldCell{
        static_cast<std::uint8_t>(file[at]), static_cast<std::uint8_t>(file[at + 1]),
        static_cast<std::uint8_t>(file[at + 2]), static_cast<std::uint8_t>(file[at + 3])});
  };
  EXPECT_EQ(record(2, 5, 7), "32/15/0/0");     // board 2's player left its cell
  EXPECT_EQ(record(2, 13, 30), "1/15/1/1");    // for the cursor's
  EXPECT_EQ(record(2, 14, 30), "178/15/1/0");  // the item on board 2
  EXPECT_EQ(record(1, 20, 40), "2/15/1/1");    // board 1's player stayed
  EXPECT_EQ(record(1, 14, 30), "32/15/0/0");
  EXPECT_EQ(session.editor.PlayerRow, kPlayerRow);  // back on board 1, its own player
}

// An undo that goes back to the other board gives Z that board's player to move: never a second.
TEST(Boards, ZAfterAnUndoToTheOtherBoardMovesItsPlayer) {
  ExtendedSession session;
  session.Keys({" ", "b", "u", kDown, "z"});
  session.Run();
  int players = 0;
  for (int row = 1; row <= kBoardRows; ++row)
    for (int column = 1; column <= kBoardColumns; ++column)
      players += session.editor.CellKind[CellIndex(1, row, column)] == kPlayerStartKind;
  EXPECT_EQ(players, 1);
  EXPECT_EQ(session.editor.CellKind[CellIndex(1, kStartRow + 1, kStartColumn)], kPlayerStartKind);
}

// Looking changes nothing: a board without a player shows none and stays unmodified, until Z
// places one there.
TEST(Boards, ABoardWithoutAPlayerShowsNoneUntilZ) {
  ExtendedSession looking;
  looking.Keys({kUp, "b"});
  looking.Run();
  EXPECT_EQ(looking.editor.CellKind[CellIndex(2, kStartRow, kStartColumn)], 0);
  EXPECT_EQ(looking.ScreenCell(kStartRow, kStartColumn), Looks(32, 15, 0));
  EXPECT_EQ(looking.InfoLine().find("modified"), std::string::npos) << looking.InfoLine();

  ExtendedSession placing;
  placing.Keys({kUp, "b", "z"});
  placing.Run();
  EXPECT_EQ(placing.editor.CellKind[CellIndex(2, kStartRow - 1, kStartColumn)], kPlayerStartKind);
  EXPECT_EQ(placing.ScreenCell(kStartRow, kStartColumn), Looks(32, 15, 0));
  EXPECT_NE(placing.InfoLine().find("modified"), std::string::npos);
}

// Pick on cells of every kind: the next Space places the same character in the same colours,
// and the palette and colour markers stand where the keys in same_as put them.
struct PickCase {
  const char* name;
  WorldCell cell;
  std::vector<std::string> same_as;
  WorldCell placed;
};

TEST(Pick, TakesTheCellAsTheCurrentItem) {
  const std::vector<std::string> p5{"p", "p", "p", "p", "p"};
  auto with = [&p5](std::vector<std::string> keys) {
    keys.insert(keys.begin(), p5.begin(), p5.end());
    return keys;
  };
  const PickCase cases[] = {
      {"plain", {'A', 4, 2, 0}, with({"c", "c", "c", "c", "c", "v"}), {'A', 4, 2, 0}},
      {"blinking",
       {'b', 20, 0, 0},
       with({"f", "c", "c", "c", "c", "c", "v", "v", "v", "v", "v",
             "v", "v", "v", "v", "v", "v", "v", "v", "v", "v"}),
       {'b', 20, 0, 0}},
      {"another kind", {3, 15, 1, 7}, with({}), {3, 15, 1, 0}},
      {"code 0",
       {0, 0, 0, 0},
       with({"c", "v", "v", "v", "v", "v", "v", "v", "v", "v", "v", "v", "v", "v", "v", "v"}),
       {0, 0, 0, 0}},
      {"code 13", {13, 15, 1, 0}, with({}), {13, 15, 1, 0}},
  };
  for (const PickCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string world = EditingWorld({{CellIndex(1, kMarkRow, kMarkColumn), c.cell}});
    ExtendedSession picked(world);
    picked.Keys({"i", kRight, " "});
    picked.Run();
    ExtendedSession stepped(world);
    stepped.Keys(c.same_as);
    stepped.Run();
    EXPECT_EQ(MarkerRows(picked.Screen(), 62, 78), MarkerRows(stepped.Screen(), 62, 78));
    EXPECT_EQ(picked.editor.CurrentPattern, 6);
    EXPECT_EQ(picked.HeldCell(kMarkRow, kMarkColumn + 1), Describe(c.placed));
    EXPECT_EQ(picked.ScreenCell(6, 68), Looks(c.placed.code, 15, 0));
  }
}

TEST(Pick, ThePlayersCell) {
  ExtendedSession session;
  session.Keys({"c", "z", kRight, "c", "c", kLeft, "i", kRight, " "});
  session.Run();
  EXPECT_EQ(session.HeldCell(kMarkRow, kMarkColumn + 1), "2/0/1/0");
}

TEST(KeyHelp, ShowsEveryKeyAndAnyKeyGoesBack) {
  for (const std::string& key : {std::string("h"), std::string("?"), kF1}) {
    ExtendedSession before;
    before.Keys({" ", kRight});
    before.Run();
    ExtendedSession help;
    help.Keys({" ", kRight, key});
    help.Run();
    EXPECT_EQ(RowText(help.Screen(), 1, 1, 59).rfind(" Keys, page 1 of ", 0), 0u);
    EXPECT_EQ(RowText(help.Screen(), 2, 60, 80), RowText(before.Screen(), 2, 60, 80));
    EXPECT_NE(PageText(help.Screen()).find("undo the last change"), std::string::npos);
    // The key that ends the help is not acted on: X would ask for a code; Space turns the
    // page and places nothing.
    ExtendedSession back;
    back.Keys({" ", kRight, key, "x"});
    back.Run();
    EXPECT_TRUE(back.Screen() == before.Screen()) << PageText(back.Screen());
    ExtendedSession space;
    space.Keys({" ", kRight, key, " "});
    space.Run();
    EXPECT_EQ(space.HeldCell(kMarkRow, kMarkColumn + 1), "32/15/0/0");
  }
}

struct InfoCase {
  std::vector<std::string> keys;
  std::string line;
};

TEST(InfoLine, ShowsBoardCursorCellModeStepsAndChanges) {
  const InfoCase cases[] = {
      {{}, " Board 1  12,30  Cell  65  4/2   Item \xB2 15/1  Draw off Undo 0             H help"},
      {{" "},
       " Board 1  12,30  Cell 178 15/1   Item \xB2 15/1  Draw off Undo 1    modified H help"},
      {{" ", "s"},
       " Board 1  12,30  Cell 178 15/1   Item \xB2 15/1  Draw off Undo 1    saved    H help"},
      {{" ", "u"},
       " Board 1  12,30  Cell  65  4/2   Item \xB2 15/1  Draw off Undo 0             H help"},
      {{" ", "s", "u"},
       " Board 1  12,30  Cell  65  4/2   Item \xB2 15/1  Draw off Undo 0    modified H help"},
      {{"\t", kRight},
       " Board 1  12,31  Cell 178 15/1   Item \xB2 15/1  Draw on  Undo 0    modified H help"},
      {{"b"},
       " Board 2  12,30  Cell  32 15/0   Item \xB2 15/1  Draw off Undo 0             H help"},
      {{kEnd},
       " Board 1  12,59  Cell  32 15/0   Item \xB2 15/1  Draw off Undo 0             H help"},
      // The current item and colours beside the cell's: P, C and V step only the item's.
      {{"p", "c", "v"},
       " Board 1  12,30  Cell  65  4/2   Item \xB1  0/2  Draw off Undo 0             H help"},
      {{"f"},
       " Board 1  12,30  Cell  65  4/2   Item \xB2 31/1  Draw off Undo 0             H help"},
  };
  for (const InfoCase& c : cases) {
    ExtendedSession session;
    session.Keys(c.keys);
    session.Run();
    EXPECT_EQ(session.InfoLine(), c.line);
  }
}

// The item's glyph stands in the current colours, blinking while F is on; the rest of the line
// keeps its own.
TEST(InfoLine, ShowsTheItemInTheCurrentColours) {
  ExtendedSession steady;
  steady.Keys({"c", "v"}).Run();
  const int item = static_cast<int>(steady.InfoLine().find("Item ")) + 6;
  EXPECT_EQ(Describe(steady.Screen().At(24, item)), Describe(MakeCell(178, 0, 2)));
  EXPECT_EQ(Describe(steady.Screen().At(24, item + 2)), Describe(MakeCell(' ', 0, 7)));

  ExtendedSession flashing;
  flashing.Keys({"f"}).Run();
  EXPECT_EQ(Describe(flashing.Screen().At(24, item)), Describe(MakeCell(178, 15, 1, true)));
}

// A clipboard named by a long file name is shortened with an ellipsis in its field: every other
// field keeps its place, and "H help" its space before it.
TEST(InfoLine, ShortensALongClipName) {
  const Clipboard clip{2, 40, std::vector<Clipboard::Cell>(80, {'x', 4, 0}), true};
  struct NameCase {
    std::string name;
    const char* field;
    int approximated = 0;
  };
  // The count of cells an import approximated stays whole: the name gives way, then the word.
  const NameCase names[] = {
      {"art.ans", "Clip 40x2 art.ans  "},
      {"a-very-long-title-of-my-art.ans", "Clip 40x2 a-ver... "},
      {"", "Clip 40x2          "},
      {"art.ans", "Clip 40x2 5 approx ", 5},
      {"art.ans", "Clip 40x2 a... ~12 ", 12},
      {"art.ans", "Clip 40x2 ~1234    ", 1234},
  };
  for (const NameCase& c : names) {
    ExtendedSession session;
    session.extended.GiveClipboard(clip, c.name, c.approximated);
    session.Run();
    const std::string line = RowText(session.Screen(), 24, 1, 80);
    EXPECT_EQ(line.substr(0, 55), " Board 1  12,30  Cell  65  4/2   Item \xB2 15/1  Draw off ")
        << line;
    EXPECT_EQ(line.substr(55), std::string(c.field) + "H help") << line;
  }
  EXPECT_EQ(ClipField(clip, "a-very-long-name.ans", "3 approx", 18), "Clip 40x2 3 approx");
  EXPECT_EQ(ClipField(clip, "a-very-long-name.ans", "3 approx", 24), "Clip 40x2 a-... 3 approx");
}

struct MoveCase {
  std::string key;
  int row, column;
};

TEST(FasterMoves, GoToTheEdgesAndPlaceInDrawMode) {
  const MoveCase cases[] = {{kHome, 12, 1}, {kEnd, 12, 59}, {kPageUp, 1, 30}, {kPageDown, 23, 30}};
  for (const MoveCase& c : cases) {
    ExtendedSession session;
    session.Keys({"\t", c.key});
    session.Run();
    EXPECT_EQ(session.editor.CursorRow, c.row);
    EXPECT_EQ(session.editor.CursorColumn, c.column);
    EXPECT_EQ(session.HeldCell(c.row, c.column), "178/15/1/0");
  }
}

}  // namespace
}  // namespace kvl::test
