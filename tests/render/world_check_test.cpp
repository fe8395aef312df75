// The verdict, players and limited colours over crafted world files, and the --info table.
#include "render/world_check.hpp"

#include <gtest/gtest.h>

#include "render/info_table.hpp"
#include "support/world_image.hpp"

namespace kvlrender {
namespace {

using kvl::test::WorldImage;

// The world as kvlrender reads a file holding it.
WorldBytes Read(const WorldImage& image) {
  const std::string bytes = image;
  // The size is carried beside the bytes, so a test can report a file longer than what it holds.
  return {bytes, bytes.size()};
}

struct VerdictCase {
  const char* name;
  // A std::string, because worlds hold zero bytes that would end a C string early.
  std::string bytes;
  Verdict verdict;
};

TEST(WorldCheck, Verdicts) {
  const std::string with_player = WorldImage().Player(1, 12, 30).Bytes();
  // The player stays on board 1, so the flag alone separates these worlds from the one that opens.
  const auto locked_with = [](char flag) {
    return WorldImage().Player(1, 12, 30).Lock(flag).Bytes();
  };
  // Some rows fix which check wins. A first byte of 0 is a new world even with the flag at 'L',
  // and an empty file has its own verdict although a short one counts as altered: the flag past
  // its end reads as 0.
  const VerdictCase cases[] = {
      {"player on board 1", with_player, Verdict::kOpens},
      {"locked", locked_with('L'), Verdict::kLocked},
      {"lower-case l", locked_with('l'), Verdict::kAltered},
      {"lower-case u", locked_with('u'), Verdict::kAltered},
      {"space flag", locked_with(' '), Verdict::kAltered},
      {"zero flag", locked_with('\0'), Verdict::kAltered},
      {"ends inside the header", "TEST", Verdict::kAltered},
      {"empty file", "", Verdict::kEmpty},
      {"first byte 0, even if locked", std::string(1, '\0') + locked_with('L').substr(1),
       Verdict::kNewWorld},
      {"no player", WorldImage().Bytes(), Verdict::kNoPlayer},
      {"player on board 2 only", WorldImage().Player(2, 1, 1).Bytes(), Verdict::kNoPlayer},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckWorld({c.bytes, c.bytes.size()}).verdict, c.verdict) << c.name;
}

TEST(WorldCheck, PlayersOfBothBoardsInFileOrder) {
  // Board 1's players are placed in the opposite order to the one expected, so the report must
  // follow the cells row by row and not the order of these calls.
  const WorldReport r =
      CheckWorld(Read(WorldImage().Player(1, 20, 5).Player(1, 3, 10).Player(2, 23, 59)));
  EXPECT_EQ(r.players[0], (std::vector<Position>{{3, 10}, {20, 5}}));
  EXPECT_EQ(r.players[1], (std::vector<Position>{{23, 59}}));
}

TEST(WorldCheck, ListsExactlyTheColoursTheLoaderLimits) {
  const WorldReport r =
      CheckWorld(Read(WorldImage()
                          .Cell(1, 1, 1, {65, 200, 16})
                          .Cell(1, 1, 2, {65, 31, 15})  // the largest kept as they are
                          .Cell(2, 23, 59, {65, 32, 255})));
  // Each entry is board, position, whether it is the foreground, the stored value and the loaded
  // one. A foreground above 31 loads as 31, a background above 15 as 0. One cell can give two
  // entries, foreground first, and {65, 31, 15} gives none.
  const std::vector<LimitedColour> expected = {
      {1, {1, 1}, true, 200, 31},
      {1, {1, 1}, false, 16, 0},
      {2, {23, 59}, true, 32, 31},
      {2, {23, 59}, false, 255, 0},
  };
  EXPECT_EQ(r.limited, expected);
}

TEST(WorldCheck, ShortFileReadsZerosPastItsEnd) {
  // 100 bytes: cell 22 has its character, foreground and background, but its kind is past the end.
  std::string bytes = WorldImage().Cell(1, 1, 22, {65, 40, 20, 1}).Bytes().substr(0, 100);
  const WorldReport r = CheckWorld({bytes, bytes.size()});
  EXPECT_EQ(r.size, 100u);
  // The 13 bytes before the boards and 21 cells of 4 bytes put cell 22 at offset 97, so its
  // colours are bytes 98 and 99 and its kind, 1 for a player, is byte 100, just cut off.
  EXPECT_TRUE(r.players[0].empty());
  EXPECT_EQ(r.limited,
            (std::vector<LimitedColour>{{1, {1, 22}, true, 40, 31}, {1, {1, 22}, false, 20, 0}}));
}

TEST(InfoTable, ShowsEveryFact) {
  WorldImage world;
  // Exactly eight characters, with a quote and a control byte among them to show how the table
  // escapes both.
  world.Header("MY\"W\x01   ")
      .Values({1, 2, 254, 255})
      .Player(1, 3, 10)
      .Player(1, 20, 5)
      .Cell(1, 1, 1, {65, 200, 0});
  WorldBytes bytes = Read(world);
  // The bytes themselves stay at 10869; the remark about ignored bytes comes from this number
  // alone.
  bytes.size = 12000;
  EXPECT_EQ(InfoTable("my.kvl", CheckWorld(bytes)),
            "File             my.kvl\n"
            "Size             12000 bytes (bytes past 10869 are ignored)\n"
            "Header           \"MY\\\"W\\x01   \"\n"
            "Lock flag        \"U\" (unlocked)\n"
            "Header values    1 2 254 255\n"
            "Board 1 player   2 cells: row 3 column 10, row 20 column 5; the editor takes row 20 "
            "column 5\n"
            "Board 2 player   none\n"
            "Limited colours  1 cell\n"
            "                 board 1 row 1 column 1: foreground 200 loads as 31\n"
            "Verdict          the editor opens this world\n");
}

TEST(InfoTable, ShortAndAlteredFile) {
  const std::string bytes = "AB";
  const std::string table = InfoTable("x", CheckWorld({bytes, bytes.size()}));
  // Bytes that the file lacks appear as \x00, in the header and in the lock flag alike.
  EXPECT_NE(table.find("Size             2 bytes (short of 10869: the rest reads as 0)\n"),
            std::string::npos);
  EXPECT_NE(table.find("Header           \"AB\\x00\\x00\\x00\\x00\\x00\\x00\"\n"),
            std::string::npos);
  EXPECT_NE(table.find("Lock flag        \"\\x00\" (altered)\n"), std::string::npos);
  EXPECT_NE(table.find("Verdict          the lock flag is neither"), std::string::npos);
}

}  // namespace
}  // namespace kvlrender
