// The import forms one by one, and what they share: the SAUCE record that may end a file, and
// the cutting of a block to a board.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "format/clipboard.hpp"

namespace kvl::import {

// What a SAUCE record says of the file it ends, and the file's bytes before it.
struct Sauce {
  std::string_view content;  // without the record, its comments and the end-of-file mark
  bool present = false;
  std::uint8_t data_type = 0;  // 1 character (text, ANSI), 5 binary text
  std::uint8_t file_type = 0;  // for binary text: half the width
  int width = 0;               // TInfo1: columns of a character file; 0 when not given
  bool ice_colours = false;    // the blink bit means a bright background instead
};

Sauce ReadSauce(std::string_view bytes);

// A block as large as the form makes it, cut to a board's size from its top-left corner; with
// trim, the blank columns and rows after the last ones used are left out too (a space, 0 or 255
// on black, or in the current colours).
Clipboard FitToBoard(const Clipboard& block, bool trim);

// Text as code page 437: UTF-8 where it is valid (a character code page 437 lacks becomes
// "?"), every other byte taken as a code of its own.
std::uint8_t NextCode(std::string_view text, std::size_t& at);
std::string Cp437Text(std::string_view text);

// Each makes the whole block; the caller cuts it.
Clipboard TextBlock(std::string_view text);
Clipboard AnsiBlock(const Sauce& sauce);
Clipboard BinBlock(const Sauce& sauce);

// A PC text attribute: foreground in bits 0-3, background in bits 4-6, bit 7 blink (or, in
// iCE colours, a bright background).
Clipboard::Cell CellOfAttribute(std::uint8_t code, std::uint8_t attribute, bool ice_colours);

}  // namespace kvl::import
