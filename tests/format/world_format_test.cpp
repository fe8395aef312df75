// The world file layout and its pure decoding and encoding.
#include "format/world_format.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <string>

#include "support/crafted_world.hpp"

namespace kvl {
namespace {

// All numbers count from 1, and a board has 23 rows of 59 cells, 1357 in all. Row 12, column 30 of
// board 1 is 11 * 59 + 30 = 679; board 2 adds 1357 to the same sum.
TEST(CellIndexTest, BoardsRunRowByRowAfterEachOther) {
  struct Case {
    int board, row, column, index;
  };
  for (const Case& c :
       {Case{1, 1, 1, 1}, Case{1, 1, 59, 59}, Case{1, 2, 1, 60}, Case{1, 12, 30, 679},
        Case{1, 23, 59, 1357}, Case{2, 1, 1, 1358}, Case{2, 23, 59, 2714}}) {
    EXPECT_EQ(CellIndex(c.board, c.row, c.column), c.index)
        << c.board << "," << c.row << "," << c.column;
  }
}

// Cell indexes count from 1 but offsets from 0, so a record starts at 13 + 4 * (index - 1). The
// last cell, 2714, starts at 10865 and its 4 bytes end the file at 10869.
TEST(WorldLayoutTest, RecordsFillTheFileToItsEnd) {
  EXPECT_EQ(RecordOffset(1), 13u);
  EXPECT_EQ(RecordOffset(679), 13u + 4 * 678);
  EXPECT_EQ(RecordOffset(kWorldCells) + kCellRecordSize, kWorldFileLength);
}

// The two colours are limited differently: a foreground above 31 becomes 31, while a background
// above 15 becomes 0, not 15.
TEST(WorldLayoutTest, ColourLimitsOfLoading) {
  struct Case {
    int byte, foreground, background;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{15, 15, 15}, Case{16, 16, 0}, Case{31, 31, 0},
                        Case{32, 31, 0}, Case{200, 31, 0}, Case{255, 31, 0}}) {
    EXPECT_EQ(LimitForeground(static_cast<std::uint8_t>(c.byte)), c.foreground) << c.byte;
    EXPECT_EQ(LimitBackground(static_cast<std::uint8_t>(c.byte)), c.background) << c.byte;
  }
}

// Neither letter case nor the high bit is folded away: any byte other than the exact 'L' or 'U'
// counts as altered, 0 included.
TEST(WorldLayoutTest, LockFlagIsComparedExactly) {
  struct Case {
    unsigned char flag;
    LockState state;
  };
  for (const Case& c : {Case{'L', LockState::kLocked}, Case{'U', LockState::kUnlocked},
                        Case{'l', LockState::kAltered}, Case{'u', LockState::kAltered},
                        Case{' ', LockState::kAltered}, Case{0, LockState::kAltered},
                        Case{'L' + 128, LockState::kAltered}}) {
    EXPECT_EQ(LockStateOf(c.flag), c.state) << int{c.flag};
  }
}

TEST(WorldDecodeTest, ShortFileReadsZerosPastItsEnd) {
  // 100 bytes: cells 1-21 whole, cell 22 without its kind, nothing after it.
  std::string file = test::CraftedWorld(kUnlockedFlag, 100);
  // Cell 22 starts at 13 + 4 * 21 = 97, so the three bytes set here are its character, foreground
  // and background, the last ones in the file.
  file[97] = 'A';
  file[98] = 40;  // limited to 31
  file[99] = 3;
  const WorldContent world = DecodeWorld(file);
  EXPECT_EQ(world.header, "TESTWRLD");
  EXPECT_EQ(world.header_values, (std::array<std::uint8_t, 4>{0, 255, 7, 128}));
  EXPECT_EQ(world.At(21), (WorldCell{21 * 7, 21, 1, 0}));
  EXPECT_EQ(world.At(22), (WorldCell{'A', 31, 3, 0}));
  // ASSERT stops at the first wrong cell instead of reporting thousands of them.
  for (int i = 23; i <= kWorldCells; ++i) ASSERT_EQ(world.At(i), WorldCell{}) << i;
}

// Decoding already limits the colours, so the round trip gives the limited file, not the original
// bytes. Bytes after the last record are dropped.
TEST(WorldDecodeTest, EncodingADecodedFileGivesItBackLimited) {
  const std::string file = test::CraftedWorld();
  EXPECT_EQ(EncodeWorld(DecodeWorld(file)), test::Limited(file));
  EXPECT_EQ(EncodeWorld(DecodeWorld(file + "tail")), test::Limited(file));
}

// Short headers are padded with spaces and long ones cut to 8 characters. Eight zero bytes are a
// full header and stay zeros, which matters because a first byte of 0 marks a new world.
TEST(WorldEncodeTest, HeaderIsAlwaysEightBytes) {
  struct Case {
    std::string header, written;
  };
  for (const Case& c :
       {Case{"", "        "}, Case{"ABCD", "ABCD    "}, Case{"ABCDEFGH", "ABCDEFGH"},
        Case{"ABCDEFGHIJ", "ABCDEFGH"}, Case{std::string(8, '\0'), std::string(8, '\0')}}) {
    WorldContent world;
    world.header = c.header;
    const std::string file = EncodeWorld(world);
    EXPECT_EQ(file.size(), kWorldFileLength);
    // The ninth byte is the lock flag, which a default WorldContent leaves unlocked.
    EXPECT_EQ(file.substr(0, 9), c.written + "U") << c.header;
  }
}

// The range is checked after rounding, with halves going to the even neighbour: -0.5 becomes 0 and
// 254.5 becomes 254, but 255.5 becomes 256 and is refused.
TEST(FileByteTest, RoundsToNearestEvenAndRefusesWhatIsNoByte) {
  struct Case {
    double value;
    int byte;  // -1: refused
  };
  for (const Case& c : {Case{0, 0}, Case{-0.5, 0}, Case{-0.6, -1}, Case{2.5, 2}, Case{3.5, 4},
                        Case{254.5, 254}, Case{255.4, 255}, Case{255.5, -1}, Case{-1, -1},
                        Case{1e20, -1}, Case{std::nan(""), -1}, Case{INFINITY, -1}}) {
    const auto byte = FileByte(c.value);
    EXPECT_EQ(byte ? int{*byte} : -1, c.byte) << c.value;
  }
}

}  // namespace
}  // namespace kvl

namespace kvl {
namespace {

// The checks have an order: a first byte of 0, then the lock flag, then the search for a start
// cell on board 1. Any result but kOpens gives the default start, even where the file holds a
// start cell.
TEST(ClassifyWorldTest, NewLockedAlteredAndWhereThePlayerStarts) {
  // Builds a whole encoded world with the given flag and a start cell at each board, row and
  // column listed.
  const auto with = [](unsigned char lock, std::initializer_list<std::array<int, 3>> players) {
    WorldContent world;
    world.header = "GARDEN  ";
    world.lock_flag = lock;
    for (const auto& [board, row, column] : players)
      world.At(CellIndex(board, row, column)).kind = kPlayerStartKind;
    return EncodeWorld(world);
  };
  std::string new_over_lock = with(kLockedFlag, {{1, 3, 4}});
  new_over_lock[0] = '\0';
  struct Case {
    const char* name;
    std::string file;
    WorldKind kind;
    int row, column;
  };
  // Missing bytes count as zeros: the empty file has a first byte of 0 and is new, while 8 bytes
  // of header leave a flag of 0, which is altered. Of several start cells on board 1 the last in
  // cell order wins, so 20, 59 beats 3, 4, and the one on board 2 is ignored.
  const Case cases[] = {
      {"empty file", "", WorldKind::kNew, kStartRow, kStartColumn},
      {"first byte 0 beats the lock", new_over_lock, WorldKind::kNew, kStartRow, kStartColumn},
      {"locked", with(kLockedFlag, {{1, 3, 4}}), WorldKind::kLocked, kStartRow, kStartColumn},
      {"lower-case flag", with('u', {{1, 3, 4}}), WorldKind::kAltered, kStartRow, kStartColumn},
      {"cut before the flag", "GARDEN  ", WorldKind::kAltered, kStartRow, kStartColumn},
      {"no start cell", with(kUnlockedFlag, {}), WorldKind::kNoPlayer, kStartRow, kStartColumn},
      {"start cell on board 2 only", with(kUnlockedFlag, {{2, 5, 6}}), WorldKind::kNoPlayer,
       kStartRow, kStartColumn},
      {"last start cell of board 1", with(kUnlockedFlag, {{1, 3, 4}, {1, 20, 59}, {2, 1, 1}}),
       WorldKind::kOpens, 20, 59},
  };
  for (const Case& c : cases) {
    const WorldStart start = ClassifyWorld(c.file);
    EXPECT_EQ(start.kind, c.kind) << c.name;
    EXPECT_EQ(start.row, c.row) << c.name;
    EXPECT_EQ(start.column, c.column) << c.name;
  }
}

}  // namespace
}  // namespace kvl
