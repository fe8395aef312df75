// What kvlrender converts: a world file, or art the importer reads (ANSI, binary text, REXPaint,
// plain text), from a path or from standard input.
#pragma once

#include <istream>
#include <string>

#include "import/import.hpp"
#include "render/conversion_counts.hpp"
#include "render/world_bytes.hpp"

namespace kvlrender {

struct Source {
  bool is_art = false;
  WorldBytes world;  // when not art
  kvl::Art art;      // when art: all of it, as the importer read it
};

// What the importer could not hold exactly, in the words of the conversion's line.
ConversionCounts CountsOfArt(const kvl::ArtCounts& counts);

// A file whose name ends in an art form's ending is art, any other a world. Standard input
// ("-") is a world when it is empty, starts with a 0 byte or has a lock flag (U or L) at the
// world's offset 8, and art otherwise. Throws RenderError (kExitUnreadable) naming the file.
Source ReadSource(const std::string& file, std::istream& in, const kvl::ImportOptions& options);

}  // namespace kvlrender
