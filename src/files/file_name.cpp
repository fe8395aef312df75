// File-name rules: at most one dot, a base of 1 to 8 characters, no control characters and
// none of the reserved punctuation. Slashes are refused too, so a typed name never reaches
// outside the console's folder.
#include "files/file_name.hpp"

#include <algorithm>
#include <string_view>

#include "base/cp437.hpp"

namespace kvl {
namespace {

constexpr std::string_view kReserved = "\"+,:;<=>[]|/\\";
constexpr std::size_t kMaxBaseLength = 8;

// The code page's small letters whose capitals it also holds.
constexpr std::pair<unsigned char, unsigned char> kCapitals[] = {
    {135, 128},  // c cedilla
    {129, 154},  // u diaeresis
    {130, 144},  // e acute
    {132, 142},  // a diaeresis
    {134, 143},  // a ring
    {145, 146},  // ae
    {148, 153},  // o diaeresis
    {164, 165},  // n tilde
    {229, 228},  // sigma
    {237, 232},  // phi
};

bool Acceptable(unsigned char c) {
  return c >= 32 && kReserved.find(c) == std::string_view::npos;
}

unsigned char Capital(unsigned char code) {
  if (code >= 'a' && code <= 'z') return static_cast<unsigned char>(code - 'a' + 'A');
  for (const auto& [small, capital] : kCapitals) {
    if (code == small) return capital;
  }
  return code;
}

// The code page 437 bytes of a UTF-8 name, or nothing when it holds a character the code page
// lacks or is not UTF-8 at all.
std::optional<std::string> Cp437OfUtf8(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 6 ? 2 : (lead >> 4) == 14 ? 3 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    char32_t ch = length == 1 ? lead : lead & (length == 2 ? 0x1F : 0x0F);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next >> 6) != 2) return std::nullopt;
      ch = (ch << 6) | (next & 0x3F);
    }
    i += length;
    const auto code = UnicodeToCp437(ch);
    if (!code) return std::nullopt;
    out += static_cast<char>(*code);
  }
  return out;
}

}  // namespace

std::optional<std::string> FoldFileName(const std::string& name) {
  if (std::count(name.begin(), name.end(), '.') > 1) return std::nullopt;
  const std::size_t base_length = std::min(name.find('.'), name.size());
  if (base_length == 0 || base_length > kMaxBaseLength) return std::nullopt;
  std::string folded = name;
  for (char& c : folded) {
    const auto code = static_cast<unsigned char>(c);
    if (!Acceptable(code)) return std::nullopt;
    c = static_cast<char>(Capital(code));
  }
  return folded;
}

std::string FileSystemName(const std::string& name) {
  std::string out;
  for (char c : name) AppendUtf8(out, Cp437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

bool MatchesIgnoringCase(const std::string& disk_name, const std::string& folded) {
  const auto bytes = Cp437OfUtf8(disk_name);
  if (!bytes || bytes->size() != folded.size()) return false;
  return std::equal(bytes->begin(), bytes->end(), folded.begin(), [](char a, char b) {
    return Capital(static_cast<unsigned char>(a)) == static_cast<unsigned char>(b);
  });
}

}  // namespace kvl
