// Blocks and fills over the cell arrays alone: which cells each operation writes, what it
// writes there, the block it reports, and that it never writes past the board or the player.
#include "extended/blocks.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvl {
namespace {

// Only kind has a default, so a look written with three values, such as {'.', 7, 0}, has kind 0.
// The defaulted comparison takes in kind as well, which is how a stray player kind shows up as a
// mismatch.
struct Look {
  float code, foreground, background, kind = 0;
  bool operator==(const Look&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so testing::PrintToString in Check gives
// readable looks instead of raw bytes.
void PrintTo(const Look& look, std::ostream* out) {
  *out << look.code << " in " << look.foreground << " on " << look.background << " kind "
       << look.kind;
}

const Look kGround{'.', 7, 0};  // every cell of both boards to begin with
const Look kOther{',', 7, 0};   // differs from it in the character only
const Look kItem{178, 14, 1};   // what the fills write
const Look kPlayer{2, 15, 1, kPlayerStartKind};
const Look kBlank{32, 15, 0};
constexpr int kPlayerRow = 5, kPlayerColumn = 5;
// Built from kItem so that the value handed to a fill and the look expected from it cannot drift
// apart.
const CellValue kItemValue{kItem.code, kItem.foreground, kItem.background};

Look At(const EditorState& state, int i) {
  return {state.CellChar[i], state.CellForeground[i], state.CellBackground[i], state.CellKind[i]};
}

// Writes the arrays directly, kind included and with no regard for the player, so boards and
// expectations are set up without the operations under test.
void Set(EditorState& state, int board, int row, int column, const Look& look) {
  const int i = CellIndex(board, row, column);
  state.CellChar[i] = look.code;
  state.CellForeground[i] = look.foreground;
  state.CellBackground[i] = look.background;
  state.CellKind[i] = look.kind;
}

// Both corners are inclusive. The player's cell is overwritten like any other, so a caller that
// wants it kept has to set it again afterwards.
void SetBlock(EditorState& state, int board, const Block& block, const Look& look) {
  for (int row = block.top; row <= block.bottom; ++row) {
    for (int column = block.left; column <= block.right; ++column)
      Set(state, board, row, column, look);
  }
}

constexpr Block kWholeBoard{1, 1, kBoardRows, kBoardColumns};

// Cells that end with a look: board, block, look; later ones over earlier ones.
struct Region {
  int board;
  Block block;
  Look look;
};

struct Case {
  const char* name;
  // May be empty, and Check then skips it. It runs once the player stands on board 1, so an
  // arrangement covering that cell replaces the player.
  std::function<void(EditorState&)> arrange;  // after both boards are ground
  // The operation, given the player's cell index to keep.
  std::function<std::optional<Block>(EditorState&, int keep)> act;
  // The block the operation should report; nullopt when it should write nothing.
  std::optional<Block> written;
  std::vector<Region> changed;  // every cell outside these keeps what it held
};

// Cells with an odd row plus column take the other look: (9, 10) changes, (9, 9) and (1, 1) stay
// as they were.
void Checkerboard(EditorState& state, const Look& other) {
  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column)
      if ((row + column) % 2 == 1) Set(state, 1, row, column, other);
  }
}

// A small clipboard by hand: rows of cells.
Clipboard Clip(int rows, int columns) {
  Clipboard clip;
  clip.rows = rows;
  clip.columns = columns;
  // Each cell can be told from the others: cell i has code 'a' + i and foreground i, row by row.
  // In Clip(2, 3) the second row starts at i = 3 with 'd'.
  for (int i = 0; i < rows * columns; ++i)
    clip.cells.push_back({static_cast<std::uint8_t>('a' + i), static_cast<std::uint8_t>(i), 3});
  return clip;
}

// The look cell i of a Clip should have once pasted; kind is left at 0.
Look ClipLook(int i) {
  return {static_cast<float>('a' + i), static_cast<float>(i), 3};
}

Region One(int row, int column, const Look& look) {
  return {1, {row, column, row, column}, look};
}

// Runs one case on a fresh state, then builds the expected state from the snapshot plus the listed
// regions and compares the arrays cell by cell. A write outside the regions, even on the other
// board, therefore fails too.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  EditorState state;
  for (int board = 1; board <= kWorldBoards; ++board) SetBlock(state, board, kWholeBoard, kGround);
  const int keep = CellIndex(1, kPlayerRow, kPlayerColumn);
  Set(state, 1, kPlayerRow, kPlayerColumn, kPlayer);
  if (c.arrange) c.arrange(state);
  // Taken after arranging and before acting, so a case lists only what the operation itself
  // changes.
  const EditorState before = state;

  // The call inside this check is what changes state, so it has to come before the comparison
  // below.
  EXPECT_EQ(c.act(state, keep), c.written);

  EditorState expected = before;
  for (const Region& region : c.changed)
    SetBlock(expected, region.board, region.block, region.look);
  int wrong = 0;
  // Stops after five wrong cells, so a badly wrong fill does not flood the output with a whole
  // board of failures.
  for (int i = 1; i < kCellArraySize && wrong < 5; ++i) {
    if (At(state, i) == At(expected, i)) continue;
    ++wrong;
    ADD_FAILURE() << "cell " << i << " is " << testing::PrintToString(At(state, i)) << ", expected "
                  << testing::PrintToString(At(expected, i));
  }
}

TEST(Blocks, FillAndEraseWriteTheBlockButNeverThePlayer) {
  // The returned function holds copies of the block and value, as it is called only later, from
  // Check, when the arguments are gone.
  auto fill = [](const Block& block, const CellValue& value, int board = 1) {
    return [=](EditorState& s, int keep) { return FillBlock(s, board, block, value, keep); };
  };
  const Block around_player{4, 4, 6, 6};
  const Case cases[] = {
      {"one cell", {}, fill({1, 1, 1, 1}, kItemValue), Block{1, 1, 1, 1}, {One(1, 1, kItem)}},
      {"the bottom-right corner",
       {},
       fill({23, 59, 23, 59}, kItemValue),
       Block{23, 59, 23, 59},
       {One(23, 59, kItem)}},
      {"a row across the board",
       {},
       fill({9, 1, 9, 59}, kItemValue),
       Block{9, 1, 9, 59},
       {{1, {9, 1, 9, 59}, kItem}}},
      {"around the player",
       {},
       fill(around_player, kItemValue),
       around_player,
       {{1, around_player, kItem}, One(kPlayerRow, kPlayerColumn, kPlayer)}},
      {"the player alone", {}, fill({5, 5, 5, 5}, kItemValue), std::nullopt, {}},
      {"the whole of board 2, where the player's cell is not",
       {},
       fill(kWholeBoard, kItemValue, 2),
       kWholeBoard,
       {{2, kWholeBoard, kItem}}},
      {"erase: blank cells of kind 0",
       [](EditorState& s) {
         // This cell has the player's kind but is not the one at keep, so it is erased like its
         // neighbours: the protection goes by index, not by kind.
         Set(s, 1, 2, 3, {'W', 31, 15, kPlayerStartKind});
       },
       fill({2, 2, 3, 4}, kBlankCell),
       Block{2, 2, 3, 4},
       {{1, {2, 2, 3, 4}, kBlank}}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Blocks, PasteIsCutAtTheBoardsEdgesAndKeepsThePlayer) {
  auto paste = [](int row, int column, const Clipboard& clip) {
    return [=](EditorState& s, int keep) { return PasteBlock(s, 1, row, column, clip, keep); };
  };
  // Expected blocks are those left after cutting. Two by three at (23, 58) would reach row 24 and
  // column 60, so only clip cells 0 and 1 land. Over the player, the block still reports (5, 5)
  // although clip cell 3 is not written there.
  const Case cases[] = {
      {"two by three, whole",
       {},
       paste(10, 20, Clip(2, 3)),
       Block{10, 20, 11, 22},
       {One(10, 20, ClipLook(0)), One(10, 21, ClipLook(1)), One(10, 22, ClipLook(2)),
        One(11, 20, ClipLook(3)), One(11, 21, ClipLook(4)), One(11, 22, ClipLook(5))}},
      {"cut at the right and bottom edges",
       {},
       paste(23, 58, Clip(2, 3)),
       Block{23, 58, 23, 59},
       {One(23, 58, ClipLook(0)), One(23, 59, ClipLook(1))}},
      {"one cell in the corner",
       {},
       paste(23, 59, Clip(1, 1)),
       Block{23, 59, 23, 59},
       {One(23, 59, ClipLook(0))}},
      {"over the player",
       {},
       paste(4, 4, Clip(2, 2)),
       Block{4, 4, 5, 5},
       {One(4, 4, ClipLook(0)), One(4, 5, ClipLook(1)), One(5, 4, ClipLook(2))}},
      {"a copy holding the player pastes its look, never a second player",
       [](EditorState& s) { Set(s, 1, 4, 5, kOther); },
       [](EditorState& s, int keep) {
         return PasteBlock(s, 1, 10, 10, CopyBlock(s, 1, {4, 4, 5, 5}), keep);
       },
       Block{10, 10, 11, 11},
       {One(10, 10, kGround), One(10, 11, kOther), One(11, 10, kGround),
        One(11, 11, {kPlayer.code, kPlayer.foreground, kPlayer.background, 0})}},
  };
  for (const Case& c : cases) Check(c);

  // A full-board copy of board 1 pasted on board 2 from row 2: board 2's row r is board 1's
  // row r - 1, the player's cell as kind 0; board 1 and board 2's first row stay.
  EditorState state;
  for (int board = 1; board <= kWorldBoards; ++board) SetBlock(state, board, kWholeBoard, kGround);
  Checkerboard(state, kOther);
  Set(state, 1, kPlayerRow, kPlayerColumn, kPlayer);
  const EditorState before = state;
  const int keep = CellIndex(1, kPlayerRow, kPlayerColumn);
  // The copy has as many rows as the board, so starting at row 2 its last row falls off. keep is
  // an index on board 1 and protects nothing on board 2.
  EXPECT_EQ(PasteBlock(state, 2, 2, 1, CopyBlock(state, 1, kWholeBoard), keep),
            (Block{2, 1, 23, 59}));
  for (int row = 1; row <= kBoardRows; ++row) {
    for (int column = 1; column <= kBoardColumns; ++column) {
      ASSERT_EQ(At(state, CellIndex(1, row, column)), At(before, CellIndex(1, row, column)));
      // The player's look from (5, 5) on board 1 is thus expected at (6, 5) on board 2, with its
      // kind cleared below.
      Look want = row == 1 ? At(before, CellIndex(2, 1, column))
                           : At(before, CellIndex(1, row - 1, column));
      want.kind = 0;
      ASSERT_EQ(At(state, CellIndex(2, row, column)), want) << row << ", " << column;
    }
  }
}

TEST(Blocks, CopyTakesCharacterAndColoursRowByRow) {
  EditorState state;
  SetBlock(state, 1, kWholeBoard, kGround);
  // The two marked cells lie on a diagonal, so a copy taken column by column would swap 'x' and
  // 'y' and fail.
  Set(state, 1, 1, 59, {'x', 20, 6, 0});
  Set(state, 1, 2, 58, {'y', 1, 2, kPlayerStartKind});
  const Clipboard clip = CopyBlock(state, 1, {1, 58, 2, 59});
  ASSERT_EQ(clip.rows, 2);
  ASSERT_EQ(clip.columns, 2);
  const std::vector<std::vector<int>> want = {{'.', 7, 0}, {'x', 20, 6}, {'y', 1, 2}, {'.', 7, 0}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(
        (std::vector<int>{clip.cells[i].code, clip.cells[i].foreground, clip.cells[i].background}),
        want[i])
        << i;
  }
}

TEST(Blocks, FloodFillTakesTheJoinedCellsOfTheSameLook) {
  auto flood = [](int row, int column, const CellValue& value = kItemValue) {
    return [=](EditorState& s, int keep) { return FloodFill(s, 1, row, column, value, keep); };
  };
  // Two looks alternate; each cell's four neighbours differ from it in one part of the look.
  auto checkerboard = [](const Look& other) {
    // The look is captured by value, so the temporaries passed in the cases below may die before
    // Check calls this.
    return [=](EditorState& s) {
      Checkerboard(s, other);
      Set(s, 1, kPlayerRow, kPlayerColumn, kPlayer);
    };
  };
  // A ring of other cells around rows 8-10, columns 20-24.
  auto ring = [](EditorState& s) {
    // The order matters: filling the inner block last leaves a ring one cell wide, on rows 7 and
    // 11 and columns 19 and 25.
    SetBlock(s, 1, {7, 19, 11, 25}, kOther);
    SetBlock(s, 1, {8, 20, 10, 24}, kGround);
  };
  // On the checkerboards the diagonal neighbours share the start cell's look, so a one-cell result
  // shows that only the four direct neighbours join. For the ring, the reported block is its
  // bounding box, though the ground inside keeps its look.
  const Case cases[] = {
      {"checkerboard differing in the character",
       checkerboard(kOther),
       flood(9, 9),
       Block{9, 9, 9, 9},
       {One(9, 9, kItem)}},
      {"checkerboard differing in the foreground",
       checkerboard({'.', 8, 0}),
       flood(9, 10),
       Block{9, 10, 9, 10},
       {One(9, 10, kItem)}},
      {"checkerboard differing in the background",
       checkerboard({'.', 7, 1}),
       flood(1, 1),
       Block{1, 1, 1, 1},
       {One(1, 1, kItem)}},
      {"the full board, around the player but not onto board 2",
       {},
       flood(23, 59),
       kWholeBoard,
       {{1, kWholeBoard, kItem}, One(kPlayerRow, kPlayerColumn, kPlayer)}},
      {"inside a ring", ring, flood(9, 22), Block{8, 20, 10, 24}, {{1, {8, 20, 10, 24}, kItem}}},
      {"the ring itself",
       ring,
       flood(7, 19),
       Block{7, 19, 11, 25},
       {{1, {7, 19, 11, 25}, kItem}, {1, {8, 20, 10, 24}, kGround}}},
      {"the last column does not run on into the next row's first",
       [](EditorState& s) {
         // Columns 1 and 59 end up as ground with other cells between them, so the fill from (3,
         // 59) has no joined path to column 1.
         SetBlock(s, 1, kWholeBoard, kOther);
         SetBlock(s, 1, {1, 59, 23, 59}, kGround);
         SetBlock(s, 1, {1, 1, 23, 1}, kGround);
       },
       flood(3, 59),
       Block{1, 59, 23, 59},
       {{1, {1, 59, 23, 59}, kItem}}},
      {"the player's cell", {}, flood(kPlayerRow, kPlayerColumn), std::nullopt, {}},
      {"a region already of the fill's look",
       {},
       flood(1, 1, {kGround.code, kGround.foreground, kGround.background}),
       std::nullopt,
       {}},
  };
  for (const Case& c : cases) Check(c);
}

TEST(Blocks, BlockBetweenTakesCornersInAnyOrderOnTheBoard) {
  EXPECT_EQ(BlockBetween(5, 9, 2, 3), (Block{2, 3, 5, 9}));
  // The corners are sorted by row and by column separately, as neither given corner is the top
  // left here.
  EXPECT_EQ(BlockBetween(2, 9, 5, 3), (Block{2, 3, 5, 9}));
  EXPECT_EQ(BlockBetween(7, 7, 7, 7), (Block{7, 7, 7, 7}));
  // Coordinates off the board are pulled to its edges: 0 and -4 become 1, 30 becomes 23 and 80
  // becomes 59.
  EXPECT_EQ(BlockBetween(0, -4, 30, 80), kWholeBoard);
}

}  // namespace
}  // namespace kvl
