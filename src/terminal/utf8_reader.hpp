// UTF-8 characters gathered from the terminal's input one byte at a time.
#pragma once

#include <optional>

namespace kvl {

class Utf8Reader {
 public:
  // Takes byte when it begins or continues a character, and then gives the character once
  // its last byte came (nothing for one that is not in its shortest form, or was dropped).
  // A byte it leaves (ASCII, a byte no character begins with, one that breaks the character
  // under way, which is lost) is the caller's to read.
  bool Take(unsigned char byte, std::optional<char32_t>& done);
  // The character under way, if any, gives nothing.
  void DropCurrent() { drop_ = left_ > 0; }
  // Forgets the character under way.
  void Reset() { left_ = 0; }

 private:
  char32_t value_ = 0;
  int length_ = 0;
  int left_ = 0;  // continuation bytes still to come
  bool drop_ = false;
};

}  // namespace kvl
