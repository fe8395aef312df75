// The numeric entry grammar, checked by hand so the C++ parser only ever sees a plain number.
#include "console/number_entry.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace kvl {
namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t SkipDigits(const std::string& text, std::size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

// The power of ten of the leading non-zero digit of a mantissa (digits with at most one dot),
// e.g. 2 for "123.4" and -2 for "0.01"; 0 when all digits are zero.
long LeadingPower(std::string_view mantissa) {
  const std::size_t dot = std::min(mantissa.find('.'), mantissa.size());
  const std::size_t first = mantissa.find_first_of("123456789");
  if (first == std::string_view::npos) return 0;
  return first < dot ? static_cast<long>(dot - first) - 1 : -static_cast<long>(first - dot);
}

// Digits of any length as a number, saturated far beyond any exponent a double can take.
long SaturatedWhole(std::string_view digits) {
  long value = 0;
  for (char c : digits) value = std::min(value * 10 + (c - '0'), 1000000L);
  return value;
}

}  // namespace

std::optional<double> ParseNumberEntry(const std::string& entry) {
  std::string plain = entry;
  std::size_t at = 0;
  if (at < plain.size() && (plain[at] == '+' || plain[at] == '-')) ++at;
  const std::size_t mantissa = at;
  at = SkipDigits(plain, at);
  std::size_t digits = at - mantissa;
  if (at < plain.size() && plain[at] == '.') {
    const std::size_t fraction = ++at;
    at = SkipDigits(plain, at);
    digits += at - fraction;
  }
  if (digits == 0) return std::nullopt;
  const std::string_view mantissa_text(plain.data() + mantissa, at - mantissa);
  long power = LeadingPower(mantissa_text);
  if (at < plain.size() &&
      (plain[at] == 'e' || plain[at] == 'E' || plain[at] == 'd' || plain[at] == 'D')) {
    plain[at++] = 'e';
    const bool negative = at < plain.size() && plain[at] == '-';
    if (at < plain.size() && (plain[at] == '+' || plain[at] == '-')) ++at;
    const std::size_t exponent = at;
    at = SkipDigits(plain, at);
    if (at == exponent) return std::nullopt;
    const long magnitude = SaturatedWhole(std::string_view(plain).substr(exponent, at - exponent));
    power += negative ? -magnitude : magnitude;
  }
  if (at != plain.size()) return std::nullopt;

  // from_chars takes no leading '+' and, unlike strtod, ignores the locale's decimal point.
  const char* first = plain.data() + (plain[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(first, plain.data() + plain.size(), value);
  if (end != plain.data() + plain.size()) return std::nullopt;
  if (error == std::errc::result_out_of_range) {
    // Too small to hold is zero, as on the classic consoles; too large is refused.
    if (power >= 0) return std::nullopt;
    return 0.0;
  }
  if (error != std::errc()) return std::nullopt;
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return std::nullopt;
  return single;
}

}  // namespace kvl
