// ASCII letters in names, where only they fold: file endings such as ".KVL" or ".ans".
#pragma once

#include <algorithm>
#include <string_view>

namespace kvl {

// Whether text ends with ending (given in small letters), capitals of A-Z in text counting as
// their small letters.
inline bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), text.end() - ending.size(),
                    [](char want, char c) { return want == (c >= 'A' && c <= 'Z' ? c + 32 : c); });
}

}  // namespace kvl
