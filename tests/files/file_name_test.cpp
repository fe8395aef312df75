// File names: which names are accepted, and how they fold to upper case.
#include "files/file_name.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cwctype>
#include <optional>
#include <string>

#include "base/cp437.hpp"

namespace kvl::test {
namespace {

TEST(FileName, FoldsAcceptableNamesAndRefusesTheRest) {
  struct Case {
    std::string name;
    std::optional<std::string> folded;
  };
  const Case cases[] = {
      {"WORLD.KVL", "WORLD.KVL"},
      {"world.kvl", "WORLD.KVL"},
      {"a", "A"},
      {"12345678.KVL", "12345678.KVL"},
      {"My Wo-ld.KVL", "MY WO-LD.KVL"},
      {"\x81\x82\xe5.kvl", "\x9a\x90\xe4.KVL"},  // u diaeresis, e acute, sigma
      {"\x83\xe0\xe9.kvl", "\x83\xe0\xe9.KVL"},  // a circumflex, alpha: no capital here
      {"NAME.", "NAME."},
      {"", {}},
      {".KVL", {}},
      {"123456789.KVL", {}},
      {"WORLD.KVL.KVL", {}},
      {"..", {}},
      {std::string("A\0.KVL", 6), {}},
      {"A\x1f.KVL", {}},
      {"A\t.KVL", {}},
      {"A/B.KVL", {}},
      {"A\\B.KVL", {}},
      {"../X", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FoldFileName(c.name), c.folded) << c.name;
  for (char reserved : std::string("\"+,:;<=>[]|")) {
    EXPECT_EQ(FoldFileName(std::string("A") + reserved + ".KVL"), std::nullopt) << reserved;
  }
}

// The folding table agrees with Unicode's own upper case for every letter of the code page.
TEST(FileName, FoldsEveryLetterWithACapitalInTheCodePage) {
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  for (int code = 128; code < 256; ++code) {
    const auto capital = UnicodeToCp437(
        static_cast<char32_t>(std::towupper(static_cast<wint_t>(Cp437ToUnicode(code)))));
    const std::string name(1, static_cast<char>(code));
    const auto folded = FoldFileName(name);
    ASSERT_TRUE(folded) << code;
    EXPECT_EQ(static_cast<unsigned char>((*folded)[0]), capital ? *capital : code) << code;
  }
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace kvl::test
