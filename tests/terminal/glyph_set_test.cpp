// The glyphs of each character set: one column and the right bytes for every code, the
// line-drawing set only where the terminal description has it, and the look-alike table as the
// manual page lists it.
#include "terminal/glyph_set.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "base/cp437.hpp"

namespace kvl {
namespace {

// xterm's line-drawing set (no board of squares h, no block 0) and the linux console's.
constexpr char kXtermAcs[] = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
constexpr char kLinuxAcs[] = "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

TEST(GlyphSet, EveryCodeIsOneColumnInEachSet) {
  const GlyphSet utf8;
  const GlyphSet cp437(CharacterSet::kCp437);
  const GlyphSet ascii(CharacterSet::kLineDrawing);  // a terminal without line drawing
  EXPECT_TRUE(ascii.On().empty());
  for (int code = 0; code < 256; ++code) {
    const auto c = static_cast<std::uint8_t>(code);
    std::string expected;
    AppendUtf8(expected, Cp437ToUnicode(c));
    EXPECT_EQ(utf8.Bytes(c), expected) << code;
    const char alike = AsciiLookAlike(c);
    EXPECT_TRUE(alike >= 32 && alike < 127) << code;
    if (code >= 32 && code < 127) {
      EXPECT_EQ(alike, static_cast<char>(code));
    }
    EXPECT_EQ(ascii.Bytes(c), std::string(1, alike)) << code;
    EXPECT_FALSE(ascii.LineDrawing(c));
    // Code page 437 bytes, but where the byte would act as a control.
    const bool control = code < 32 || code == 127 || code == 155;
    EXPECT_EQ(cp437.Bytes(c), std::string(1, control ? alike : static_cast<char>(code))) << code;
  }
}

TEST(GlyphSet, LinesBlocksAndShadesGoThroughTheLineDrawingSet) {
  const GlyphSet xterm(CharacterSet::kLineDrawing, kXtermAcs, "\x1b(0", "\x1b(B");
  const GlyphSet linux(CharacterSet::kLineDrawing, kLinuxAcs, "\x0e", "\x0f");
  EXPECT_EQ(xterm.On(), "\x1b(0");
  const struct {
    std::uint8_t code;
    const char* xterm;  // sent in the line-drawing set; nullptr: the look-alike, outside it
    const char* linux;
  } cases[] = {
      {196, "q", "q"},         {205, "q", "q"},         {179, "x", "x"},         {201, "l", "l"},
      {216, "n", "n"},         {219, nullptr, "0"},     {177, "a", "a"},         {176, "a", "h"},
      {220, nullptr, nullptr}, {130, nullptr, nullptr}, {'A', nullptr, nullptr},
  };
  for (const auto& c : cases) {
    for (const auto& [set, sent] : {std::pair{&xterm, c.xterm}, std::pair{&linux, c.linux}}) {
      EXPECT_EQ(set->LineDrawing(c.code), sent != nullptr) << int(c.code);
      EXPECT_EQ(set->Bytes(c.code), sent ? sent : std::string(1, AsciiLookAlike(c.code)))
          << int(c.code);
    }
  }
  // A space looks the same in either set, so it never needs a switch.
  EXPECT_TRUE(xterm.EitherSet(' ') && xterm.EitherSet(0) && !xterm.EitherSet('q'));
}

// The table of look-alikes in the manual page is the one the program uses.
TEST(GlyphSet, ManualPageListsTheLookAlikes) {
  std::ifstream page(KVL_SOURCE_DIR "/docs/kvledit.1");
  const std::regex row(R"(^ *(\d+)(?:-(\d+))? .*\\\(aq(.*)\\\(aq$)");
  int rows = 0;
  for (std::string line; std::getline(page, line);) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    ++rows;
    std::string listed = std::regex_replace(match[3].str(), std::regex(R"(\\-)"), "-");
    const int first = std::stoi(match[1]);
    const int last = match[2].matched ? std::stoi(match[2]) : first;
    ASSERT_EQ(listed.size(), static_cast<std::size_t>(last - first + 1)) << line;
    for (int code = first; code <= last; ++code) {
      EXPECT_EQ(listed[code - first], AsciiLookAlike(static_cast<std::uint8_t>(code)))
          << "code " << code;
    }
  }
  EXPECT_EQ(rows, 11);  // every code but ASCII's 32-126
}

}  // namespace
}  // namespace kvl
