// Text in fixed buffers, for what runs where nothing may be allocated (a signal handler).
#pragma once

#include <cstddef>
#include <cstring>

namespace kvl {

// Appends text to the string in out (size bytes with its end): as much as fits, always ended;
// false when not all of it did.
inline bool Append(char* out, std::size_t size, const char* text) {
  std::size_t length = std::strlen(out);
  while (*text != '\0' && length + 1 < size) out[length++] = *text++;
  out[length] = '\0';
  return *text == '\0';
}

}  // namespace kvl
