// Unicode characters as code page 437 codes: the exact glyph where there is one, a combining
// accent joined to its letter, and otherwise the nearest look-alike (or "?"), marked as such.
#pragma once

#include <cstdint>

namespace kvl::import {

struct Glyph {
  std::uint8_t code = '?';
  std::uint8_t approximations = 0;  // kApproxUnmapped, with kApproxLookalike (import.hpp)
};

// The code of ch; with combining (a combining mark that follows it, 0 for none) the code of
// the composed letter where code page 437 has it, else of ch alone, marked as approximated.
Glyph Cp437Glyph(char32_t ch, char32_t combining = 0);

// Whether ch is a combining mark that joins the character before it.
bool IsCombining(char32_t ch);

}  // namespace kvl::import
