// The import forms one by one, and what they share: the SAUCE record that may end a file, and
// the cutting of a block to a board.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/clipboard.hpp"

namespace kvl {
struct Art;
}

namespace kvl::import {

enum class Encoding;

// What a SAUCE record says of the file it ends, and the file's bytes before it.
struct Sauce {
  std::string_view content;  // without the record, its comments and the end-of-file mark
  bool present = false;
  std::uint8_t data_type = 0;  // 1 character (text, ANSI), 5 binary text
  std::uint8_t file_type = 0;  // for binary text: half the width
  int width = 0;               // TInfo1: columns of a character file; 0 when not given
  bool ice_colours = false;    // the blink bit means a bright background instead
};

// The record is known by its shape: "SAUCE00" 128 bytes from the end, with or without a
// comment block and the end-of-file mark before it.
Sauce ReadSauce(std::string_view bytes);

// Text ends at its first end-of-file mark, as on the PC.
std::string_view BeforeEndOfFile(std::string_view text);

// A block as large as the form makes it, cut to a board's size from its top-left corner; with
// trim, the blank columns and rows after the last ones used are left out too (a space, 0 or 255
// on black, or in the current colours).
Clipboard FitToBoard(const Clipboard& block, bool trim);

// A name as code page 437: UTF-8 where it is valid (a character code page 437 lacks becomes
// "?"), every other byte taken as a code of its own.
std::uint8_t NextCode(std::string_view text, std::size_t& at);
std::string Cp437Text(std::string_view text);

// Each makes the whole art; the caller cuts it.
Art TextArt(std::string_view text, Encoding encoding);
Art AnsiArt(const Sauce& sauce, Encoding encoding);
Clipboard BinBlock(const Sauce& sauce);
Art XpArt(std::string_view compressed);

// A PC text attribute: foreground in bits 0-3, background in bits 4-6, bit 7 blink (or, in
// iCE colours, a bright background).
Clipboard::Cell CellOfAttribute(std::uint8_t code, std::uint8_t attribute, bool ice_colours);

}  // namespace kvl::import
