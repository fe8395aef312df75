// The one decision of an art file's encoding, and its characters read one by one.
#pragma once

#include <cstddef>
#include <string_view>

#include "import/forms.hpp"

namespace kvl::import {

enum class Encoding { kCp437, kUtf8 };

// UTF-8 when the content is valid UTF-8 holding a character beyond ASCII and no SAUCE record
// ends the file (a SAUCE record is a mark of the PC's art tools, which write code page 437);
// code page 437 otherwise.
Encoding DecideEncoding(const Sauce& sauce);

// The character at text[at], moving at past it. In code page 437 a byte is its glyph but for
// the controls art is written with (escape, carriage return, line feed, tab and backspace);
// in UTF-8 (valid, as decided) a sequence is its code point, controls included.
char32_t NextChar(std::string_view text, std::size_t& at, Encoding encoding);

}  // namespace kvl::import
