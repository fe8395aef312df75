// The SAUCE record that ends a file of DOS-era art: what it is and how large, so that art tools
// draw it at its width.
#pragma once

#include <cstdint>
#include <string>

namespace kvlrender {

struct SauceFields {
  std::uint8_t data_type = 1;  // 1 character (ANSI), 5 binary text
  std::uint8_t file_type = 1;  // ANSI: 1; binary text: half the width
  int width = 0;               // in cells
  int height = 0;
  std::uint32_t content_size = 0;  // the bytes before the end-of-file mark
};

// The end-of-file mark and the 128-byte record, dated today; letter spacing 9 dots, no iCE
// colours (the blink bit blinks).
std::string SauceRecord(const SauceFields& fields);

}  // namespace kvlrender
