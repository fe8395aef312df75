// The whole art of each form as ReadArt makes it: the one encoding decision, SAUCE shapes,
// control strings, colours as terminals and art tools write them, .bin and .xp, and the counts
// of what a board cannot hold.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "art_bytes.hpp"
#include "import/gzip.hpp"
#include "import/import.hpp"
#include "support/case_name.hpp"

namespace kvl {
namespace {

using Blink = ImportOptions::Blink;
using test::Sauce;
using test::Spot;

struct ArtCase {
  const char* name;
  std::string file_name;
  std::string bytes;
  std::vector<Spot> spots;
  ArtCounts counts = {};
  Blink blink = Blink::kFromSauce;
  int columns = 0;  // 0: not looked at
  int rows = 0;     // 0: not looked at
};

constexpr char kEsc = '\x1b';

std::string Csi(const std::string& body) {
  return std::string(1, kEsc) + "[" + body;
}

ArtCounts Counts(int cells, int unmapped, int lookalikes, int rounded, int dimmed, int underlined) {
  ArtCounts counts;
  counts.approximated_cells = cells;
  counts.unmapped_characters = unmapped;
  counts.unmapped_as_lookalike = lookalikes;
  counts.unmapped_as_question_mark = unmapped - lookalikes;
  counts.rounded_colours = rounded;
  counts.dimmed_backgrounds = dimmed;
  counts.dropped_underline = underlined;
  return counts;
}

struct XpCell {
  std::uint32_t code;
  std::uint8_t rgb[6];
};

// A REXPaint image of layers width x height, cells given column by column, gzip-compressed.
std::string Xp(int width, int height, const std::vector<std::vector<XpCell>>& layers) {
  std::string raw;
  const auto put = [&](std::int32_t value) {
    for (int k = 0; k < 4; ++k)
      raw += static_cast<char>((static_cast<std::uint32_t>(value) >> 8 * k) & 0xFF);
  };
  put(-1);
  put(static_cast<std::int32_t>(layers.size()));
  for (const auto& layer : layers) {
    put(width);
    put(height);
    for (const XpCell& cell : layer) {
      put(static_cast<std::int32_t>(cell.code));
      raw.append(reinterpret_cast<const char*>(cell.rgb), 6);
    }
  }
  return import::Gzip(raw);
}

constexpr XpCell kHole = {'h', {1, 2, 3, 255, 0, 255}};

class ReadsArt : public testing::TestWithParam<ArtCase> {};

TEST_P(ReadsArt, MakesTheCellsAndCountsWhatWasApproximated) {
  const ArtCase& c = GetParam();
  ImportOptions options;
  options.blink = c.blink;
  const Art art = ReadArt(c.bytes, c.file_name, options);
  if (c.columns > 0) {
    EXPECT_EQ(art.block.columns, c.columns);
  }
  if (c.rows > 0) {
    EXPECT_EQ(art.block.rows, c.rows);
  }
  test::ExpectSpots(art.block, c.spots);
  EXPECT_EQ(art.counts, c.counts) << CountsInWords(art.counts);
}

const std::string kDoubleBox = "\xCD\xBB\xCD\xBB";  // ═╗═╗ in code page 437, valid as UTF-8

INSTANTIATE_TEST_SUITE_P(
    Encodings, ReadsArt,
    testing::Values(
        // UTF-8 art as terminals and converters write it: one cell a character, the art as wide
        // as the columns it draws on.
        ArtCase{"Utf8Blocks",
                "art.ans",
                Csi("31m") + "\xE2\x96\x80\xE2\x96\x84\xE2\x96\x88" + Csi("0m"),
                {{1, 1, 223, 4, 0}, {1, 2, 220, 4, 0}, {1, 3, 219, 4, 0}},
                {},
                Blink::kFromSauce,
                3},
        // The PC's glyphs of codes 1-31 and 127, box lines, shades, accents and arrows.
        ArtCase{"Utf8PcGlyphs",
                "art.ans",
                "\xE2\x98\xBA\xE2\x99\xA5\xE2\x99\xAA\xE2\x97\x98\xE2\x8C\x82\xE2\x95\x94"
                "\xE2\x96\x93\xC3\xA9\xE2\x86\x92\x1b[m",
                {{1, 1, 1},
                 {1, 2, 3},
                 {1, 3, 13},
                 {1, 4, 8},
                 {1, 5, 127},
                 {1, 6, 201},
                 {1, 7, 178},
                 {1, 8, 130},
                 {1, 9, 26}}},
        // A byte that is no UTF-8 makes it all code page 437.
        ArtCase{"Cp437WithAByteThatIsNoUtf8",
                "art.ans",
                kDoubleBox + "\xDB" + Csi("0m"),
                {{1, 1, 0xCD}, {1, 2, 0xBB}, {1, 3, 0xCD}, {1, 4, 0xBB}, {1, 5, 0xDB}}},
        // The same bytes, all valid UTF-8: with a SAUCE record they are code page 437 ...
        ArtCase{"ValidUtf8WithSauceIsCp437",
                "art.ans",
                kDoubleBox + Sauce(1, 1, 80, false),
                {{1, 1, 0xCD}, {1, 2, 0xBB}, {1, 3, 0xCD}, {1, 4, 0xBB}}},
        // ... and without one UTF-8 (U+037B has no code page 437 form).
        ArtCase{"ValidUtf8WithoutSauceIsUtf8",
                "art.ans",
                kDoubleBox,
                {{1, 1, '?'}, {1, 2, '?'}},
                Counts(2, 2, 0, 0, 0, 0),
                Blink::kFromSauce,
                2},
        // An accent joins the letter before it where the two are one letter of code page 437;
        // elsewhere the letter stands alone and is counted.
        ArtCase{"CombiningAccents",
                "art.ans",
                "e\xCC\x81"
                "a\xCC\x88"
                "x\xCC\x81"
                "\xE2\x82\xAC"
                "\xE4\xB8\xAD"
                "!",
                {{1, 1, 130}, {1, 2, 132}, {1, 3, 'x'}, {1, 4, 'E'}, {1, 5, '?'}, {1, 7, '!'}},
                Counts(3, 3, 2, 0, 0, 0)}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    ControlStrings, ReadsArt,
    testing::Values(
        // A title ended by BEL, a link ended by ST, DCS, APC and PM: skipped whole.
        ArtCase{"SkippedWhole",
                "art.ans",
                std::string("\x1b]0;title\aA\x1b]8;;http://x\x1b\\B\x1bP1$r\x1b\\C") +
                    "\x1b_apc\aD\x1b^pm\x1b\\E\x1bXsos\x1b\\F",
                {{1, 1, 'A'}, {1, 2, 'B'}, {1, 3, 'C'}, {1, 4, 'D'}, {1, 5, 'E'}, {1, 6, 'F'}}},
        // In a code page 437 file BEL is still the end of the string, not the glyph of 7.
        ArtCase{"SkippedInCp437", "art.ans", "\x1b]0;t\xDB\aA\xDB", {{1, 1, 'A'}, {1, 2, 0xDB}}},
        // The one-character forms of UTF-8 text (C1 controls).
        ArtCase{"C1Forms",
                "art.ans",
                "\xC2\x9D"
                "0;title\xC2\x9C"
                "A\xC2\x9B"
                "31mB",
                {{1, 1, 'A', 7}, {1, 2, 'B', 4}}},
        // An escape inside a string ends it and starts a sequence of its own.
        ArtCase{"EscapeEndsAString",
                "art.ans",
                "\x1b]0;never ended" + Csi("32m") + "G",
                {{1, 1, 'G', 2}}},
        // Cursor saves and restores of both forms; private and unknown sequences left out.
        ArtCase{"CursorSavedAndRestored",
                "art.ans",
                "AB" + Csi("s") + "CD" + Csi("u") +
                    "X\x1b"
                    "7YZ\x1b"
                    "8W" +
                    Csi("?25l") + Csi("b") + Csi("2;3r") + "V",
                {{1, 1, 'A'}, {1, 2, 'B'}, {1, 3, 'X'}, {1, 4, 'W'}, {1, 5, 'V'}, {1, 6, ' '}}},
        // What libvterm 0.1.4 crashes or hangs on, now harmless (code 0 is a blank glyph of
        // code page 437; a sequence too long to be true is left out).
        ArtCase{"HostileSequences",
                "art.ans",
                Csi("b") + Csi(std::string(20, ':') + "X") + std::string(1, '\0') + "A" +
                    Csi(std::string(600, '1') + "C") + Csi("9999999999;9999999999H") + "B",
                {{1, 1, ' '}, {1, 2, 'A'}, {1, 3, ' '}, {25, 80, 'B'}}}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Colours, ReadsArt,
    testing::Values(
        // SGR 5 and 6 blink; bright colours of 90-97 and 100-107 (the background shown dim).
        ArtCase{"BlinkAndBrightColours",
                "art.ans",
                Csi("5mA") + Csi("0;6mB") + Csi("0;91;104mC") + Csi("0;1;34mD"),
                {{1, 1, 'A', 23, 0}, {1, 2, 'B', 23, 0}, {1, 3, 'C', 12, 9}, {1, 4, 'D', 9, 0}},
                Counts(1, 0, 0, 0, 1, 0)},
        // Without SAUCE, --ice makes the blink bit a bright background ...
        ArtCase{"IceFromTheCommandLine",
                "art.ans",
                Csi("5;44mA"),
                {{1, 1, 'A', 7, 9}},
                Counts(1, 0, 0, 0, 1, 0),
                Blink::kIce},
        // ... as a SAUCE record's iCE flag does, which --blink does not overrule.
        ArtCase{"IceFromSauce",
                "art.ans",
                Csi("5;44mA") + Sauce(1, 1, 80, true),
                {{1, 1, 'A', 7, 9}},
                Counts(1, 0, 0, 0, 1, 0),
                Blink::kBlink},
        // 256 colours: the indexes that stand for PC colours exactly, others rounded.
        ArtCase{"Indexed",
                "art.ans",
                Csi("38;5;19;48;5;34mA") + Csi("38;5;196mB") + Csi("38;5;9mC"),
                {{1, 1, 'A', 1, 2}, {1, 2, 'B', 4}, {1, 3, 'C', 12}},
                Counts(1, 0, 0, 1, 0, 0)},
        // Red, green, blue by semicolons and by colons (with and without a colour space).
        ArtCase{"Rgb",
                "art.ans",
                Csi("38;2;85;255;85mA") + Csi("48;2;10;10;200mB") + Csi("0;38:2::255:255:85mC") +
                    Csi("38:2:170:0:0mD"),
                {{1, 1, 'A', 10, 0}, {1, 2, 'B', 10, 1}, {1, 3, 'C', 14, 0}, {1, 4, 'D', 4}},
                Counts(1, 0, 0, 1, 0, 0)},
        // A broken extended colour spoils only the rest of its sequence.
        ArtCase{"BrokenColour",
                "art.ans",
                Csi("31;38;7;1mA") + Csi("32mB"),
                {{1, 1, 'A', 4}, {1, 2, 'B', 2}}},
        // Underline and italic have no place on a board: counted.
        ArtCase{"Underline",
                "art.ans",
                Csi("4mA") + Csi("0;3mB") + Csi("0mC"),
                {{1, 1, 'A', 7}, {1, 2, 'B'}, {1, 3, 'C'}},
                Counts(2, 0, 0, 0, 0, 2)}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    SauceShapes, ReadsArt,
    testing::Values(
        // A .bin without SAUCE keeps its 0x1A bytes, as characters and as attributes.
        ArtCase{"BinWithEndOfFileBytes",
                "art.bin",
                "\x1a\x1a"
                "A\x1a" +
                    std::string(156, '\x07') + "Z\x4f",
                {{1, 1, 0x1a, 10, 1}, {1, 2, 'A', 10, 1}, {2, 1, 'Z', 15, 4}},
                {},
                Blink::kFromSauce,
                80},
        // Its width from SAUCE (FileType = half the width), with or without the 0x1A and the
        // comment block.
        ArtCase{"BinWithSauceAndComments",
                "art.bin",
                std::string(40 * 2, '\x1a') + "Q\x07" + Sauce(5, 20, 0, false, 2),
                {{1, 40, 0x1a}, {2, 1, 'Q', 7, 0}},
                {},
                Blink::kFromSauce,
                40},
        ArtCase{"BinWithSauceWithoutEndOfFile",
                "art.bin",
                std::string(20 * 2, '\x1a') + "Q\x07" + Sauce(5, 10, 0, false, 0, false),
                {{2, 1, 'Q', 7, 0}},
                {},
                Blink::kFromSauce,
                20},
        // A record that only starts like SAUCE is data.
        ArtCase{"BinWithSauceLikeBytes",
                "art.bin",
                "SAUCE" + std::string(123, '\x07'),
                {{1, 1, 'S', 1, 4}},
                {},
                Blink::kFromSauce,
                80},
        // ANSI art's width from SAUCE; art for terminals as wide as its widest line.
        ArtCase{"AnsiWidthFromSauce",
                "art.ans",
                std::string(45, 'x') + Sauce(1, 1, 40, false),
                {{1, 40, 'x'}, {2, 5, 'x'}},
                {},
                Blink::kFromSauce,
                40},
        // On the PC's 80-column screen a full line moves to the next at once, so the line end
        // after it makes a blank line (as ansilove draws it); terminals, and art of another
        // width, wait for the next character.
        ArtCase{"PcLineFullThenLineEnd",
                "art.ans",
                std::string(80, 'x') + "\r\nB",
                {{1, 80, 'x'}, {2, 1, ' '}, {3, 1, 'B'}},
                {},
                Blink::kFromSauce,
                80},
        // A full last row of the screen scrolls nothing until more is drawn (a colour alone
        // draws nothing): the screen's own 25 rows, as ansilove draws them.
        ArtCase{"PcScreenFullWithABackground",
                "art.ans",
                Csi("44m") + std::string(25 * 80, 'x') + "\x1a",
                {{25, 80, 'x', 7, 1}},
                {},
                Blink::kFromSauce,
                80,
                25},
        ArtCase{"PcScreenFullThenAColour",
                "art.ans",
                Csi("44m") + std::string(25 * 80, 'x') + Csi("0m"),
                {{25, 80, 'x', 7, 1}},
                {},
                Blink::kFromSauce,
                80,
                25},
        ArtCase{"PcScreenFullThenMore",
                "art.ans",
                Csi("44m") + std::string(25 * 80, 'x') + Csi("0my"),
                {{25, 80, 'x', 7, 1}, {26, 1, 'y', 7, 0}, {26, 2, ' ', 7, 0}},
                {},
                Blink::kFromSauce,
                80,
                26},
        ArtCase{"TerminalLineFullThenLineEnd",
                "art.ans",
                "\xE2\x96\x80" + std::string(79, 'x') + "\nB",
                {{1, 80, 'x'}, {2, 1, 'B'}},
                {},
                Blink::kFromSauce,
                80},
        ArtCase{"SauceWidthLineFullThenLineEnd",
                "art.ans",
                std::string(40, 'x') + "\r\nB" + Sauce(1, 1, 40, false),
                {{1, 40, 'x'}, {2, 1, 'B'}},
                {},
                Blink::kFromSauce,
                40},
        // Fields out of range: a width past what the emulator holds is its widest; comment
        // lines said to stand before the record that are not there leave the bytes as they are.
        ArtCase{"SauceWidthOutOfRange",
                "art.ans",
                "x" + Sauce(1, 1, 5000, false),
                {{1, 1, 'x'}},
                {},
                Blink::kFromSauce,
                255},
        ArtCase{"SauceCommentsThatAreNotThere",
                "art.ans",
                "ab" + Sauce(1, 1, 0, false).substr(1, 104) + "\xC8" +
                    Sauce(1, 1, 0, false).substr(106),
                {{1, 1, 'a'}, {1, 2, 'b'}, {1, 3, ' '}},
                {},
                Blink::kFromSauce,
                80},
        ArtCase{"Utf8WidthFromItsWidestLine",
                "art.ans",
                "\xE2\x96\x80" + std::string(99, 'x') + "\n" + Csi("31mx"),
                {{1, 100, 'x'}, {2, 1, 'x', 4}},
                {},
                Blink::kFromSauce,
                100}),
    test::CaseName());

INSTANTIATE_TEST_SUITE_P(
    RexPaint, ReadsArt,
    testing::Values(
        // Two layers, 2 x 2 cells given column by column: the top one's holes (background
        // 255,0,255) show the layer below; a code past 255 and a colour off the palette counted.
        ArtCase{"LayersMergedFromTheTop",
                "art.xp",
                Xp(2, 2,
                   {{{'a', {170, 0, 0, 0, 0, 170}},
                     {'b', {0, 0, 0, 255, 255, 255}},
                     {'c', {255, 255, 85, 0, 170, 0}},
                     {'d', {0, 0, 0, 0, 0, 0}}},
                    {kHole,
                     {'B', {85, 85, 85, 0, 0, 0}},
                     {300, {0, 0, 0, 0, 0, 0}},
                     {'D', {9, 9, 9, 0, 0, 0}}}}),
                {{1, 1, 'a', 4, 1}, {2, 1, 'B', 8, 0}, {1, 2, '?', 0, 0}, {2, 2, 'D', 0, 0}},
                Counts(2, 1, 0, 1, 0, 0),
                Blink::kFromSauce,
                2}),
    test::CaseName());

// Damaged and strange files: a clear reason, never a crash.
TEST(ReadArt, RefusesDamagedImagesWithTheirReason) {
  const std::string image = Xp(1, 1, {{{'a', {0, 0, 0, 0, 0, 0}}}});
  struct Case {
    std::string bytes;
    const char* reason;
  } cases[] = {
      {image.substr(0, image.size() / 2), "compressed data is cut short"},
      {image.substr(0, 10) + std::string(20, '\xff'), "compressed data is damaged"},
      {Xp(1, 1, {}), "names 0 layers"},
      {Xp(5000, 1, {{}}), "a layer of 5000x1 cells"},
      {Xp(2, 2, {{kHole}}), "it ends early"},
      {std::string(81, 'x'), "its length is odd"},
  };
  for (const Case& c : cases) {
    const char* name = c.bytes.size() == 81 ? "odd.bin" : "art.xp";
    try {
      ReadArt(c.bytes, name, {});
      ADD_FAILURE() << "read " << c.reason;
    } catch (const ImportError& refused) {
      EXPECT_NE(std::strstr(refused.what(), c.reason), nullptr) << refused.what();
    }
  }
}

// Files given by mistake are named for what they are; NUL bytes are art only where the name
// says so.
TEST(ReadArt, RefusesWhatIsNoArt) {
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"photo.png", "\x89PNG\r\n\x1a\n....", "is a PNG picture, not text, ANSI art"},
      {"notes.txt", "PK\x03\x04", "is a ZIP archive"},
      {"utf16.txt", std::string("h\0i\0", 4), "holds NUL bytes"},
      {"art", std::string("\x1b[31m\0", 6), "holds NUL bytes"},
  };
  for (const auto& c : cases) {
    try {
      ReadArt(c.bytes, c.name, {});
      ADD_FAILURE() << c.name << " was read";
    } catch (const ImportError& refused) {
      EXPECT_NE(std::strstr(refused.what(), c.reason), nullptr) << refused.what();
    }
  }
  EXPECT_EQ(ReadArt(std::string("\x1b[31m\0A", 7), "art.ans", {}).block.cells[1].code, 'A');
}

// Art larger than a board: the clipboard holds 59 x 23 cells from the corner asked for, and
// only its cells are counted.
TEST(CutForClipboard, TakesTheCornerAskedFor) {
  std::string text;
  for (int row = 1; row <= 40; ++row) {
    for (int column = 1; column <= 100; ++column)
      text += row == 30 && column == 70
                  ? "\xE2\x82\xAC"
                  : std::string(1, static_cast<char>('a' + (row + column) % 26));
    text += "\n";
  }
  const Art art = ReadArt(text, "big.txt", {});
  EXPECT_EQ(art.block.rows, 40);
  EXPECT_EQ(art.block.columns, 100);
  ImportOptions options;
  EXPECT_EQ(CutForClipboard(art, options).columns, 59);
  EXPECT_EQ(CountApproximations(art, 0, 0, 23, 59).approximated_cells, 0);
  options.from_row = 25;
  options.from_column = 60;
  const Clipboard clip = CutForClipboard(art, options);
  EXPECT_EQ(clip.rows, 16);
  EXPECT_EQ(clip.columns, 41);
  EXPECT_EQ(clip.cells[0].code, 'a' + (25 + 60) % 26);
  EXPECT_EQ(clip.cells[5 * 41 + 10].code, 'E');
  EXPECT_EQ(CountApproximations(art, 24, 59, clip.rows, clip.columns).approximated_cells, 1);
  options.from_row = 41;
  try {
    CutForClipboard(art, options);
    ADD_FAILURE() << "cut past the art";
  } catch (const ImportError& refused) {
    EXPECT_STREQ(refused.what(),
                 "holds nothing to paste from row 41, column 60 (the art is 100x40)");
  }
}

// ANSI art ends at the last row it drew on, not at the emulator's 25th.
TEST(ReadArt, EndsAtTheLastRowDrawnOn) {
  EXPECT_EQ(ReadArt("A\r\nB\r\n", "art.ans", {}).block.rows, 2);
  EXPECT_EQ(ReadArt("\x1b[44mA\r\n\x1b[K", "art.ans", {}).block.rows, 2);
  EXPECT_EQ(ReadArt("\x1b[5B", "art.ans", {}).block.rows, 0);
}

TEST(CountsInWords, NamesEachCountAndWhatTheCharactersBecame) {
  EXPECT_EQ(CountsInWords({}), "");
  EXPECT_EQ(CountsInWords(Counts(9, 3, 2, 8, 1, 2)),
            "3 characters without a code page 437 form (2 as look-alikes, 1 as ?), 8 cells with "
            "colours rounded, 1 cell with a bright background shown dim, 2 cells underlined (or "
            "italic) shown plain");
}

}  // namespace
}  // namespace kvl
