// What the terminal is sent for each code page 437 code, in its character set: UTF-8; or, for a
// terminal that is not UTF-8, its line-drawing set for box, block and shade characters and an
// ASCII look-alike for every other glyph; or code page 437 bytes. Every glyph takes one column.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>

namespace kvl {

enum class CharacterSet {
  kUtf8,         // UTF-8 (the locale's character set is UTF-8, or --utf8)
  kLineDrawing,  // ASCII and the terminal's line-drawing set (any other locale)
  kCp437,        // code page 437 bytes (--cp437)
};

// The ASCII look-alike of code: the one table behind every glyph a terminal that is not UTF-8
// cannot show (docs/terminals.md lists it).
char AsciiLookAlike(std::uint8_t code);

class GlyphSet {
 public:
  // UTF-8.
  GlyphSet();
  // set's bytes for every code. For kLineDrawing, acs is the terminal description's acsc
  // (pairs of a VT100 line-drawing character and what the terminal is sent for it), on and off
  // its smacs and rmacs: without all three, every glyph is its ASCII look-alike.
  GlyphSet(CharacterSet set, const std::string& acs = {}, const std::string& on = {},
           const std::string& off = {});

  CharacterSet set() const { return set_; }
  // What is sent for code (always one column), and whether it goes in the line-drawing set.
  const std::string& Bytes(std::uint8_t code) const { return bytes_[code]; }
  bool LineDrawing(std::uint8_t code) const { return line_drawing_[code]; }
  // Whether code shows the same in and out of the line-drawing set: a space (no set of 94
  // characters, as the line-drawing set is, changes it).
  bool EitherSet(std::uint8_t code) const { return bytes_[code] == " "; }
  // What switches to the line-drawing set and back; empty when no glyph uses it.
  const std::string& On() const { return on_; }
  const std::string& Off() const { return off_; }

 private:
  CharacterSet set_ = CharacterSet::kUtf8;
  std::array<std::string, 256> bytes_;
  std::bitset<256> line_drawing_;
  std::string on_, off_;
};

// The character set to send in: the locale's (nl_langinfo(CODESET) after setlocale(LC_ALL,
// "")), UTF-8 when it is UTF-8 and the line-drawing set with ASCII otherwise; or the one forced.
enum class CharacterSetChoice { kLocale, kUtf8, kCp437 };
CharacterSet ChosenCharacterSet(CharacterSetChoice choice);

}  // namespace kvl
