// Code page 437 and Unicode: the glyph of every character code, and the code of a typed glyph.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kvl {

// The glyph that shows code on a PC text screen. Codes 1-31 and 127 are their PC pictures,
// 0 and 255 are blank; every glyph is one column wide.
char32_t Cp437ToUnicode(std::uint8_t code);

// The code whose glyph is ch, if code page 437 has one (a space is 32, never 0).
std::optional<std::uint8_t> UnicodeToCp437(char32_t ch);

// The code point of the UTF-8 sequence that starts at text[at], and its length in bytes;
// nothing when no whole sequence of the shortest form starts there.
std::optional<std::pair<char32_t, std::size_t>> Utf8At(std::string_view text, std::size_t at);

// Appends ch to out in UTF-8.
void AppendUtf8(std::string& out, char32_t ch);

}  // namespace kvl
