// Unicode characters as code page 437 codes: every glyph of the PC's 255 back to its code, and
// the look-alikes of what code page 437 lacks.
#include "import/glyphs.hpp"

#include <gtest/gtest.h>

#include "base/cp437.hpp"
#include "import/import.hpp"

namespace kvl::import {
namespace {

TEST(Cp437Glyph, GivesEveryPcGlyphItsCode) {
  for (int code = 1; code < 256; ++code) {
    const Glyph glyph = Cp437Glyph(Cp437ToUnicode(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(glyph.code, code);
    EXPECT_EQ(glyph.approximations, 0) << code;
  }
}

TEST(Cp437Glyph, TakesTheNearestLookalike) {
  constexpr std::uint8_t kLookalike = kApproxUnmapped | kApproxLookalike;
  const struct {
    char32_t ch;
    std::uint8_t code;
  } cases[] = {
      {U'━', 196},  {U'┃', 179}, {U'┏', 218},      {U'╋', 197},      {U'╭', 218},
      {U'╯', 217},  {U'┄', 196}, {U'▖', 220},      {U'▝', 223},      {U'▉', 219},
      {U'▎', 221},  {U'⣿', 219}, {U'⠁', 176},      {U'\u2800', ' '}, {U'\U0001FB3B', 178},
      {U'’', '\''}, {U'“', '"'}, {U'—', '-'},      {U'Á', 'A'},      {U'ő', 'o'},
      {U'Ł', 'L'},  {U'✓', 251}, {U'●', 7},        {U'▶', 16},       {U'⇒', 26},
      {U'◆', 4},    {U'€', 'E'}, {U'\u2003', ' '},
  };
  for (const auto& c : cases) {
    const Glyph glyph = Cp437Glyph(c.ch);
    EXPECT_EQ(glyph.code, c.code) << static_cast<unsigned>(c.ch);
    EXPECT_EQ(glyph.approximations, kLookalike) << static_cast<unsigned>(c.ch);
  }
  EXPECT_EQ(Cp437Glyph(U'中').code, '?');
  EXPECT_EQ(Cp437Glyph(U'中').approximations, kApproxUnmapped);
}

TEST(Cp437Glyph, JoinsAnAccentWhereTheLetterExists) {
  EXPECT_EQ(Cp437Glyph(U'e', 0x0301).code, 130);
  EXPECT_EQ(Cp437Glyph(U'A', 0x030A).code, 143);
  EXPECT_EQ(Cp437Glyph(U'c', 0x0327).code, 135);
  EXPECT_EQ(Cp437Glyph(U'n', 0x0303).approximations, 0);
  // No such letter: the letter alone, counted as a look-alike of the two.
  EXPECT_EQ(Cp437Glyph(U'E', 0x0300).code, 'E');
  EXPECT_EQ(Cp437Glyph(U'E', 0x0300).approximations, kApproxUnmapped | kApproxLookalike);
  EXPECT_TRUE(IsCombining(0x0301));
  EXPECT_FALSE(IsCombining(U'e'));
}

}  // namespace
}  // namespace kvl::import
