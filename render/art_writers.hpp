// A grid in the art forms other tools read: code page 437 ANSI art, binary text, REXPaint
// images and plain UTF-8 glyphs. Each says what it could not hold.
#pragma once

#include <string>

#include "render/conversion_counts.hpp"
#include "render/grid.hpp"

namespace kvlrender {

struct WrittenArt {
  std::string bytes;
  ConversionCounts counts;
};

// .ans: code page 437 bytes with SGR colours (1 bright, 5 blink), each row ended by CR LF (but
// rows of 80 cells or more, which readers wrap by themselves), and a SAUCE record giving the
// width. Codes an ANSI file cannot hold as glyphs (tab, line feed,
// carriage return, end of file, escape, backspace; 0, which terminals drop) become look-alikes.
WrittenArt AnsArt(const Grid& grid);

// .bin: (character, attribute) pairs with a SAUCE record; an odd width gets one blank column,
// as the record gives the width in pairs of cells.
WrittenArt BinArt(const Grid& grid);

// .xp: a one-layer REXPaint image, gzip-compressed, colours as the VGA palette's; blink is lost.
// Throws RenderError (kExitOutput) when compression fails.
WrittenArt XpArt(const Grid& grid);

// .txt: the glyphs alone in UTF-8, a line a row; colours and blink are lost, and 0 is a space
// as it shows.
WrittenArt GlyphText(const Grid& grid);

// The count of a 0 written as the space it shows as, in the UTF-8 forms.
inline constexpr const char* kZeroAsSpace = "code 0 written as 32";

// The code an .ans file writes for code (itself when it can hold it).
std::uint8_t AnsCode(std::uint8_t code);

}  // namespace kvlrender
