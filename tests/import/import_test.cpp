// The import forms over the clipboard cells they make: text, ANSI art, binary screens, a
// world's board, and every form refused.
#include "import/import.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "art_bytes.hpp"
#include "support/case_name.hpp"
#include "support/temp_dir.hpp"
#include "support/world_image.hpp"

namespace kvl {
namespace {

using test::Sauce;
using test::Spot;
using test::WorldImage;

struct ImportCase {
  const char* name;
  std::string file_name;
  std::string bytes;
  std::optional<int> board;
  int rows = 0;
  int columns = 0;
  bool current_colours = false;
  std::vector<Spot> spots;
  std::string refusal = "";  // a part of the message, for a refused file
};

std::string TallText(int lines) {
  std::string text;
  for (int n = 1; n <= lines; ++n) text += std::to_string(n) + "\r\n";
  return text;
}

std::string Bin(const std::vector<std::pair<char, std::uint8_t>>& row_one,
                const std::vector<std::pair<char, std::uint8_t>>& row_two) {
  std::string bytes;
  for (const auto* row : {&row_one, &row_two}) {
    for (int column = 0; column < 80; ++column) {
      const bool given = column < static_cast<int>(row->size());
      bytes += given ? (*row)[static_cast<std::size_t>(column)].first : ' ';
      bytes += static_cast<char>(given ? (*row)[static_cast<std::size_t>(column)].second : 0x07);
    }
  }
  return bytes;
}

const std::string kWorld = WorldImage()
                               .Cell(1, 1, 1, {'1', 4, 0, 0})
                               .Cell(2, 1, 1, {'A', 18, 3, 0})
                               .Cell(2, 23, 59, {'Z', 14, 1, 1})  // kind 1: not kept
                               .Bytes();

class Import : public testing::TestWithParam<ImportCase> {};

TEST_P(Import, MakesTheClipboardCells) {
  const ImportCase& c = GetParam();
  if (!c.refusal.empty()) {
    try {
      ImportBytes(c.bytes, c.file_name, c.board);
      ADD_FAILURE() << "imported what should be refused";
    } catch (const ImportError& refused) {
      EXPECT_NE(std::string(refused.what()).find(c.refusal), std::string::npos) << refused.what();
    }
    return;
  }
  const Clipboard clip = ImportBytes(c.bytes, c.file_name, c.board);
  ASSERT_EQ(clip.rows, c.rows);
  ASSERT_EQ(clip.columns, c.columns);
  ASSERT_EQ(clip.cells.size(), static_cast<std::size_t>(c.rows * c.columns));
  EXPECT_EQ(clip.current_colours, c.current_colours);
  test::ExpectSpots(clip, c.spots);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Import,
    testing::Values(
        // Tabs to the next multiple of 8, a long line cut at the board's edge, blanks after
        // the last used cell left out.
        ImportCase{"TextWithTabsAndALongLine",
                   "notes.txt",
                   "a\tb\n\tc  \n" + std::string(70, 'x') + "\n\n\n",
                   {},
                   3,
                   59,
                   true,
                   {{1, 1, 'a'}, {1, 2, ' '}, {1, 9, 'b'}, {2, 9, 'c'}, {3, 59, 'x'}}},
        // A file of valid UTF-8 is read as UTF-8 throughout: a byte order mark left out, a
        // character without a code page 437 form as its look-alike (the euro sign as E), an
        // accent joined to its letter, CR LF line ends, a control byte as its own code.
        ImportCase{"Utf8Text",
                   "notes.txt",
                   "\xEF\xBB\xBF"
                   "caf\xC3\xA9 e\xCC\x81 \xE2\x82\xAC\r\n\xE2\x96\x91\x01",
                   {},
                   2,
                   8,
                   true,
                   {{1, 4, 130}, {1, 6, 130}, {1, 8, 'E'}, {2, 1, 176}, {2, 2, 1}, {2, 3, ' '}}},
        // One byte that is no UTF-8 makes the whole file code page 437, so byte pairs that
        // happen to be valid UTF-8 (CD BB, DB B0) stay two glyphs each.
        ImportCase{"Cp437TextThatLooksLikeUtf8InPlaces",
                   "box.txt",
                   "\xC9\xCD\xBB \xDB\xB0\r\n\xCD\xBB",
                   {},
                   2,
                   6,
                   true,
                   {{1, 1, 0xC9},
                    {1, 2, 0xCD},
                    {1, 3, 0xBB},
                    {1, 5, 0xDB},
                    {1, 6, 0xB0},
                    {2, 1, 0xCD},
                    {2, 2, 0xBB}}},
        ImportCase{"TextTallerThanABoard",
                   "tall.txt",
                   TallText(30),
                   {},
                   23,
                   2,
                   true,
                   {{1, 1, '1'}, {23, 1, '2'}, {23, 2, '3'}}},
        // Bold brightens the foreground, blink is the PC's blinking foreground, reverse swaps,
        // and the default colours are light grey on black.
        ImportCase{"AnsiColours",
                   "art.ans",
                   "\x1b[0;1;33;44mA\x1b[0;31mB\x1b[5;32;47mC\x1b[0;7;36mD\x1b[0mE"
                   "\x1b[38;2;250;80;80mF\x1b[0;94;101mG",
                   {},
                   1,
                   7,
                   false,
                   {{1, 1, 'A', 14, 1},
                    {1, 2, 'B', 4, 0},
                    {1, 3, 'C', 18, 7},
                    {1, 4, 'D', 0, 3},
                    {1, 5, 'E', 7, 0},
                    {1, 6, 'F', 12, 0},
                    {1, 7, 'G', 9, 12}}},
        // Absolute and relative moves, save and restore of the cursor, code page 437 glyphs.
        ImportCase{"AnsiCursorMoves",
                   "moves.ans",
                   "A\x1b[2;5HB\x1b[sC\x1b[1;1H\x1b[uD\x1b[AE\x1b[3C\xB2\r\n\x1b[2B\x01",
                   {},
                   4,
                   11,
                   false,
                   {{1, 1, 'A'},
                    {2, 5, 'B'},
                    {2, 6, 'D'},
                    {1, 7, 'E'},
                    {1, 11, 178},
                    {4, 1, 1},
                    {2, 1, ' ', 7, 0}}},
        // The record, its comments and the end mark are no part of the art; its iCE flag makes
        // blink a bright background.
        ImportCase{"AnsiWithSauce",
                   "ice.ans",
                   "\x1b[5;41mX\x1b[0m" + Sauce(1, 1, 80, true, 2),
                   {},
                   1,
                   1,
                   false,
                   {{1, 1, 'X', 7, 12}}},
        ImportCase{"AnsiTallerThanTheScreenKeepsItsTop",
                   "tall.ans",
                   "\x1b[m" + TallText(40),
                   {},
                   23,
                   2,
                   false,
                   {{1, 1, '1'}, {10, 2, '0'}, {23, 2, '3'}}},
        // Character and attribute pairs, 80 columns a row; bit 7 blinks.
        ImportCase{"BinaryScreen",
                   "screen.bin",
                   Bin({{'A', 0x1F}, {'B', 0x8C}}, {{'C', 0x20}}),
                   {},
                   2,
                   2,
                   false,
                   {{1, 1, 'A', 15, 1}, {1, 2, 'B', 28, 0}, {2, 1, 'C', 0, 2}, {2, 2, ' ', 7, 0}}},
        ImportCase{"BinaryScreenWithSauceWidthAndIce",
                   "wide.bin",
                   std::string("A\x9E"
                               "B\x07"
                               "C\x07",
                               6) +
                       Sauce(5, 1, 0, true),
                   {},
                   2,
                   2,
                   false,
                   {{1, 1, 'A', 14, 9}, {1, 2, 'B', 7, 0}, {2, 1, 'C', 7, 0}}},
        ImportCase{"WorldBoardOne",
                   "GARDEN.KVL",
                   kWorld,
                   {},
                   23,
                   59,
                   false,
                   {{1, 1, '1', 4, 0}, {2, 1, 0, 0, 0}}},
        // The whole board, blanks and all; the kind of the player's cell is not kept.
        ImportCase{"WorldBoardTwo",
                   "garden.kvl",
                   kWorld,
                   2,
                   23,
                   59,
                   false,
                   {{1, 1, 'A', 18, 3}, {23, 59, 'Z', 14, 1}, {12, 30, 0, 0, 0}}},
        ImportCase{"EmptyText", "empty.txt", "", {}, 0, 0, false, {}, "nothing to paste"},
        ImportCase{"BlankText", "blank.txt", "  \n\t\n\n", {}, 0, 0, false, {}, "nothing to paste"},
        ImportCase{"OnlyASauce",
                   "art.ans",
                   Sauce(1, 1, 80, false),
                   {},
                   0,
                   0,
                   false,
                   {},
                   "nothing to paste"},
        ImportCase{"OddBinaryScreen",
                   "half.bin",
                   "A\x07"
                   "B",
                   {},
                   0,
                   0,
                   false,
                   {},
                   "odd"},
        ImportCase{"BoardOfText", "notes.txt", "a", 2, 0, 0, false, {}, "--board"},
        ImportCase{"LockedWorld",
                   "LOCKED.KVL",
                   WorldImage().Lock(kLockedFlag).Bytes(),
                   {},
                   0,
                   0,
                   false,
                   {},
                   "locked"},
        ImportCase{"AlteredWorld",
                   "HAND.KVL",
                   WorldImage().Lock('u').Bytes(),
                   {},
                   0,
                   0,
                   false,
                   {},
                   "altered"},
        ImportCase{"NewWorld",
                   "NEW.KVL",
                   std::string(kWorldFileLength, '\0'),
                   {},
                   0,
                   0,
                   false,
                   {},
                   "no world"}),
    test::CaseName());

TEST(ImportFile, NamesTheFileInCodePage437AndRefusesWhatCannotBeRead) {
  test::TempDir dir;
  dir.Write("caf\xC3\xA9.txt", "hi\n");
  const Imported imported = ImportFile(dir.path() / "caf\xC3\xA9.txt", std::nullopt);
  EXPECT_EQ(imported.name, "caf\x82.txt");
  EXPECT_EQ(imported.clipboard.columns, 2);

  for (const std::filesystem::path& path : {dir.path() / "missing.ans", dir.path()}) {
    try {
      ImportFile(path, std::nullopt);
      ADD_FAILURE() << path << " was imported";
    } catch (const ImportError& refused) {
      EXPECT_EQ(std::string(refused.what()).rfind(path.string() + ": ", 0), 0u) << refused.what();
    }
  }
}

}  // namespace
}  // namespace kvl
