// Reading a typed number the way a BASIC numeric entry accepts it.
#pragma once

#include <optional>
#include <string>

namespace kvl {

// An optional sign, digits with an optional fraction (at least one digit in all), and an
// optional exponent (E or D, optional sign, digits). The value comes back in single precision;
// an entry that is not such a number, or lies outside the single-precision range, gives
// nothing. The entry has no surrounding blanks and is not empty.
std::optional<double> ParseNumberEntry(const std::string& entry);

}  // namespace kvl
