// The code page 437 table: known glyphs, one column each, and the reverse lookup.
#include "base/cp437.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace kvl {
namespace {

TEST(Cp437, KnownGlyphs) {
  struct Case {
    int code;
    char32_t glyph;
  };
  // Codes below 32 are expected as pictures, not control characters: 10 gives U+25D9, not a line
  // feed. Codes 0 and 32 both give a space.
  const Case cases[] = {
      {0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {10, U'\u25D9'},  {13, U'\u266A'},
      {31, U'\u25BC'},  {32, U' '},       {65, U'A'},       {126, U'~'},      {127, U'\u2302'},
      {128, U'\u00C7'}, {176, U'\u2591'}, {197, U'\u253C'}, {219, U'\u2588'}, {224, U'\u03B1'},
      {254, U'\u25A0'}, {255, U'\u00A0'},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cp437ToUnicode(static_cast<std::uint8_t>(c.code)), c.glyph) << "code " << c.code;
  }
}

TEST(Cp437, EveryGlyphIsDistinctOneColumnAndReadsBack) {
  // wcwidth follows LC_CTYPE; in the default "C" locale it would reject glyphs beyond ASCII, so
  // the test stops here without a UTF-8 locale.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  // Code 0 is left out: it shares the space with 32, so it would break distinctness, and the space
  // reads back as 32.
  for (int code = 1; code < 256; ++code) {
    char32_t glyph = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(glyph).second) << "code " << code;
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << "code " << code;
    EXPECT_EQ(UnicodeToCp437(glyph), code) << "code " << code;
  }
}

TEST(Cp437, GlyphsOutsideTheCodePageHaveNoCode) {
  for (char32_t ch : {U'\0', U'\u0080', U'\u20AC', U'\u00E3', U'\U0001F600'}) {
    EXPECT_FALSE(UnicodeToCp437(ch).has_value()) << static_cast<unsigned>(ch);
  }
}

}  // namespace
}  // namespace kvl
