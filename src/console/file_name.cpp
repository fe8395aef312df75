// File-name rules: at most one dot, a base of 1 to 8 characters, no control characters and
// none of the reserved punctuation. Slashes are refused too, so a typed name never reaches
// outside the console's folder.
#include "console/file_name.hpp"

#include <algorithm>
#include <string_view>

namespace kvl {
namespace {

constexpr std::string_view kReserved = "\"+,:;<=>[]|/\\";
constexpr std::size_t kMaxBaseLength = 8;

bool Acceptable(unsigned char c) {
  return c >= 32 && kReserved.find(c) == std::string_view::npos;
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
    // Only ASCII letters fold: the name's other bytes are code page 437 and stay as typed.
    if (code >= 'a' && code <= 'z') c = static_cast<char>(code - 'a' + 'A');
  }
  return folded;
}

}  // namespace kvl
