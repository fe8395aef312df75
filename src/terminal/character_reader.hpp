// Characters typed in the terminal's character set, gathered one byte at a time: UTF-8, or a
// set of one byte a character (a Latin-1 locale's, or code page 437's with --cp437).
#pragma once

#include <array>
#include <optional>

#include "terminal/utf8_reader.hpp"

namespace kvl {

// The characters of bytes 128-255 in a set of one byte a character; 0 for a byte that is none.
using HighCharacters = std::array<char32_t, 128>;

class CharacterReader {
 public:
  // Reads UTF-8 until told otherwise.
  void UseSingleBytes(const HighCharacters& high) {
    high_ = high;
    single_ = true;
  }
  // As Utf8Reader::Take; in a set of one byte a character, every byte above 127 is taken and
  // gives its character at once.
  bool Take(unsigned char byte, std::optional<char32_t>& done) {
    if (!single_) return utf8_.Take(byte, done);
    done.reset();
    if (byte < 0x80) return false;
    if (high_[byte - 0x80] != 0) done = high_[byte - 0x80];
    return true;
  }
  void DropCurrent() { utf8_.DropCurrent(); }
  void Reset() { utf8_.Reset(); }

 private:
  Utf8Reader utf8_;
  bool single_ = false;
  HighCharacters high_{};
};

// The characters of bytes 128-255 in the current locale's character set (LC_CTYPE), where it
// has one byte a character; code page 437's.
HighCharacters LocaleHighCharacters();
HighCharacters Cp437HighCharacters();

}  // namespace kvl
