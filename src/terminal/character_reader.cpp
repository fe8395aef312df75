// The characters of the high bytes in the locale's character set and in code page 437.
#include "terminal/character_reader.hpp"

#include <cwchar>

#include "base/cp437.hpp"

namespace kvl {

HighCharacters LocaleHighCharacters() {
  HighCharacters high{};
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char text = static_cast<char>(byte);
    std::mbstate_t state{};
    wchar_t character = 0;
    if (std::mbrtowc(&character, &text, 1, &state) == 1) {
      high[byte - 0x80] = static_cast<char32_t>(character);
    }
  }
  return high;
}

HighCharacters Cp437HighCharacters() {
  HighCharacters high{};
  for (int byte = 0x80; byte < 0x100; ++byte) {
    high[byte - 0x80] = Cp437ToUnicode(static_cast<std::uint8_t>(byte));
  }
  return high;
}

}  // namespace kvl
