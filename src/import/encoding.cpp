// Deciding a file's encoding once, from the whole of it, and reading its characters.
#include "import/encoding.hpp"

#include "base/cp437.hpp"

namespace kvl::import {
namespace {

bool ControlInArt(unsigned char byte) {
  return byte == 0x1B || byte == '\r' || byte == '\n' || byte == '\t' || byte == '\b';
}

}  // namespace

// The bytes C3 A9 alone decode and give UTF-8, but a single undecodable byte anywhere later turns
// the whole file to code page 437. Empty or pure ASCII content gives code page 437 too.
Encoding DecideEncoding(const Sauce& sauce) {
  if (sauce.present) return Encoding::kCp437;
  const std::string_view text = sauce.content;
  bool beyond_ascii = false;
  for (std::size_t at = 0; at < text.size();) {
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const auto decoded = Utf8At(text, at);
    if (!decoded) return Encoding::kCp437;
    beyond_ascii = true;
    at += decoded->second;
  }
  return beyond_ascii ? Encoding::kUtf8 : Encoding::kCp437;
}

// The caller must keep at below the text's size.
char32_t NextChar(std::string_view text, std::size_t& at, Encoding encoding) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (encoding == Encoding::kUtf8 && byte >= 0x80) {
    if (const auto decoded = Utf8At(text, at)) {
      at += decoded->second;
      return decoded->first;
    }
  }
  // Reached by ASCII, by code page 437 bytes and by a byte that does not decode; moving one byte
  // on means a reading loop advances each time.
  ++at;
  if (encoding == Encoding::kUtf8 || ControlInArt(byte)) return byte;
  return Cp437ToUnicode(byte);
}

}  // namespace kvl::import
