// The code page 437 glyph table and its reverse lookup.
#include "base/cp437.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace kvl {
namespace {

// Codes 0-31: blank, then the PC pictures that the text screen shows for the control codes.
constexpr char32_t kLow[32] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};

// Codes 128-255.
constexpr char32_t kHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

constexpr char32_t kHouse = 0x2302;  // code 127

using Entry = std::pair<char32_t, std::uint8_t>;

// Every glyph with its code, sorted by glyph; code 0 is left out so a space reads back as 32.
std::array<Entry, 255> BuildReverse() {
  std::array<Entry, 255> table{};
  for (int code = 1; code < 256; ++code) {
    // Slot code - 1 holds each code from 1 to 255, so the 255 slots are filled exactly.
    table[code - 1] = {Cp437ToUnicode(static_cast<std::uint8_t>(code)),
                       static_cast<std::uint8_t>(code)};
  }
  // Pairs compare by glyph first and then by code, which is the order the binary search in
  // UnicodeToCp437 relies on.
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

// The test for 127 has to come before the plain ASCII range, which would otherwise return the
// control character itself. Code 200 reads kHigh[72], which is 0x255A.
char32_t Cp437ToUnicode(std::uint8_t code) {
  if (code < 32) return kLow[code];
  if (code == 127) return kHouse;
  if (code < 128) return code;
  return kHigh[code - 128];
}

std::optional<std::uint8_t> UnicodeToCp437(char32_t ch) {
  // Built on the first call and kept, so later calls only search.
  static const std::array<Entry, 255> reverse = BuildReverse();
  // The probe's code 0 sorts below every stored code, so the search lands on the glyph's entry and
  // not past it.
  auto it = std::lower_bound(reverse.begin(), reverse.end(), Entry{ch, 0});
  if (it == reverse.end() || it->first != ch) return std::nullopt;
  return it->second;
}

std::optional<std::pair<char32_t, std::size_t>> Utf8At(std::string_view text, std::size_t at) {
  // The caller must keep at below text.size(); this read is not checked.
  const auto lead = static_cast<unsigned char>(text[at]);
  std::size_t extra = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and leads from 0xF5 up would pass 0x10FFFF, so
  // both fall through to the refusal below, as do stray continuation bytes.
  if (lead >= 0xC2 && lead < 0xE0) {
    extra = 1;
  } else if (lead >= 0xE0 && lead < 0xF0) {
    extra = 2;
  } else if (lead >= 0xF0 && lead < 0xF5) {
    extra = 3;
  } else if (lead >= 0x80) {
    return std::nullopt;
  }
  if (at + extra >= text.size()) return std::nullopt;
  // The shift leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for one, two or three further
  // bytes. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
  char32_t ch = extra == 0 ? lead : lead & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto next = static_cast<unsigned char>(text[at + k]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    ch = (ch << 6) | (next & 0x3F);
  }
  // Indexed by extra, the smallest value that needs that length: E0 80 80 decodes to 0 and is
  // refused as below 0x800. Surrogates are refused too.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (ch < kLeast[extra] || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return std::nullopt;
  return std::pair{ch, extra + 1};
}

// The thresholds match kLeast in Utf8At, so the shortest form is written: 0x2302 becomes E2 8C 82.
// The caller must pass a valid code point, as the range is not checked.
void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

}  // namespace kvl
