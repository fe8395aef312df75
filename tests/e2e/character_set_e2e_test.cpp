// The terminal's character set in a pseudo-terminal: what goes out for every glyph, and what
// typed bytes become, in each kind of locale and with --utf8 and --cp437.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <clocale>
#include <set>
#include <string>
#include <vector>

#include "e2e/e2e_support.hpp"
#include "support/case_name.hpp"
#include "support/pty_harness.hpp"
#include "support/temp_dir.hpp"
#include "support/test_constants.hpp"
#include "terminal/glyph_set.hpp"

namespace kvl::test {
namespace {

// A locale of the machine whose character set is ISO-8859-1, or nothing.
std::string Latin1Locale() {
  for (const char* name : {"en_US.ISO-8859-1", "en_US.iso88591", "en_US", "de_DE.ISO-8859-1",
                           "de_DE.iso88591", "fr_FR.ISO-8859-1", "fr_FR.iso88591"}) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name, nullptr);
    if (locale == nullptr) continue;
    const std::string codeset = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    if (codeset == "ISO-8859-1") return name;
  }
  return {};
}

constexpr char kLatin1[] = "Latin-1";  // stands for Latin1Locale() in the cases

// The probe under locale (LC_ALL and LANG), with option (none, --utf8 or --cp437).
PtySession Probe(const std::string& mode, const std::string& locale, const std::string& option,
                 const TempDir& folder) {
  std::vector<std::string> args = {"LC_ALL=" + locale, "LANG=" + locale, kProbe.string(), mode};
  if (!option.empty()) args.push_back(option);
  return PtySession("/usr/bin/env", args, folder.path());
}

std::string Resolved(const std::string& locale) {
  return locale == kLatin1 ? Latin1Locale() : locale;
}

// Where the glyph probe draws code.
ScreenCell CodeCell(const PtySession& session, int code) {
  return session.CellAt(1 + code / 64, 1 + code % 64);
}

struct GlyphCase {
  const char* name;
  const char* locale;
  const char* option;
  CharacterSet sent;
};

class GlyphsSent : public testing::TestWithParam<GlyphCase> {};

TEST_P(GlyphsSent, AsTheTerminalsCharacterSetShowsThem) {
  const GlyphCase& c = GetParam();
  const std::string locale = Resolved(c.locale);
  if (locale.empty())
    GTEST_SKIP() << "no Latin-1 locale here (localedef -i en_US -f ISO-8859-1 "
                    "en_US.ISO-8859-1 makes one)";
  TempDir folder;
  PtySession session = Probe("glyphs", locale, c.option, folder);
  ASSERT_TRUE(session.WaitFor([&] { return session.CellAt(13, 32).glyph == U'X'; }, kPatience))
      << session.ScreenText();
  if (c.sent == CharacterSet::kLineDrawing) {
    // Lines, blocks and shades in the line-drawing set, which the emulator shows as such.
    EXPECT_NE(session.Received().find("\x1b(0"), std::string::npos);
    EXPECT_EQ(CodeCell(session, 196).glyph, U'\u2500');
    EXPECT_EQ(CodeCell(session, 201).glyph, U'\u250C');
    EXPECT_EQ(CodeCell(session, 177).glyph, U'\u2592');
    EXPECT_EQ(CodeCell(session, 130).glyph, U'e');
    EXPECT_EQ(CodeCell(session, 2).glyph, U'@');
  } else if (c.sent == CharacterSet::kUtf8) {
    EXPECT_EQ(CodeCell(session, 196).glyph, U'\u2500');
    EXPECT_EQ(CodeCell(session, 130).glyph, U'\u00E9');
    EXPECT_EQ(CodeCell(session, 2).glyph, U'\u263B');
  }
  session.Type(U"x");  // ends the probe, which leaves its last page on the normal screen
  ASSERT_TRUE(session.WaitForExit(kPatience));
  const std::string& received = session.Received();
  std::set<int> high;
  for (char byte : received) {
    if (static_cast<unsigned char>(byte) > 127) high.insert(static_cast<unsigned char>(byte));
  }
  const bool noted = received.find("is not UTF-8") != std::string::npos;
  EXPECT_EQ(noted, c.sent == CharacterSet::kLineDrawing);
  if (c.sent == CharacterSet::kLineDrawing) {
    EXPECT_TRUE(high.empty()) << "a byte above 127, the first " << *high.begin();
  } else if (c.sent == CharacterSet::kCp437) {
    // Each code above 127 as its own byte, but 155, which the Linux console takes as a control.
    std::set<int> codes;
    for (int code = 128; code < 256; ++code) {
      if (code != 155) codes.insert(code);
    }
    EXPECT_EQ(high, codes);
    EXPECT_EQ(received.find("\xe2\x94\x80"), std::string::npos) << "UTF-8 went out";
  } else {
    EXPECT_NE(received.find("\xe2\x94\x80"), std::string::npos) << "no UTF-8 line went out";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, GlyphsSent,
    testing::Values(GlyphCase{"C", "C", "", CharacterSet::kLineDrawing},
                    GlyphCase{"Posix", "POSIX", "", CharacterSet::kLineDrawing},
                    GlyphCase{"Latin1", kLatin1, "", CharacterSet::kLineDrawing},
                    GlyphCase{"CUtf8", "C.UTF-8", "", CharacterSet::kUtf8},
                    GlyphCase{"Utf8OptionInC", "C", "--utf8", CharacterSet::kUtf8},
                    GlyphCase{"Cp437OptionInC", "C", "--cp437", CharacterSet::kCp437},
                    GlyphCase{"Cp437OptionInUtf8", "C.UTF-8", "--cp437", CharacterSet::kCp437}),
    CaseName());

// The editor itself in the C locale: its cursor (a crossing) in the line-drawing set, nothing
// above 127 up to the end, and the note after it; --utf8 sends UTF-8 there without a note.
TEST(EditorCharacterSet, FollowsTheLocaleUnlessForced) {
  for (const char* option : {"", "--utf8"}) {
    const bool utf8 = option[0] != '\0';
    TempDir folder;
    std::vector<std::string> args = {"LC_ALL=C", "LANG=C", kEditor.string()};
    if (utf8) args.push_back(option);
    PtySession editor("/usr/bin/env", args, folder.path());
    ASSERT_TRUE(EnterWorld(editor, U"garden", kPatience)) << editor.ScreenText();
    ASSERT_TRUE(
        editor.WaitFor([&] { return editor.CellAt(12, 30).glyph == kCursorGlyph; }, kPatience))
        << option << "\n"
        << editor.ScreenText();
    ASSERT_TRUE(QuitWithoutSaving(editor, kPatience)) << option;
    const std::string& received = editor.Received();
    const bool high = std::any_of(received.begin(), received.end(),
                                  [](char byte) { return static_cast<unsigned char>(byte) > 127; });
    EXPECT_EQ(high, utf8) << option;
    EXPECT_EQ(received.find("\x1b(0") != std::string::npos, !utf8) << option;
    EXPECT_EQ(received.find("is not UTF-8") != std::string::npos, !utf8) << option;
  }
}

struct KeyCase {
  const char* name;
  const char* locale;
  const char* option;
  const char* typed;
  const char* shown;  // the probe's row of the last key: "<count>: <code> ..."
};

class TypedBytes : public testing::TestWithParam<KeyCase> {};

// Typed bytes are read in the terminal's character set: a character becomes its code page 437
// code, and a byte that is no such character is dropped (the "a" after it is the first key).
TEST_P(TypedBytes, ReadInTheTerminalsCharacterSet) {
  const KeyCase& c = GetParam();
  const std::string locale = Resolved(c.locale);
  if (locale.empty()) GTEST_SKIP() << "no Latin-1 locale here";
  TempDir folder;
  PtySession session = Probe("keys", locale, c.option, folder);
  ASSERT_TRUE(session.WaitForText("keys", kPatience));
  session.Send(c.typed);
  EXPECT_TRUE(session.WaitFor([&] { return session.RowText(2) == c.shown; }, kPatience))
      << session.ScreenText();
}

INSTANTIATE_TEST_SUITE_P(Locales, TypedBytes,
                         testing::Values(KeyCase{"Latin1EAcute", kLatin1, "", "\xe9", "1: 130"},
                                         KeyCase{"Latin1WithoutACode", kLatin1, "",
                                                 "\xbe"
                                                 "a",
                                                 "1: 97"},
                                         KeyCase{"CHighByte", "C", "",
                                                 "\xe9"
                                                 "a",
                                                 "1: 97"},
                                         KeyCase{"Utf8EAcute", "C.UTF-8", "", "\xc3\xa9", "1: 130"},
                                         KeyCase{"Cp437Code", "C", "--cp437", "\x82", "1: 130"},
                                         KeyCase{"Utf8OptionInC", "C", "--utf8", "\xc3\xa9",
                                                 "1: 130"}),
                         CaseName());

}  // namespace
}  // namespace kvl::test
