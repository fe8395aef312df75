// The plain numbers a numeric entry must take: an optional sign, then digits with an optional
// fraction (at least one digit). Entries of other shapes (exponents, words, very long numbers)
// are left open here: the caller learns what the editor made of them.
#pragma once

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>

namespace kvl::fuzz {

struct TypedNumber {
  enum class Kind { kNumber, kRefused, kOpen } kind = Kind::kOpen;
  float value = 0;  // single precision, as the editor keeps numbers
};

inline TypedNumber ReadTypedNumber(const std::string& line) {
  if (line.empty()) return {TypedNumber::Kind::kNumber, 0};  // a blank entry is 0
  if (line.find(',') != std::string::npos) return {TypedNumber::Kind::kRefused, 0};
  std::size_t at = (line[0] == '+' || line[0] == '-') ? 1 : 0;
  std::size_t digits = 0;
  bool point = false;
  for (; at < line.size(); ++at) {
    const auto c = static_cast<unsigned char>(line[at]);
    if (std::isdigit(c)) {
      ++digits;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      // A letter other than an exponent's can never make a number.
      const bool maybe_exponent = c == 'e' || c == 'E' || c == 'd' || c == 'D';
      if (!maybe_exponent && !std::isdigit(c) && c != '+' && c != '-')
        return {TypedNumber::Kind::kRefused, 0};
      return {};
    }
  }
  if (digits == 0) return {TypedNumber::Kind::kRefused, 0};
  if (digits > 30) return {};  // near the end of the single-precision range
  return {TypedNumber::Kind::kNumber, static_cast<float>(std::strtod(line.c_str(), nullptr))};
}

}  // namespace kvl::fuzz
