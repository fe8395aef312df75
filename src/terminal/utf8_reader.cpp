// A UTF-8 character gathered byte by byte: only shortest forms count, and a broken character
// is dropped with the byte that broke it read afresh.
#include "terminal/utf8_reader.hpp"

namespace kvl {

bool Utf8Reader::Take(unsigned char byte, std::optional<char32_t>& done) {
  done.reset();
  if (left_ > 0) {
    if ((byte & 0xC0) == 0x80) {
      value_ = (value_ << 6) | (byte & 0x3F);
      if (--left_ > 0) return true;
      static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
      if (!drop_ && value_ >= kSmallest[length_]) done = value_;
      return true;
    }
    left_ = 0;
  }
  if (byte < 0xC2 || byte > 0xF4) return false;
  length_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
  left_ = length_ - 1;
  value_ = byte & (0x7F >> length_);
  drop_ = false;
  return true;
}

}  // namespace kvl
