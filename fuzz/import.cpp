// Arbitrary bytes through every importer, in the caller's process so the sanitizers see the
// parse (the editor parses in a child; here nothing is in the way). The input's first byte
// chooses the form and how the rest is made:
//   bits 0-2  the file's name: art.ans, art.txt, art.bin, art.xp, art (the content decides),
//             ART.KVL, art.ANS, art.xp
//   bit 3     for .xp: the rest as it is (damaged gzip) rather than compressed first
//   bits 4-5  the blink bit: from SAUCE, iCE colours, blink
//   bits 6-7  with a second byte of 0xFE, how huge: the rest repeated after its first 0xFE
//             byte to 16 KiB, 64 KiB, 1 MiB or 4 MiB
// Any other second byte picks the corner the clipboard is cut from. Every answer is art or an
// ImportError, and the art must hold to what is checked here, written apart from the code.
#include "import/import.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/gzip.hpp"
#include "require.hpp"

namespace {

using kvl::fuzz::Require;

constexpr const char* kNames[8] = {"art.ans", "art.txt", "art.bin", "art.xp",
                                   "art",     "ART.KVL", "art.ANS", "art.xp"};
constexpr std::size_t kHuge[4] = {16 << 10, 64 << 10, 1 << 20, 4 << 20};
constexpr std::uint8_t kHugeMark = 0xFE;

std::string Body(std::string_view rest, std::size_t huge) {
  std::string body(rest);
  const std::size_t mark = rest.find('\xFE');
  if (huge == 0 || mark == std::string_view::npos || mark + 1 == rest.size()) return body;
  std::string repeated(rest.substr(mark + 1));
  while (repeated.size() < huge) repeated += repeated;
  return std::string(rest.substr(0, mark)) + repeated.substr(0, huge);
}

bool SauceAtEnd(std::string_view bytes) {
  return bytes.size() >= 128 && bytes.substr(bytes.size() - 128, 7) == "SAUCE00";
}

void CheckArt(const kvl::Art& art, std::string_view name, std::string_view bytes) {
  const kvl::Clipboard& block = art.block;
  Require(block.rows >= 0 && block.columns >= 0, "a size below 0");
  Require(block.rows <= kvl::kLargestArt && block.columns <= kvl::kLargestArt, "art too large");
  const auto cells = static_cast<std::size_t>(block.rows) * static_cast<std::size_t>(block.columns);
  Require(block.cells.size() == cells, "cells not rows x columns");
  Require(art.approximations.size() == cells, "a mark for each cell");
  int approximated = 0;
  for (std::size_t i = 0; i < cells; ++i) {
    Require(block.cells[i].foreground <= 31 && block.cells[i].background <= 15, "colour range");
    approximated += art.approximations[i] != 0 ? 1 : 0;
  }
  const kvl::ArtCounts& counts = art.counts;
  Require(counts.approximated_cells == approximated, "counted cells");
  Require(
      counts.unmapped_characters == counts.unmapped_as_lookalike + counts.unmapped_as_question_mark,
      "unmapped characters and what they became");
  // A binary screen without a SAUCE record is the pairs themselves, 80 a row.
  if (name == "art.bin" && !SauceAtEnd(bytes) && bytes.size() >= 2) {
    Require(block.columns == 80, "a binary screen is 80 cells wide");
    const auto attribute = static_cast<std::uint8_t>(bytes[1]);
    Require(block.cells[0].code == static_cast<std::uint8_t>(bytes[0]), "first code");
    Require((block.cells[0].foreground & 15) == (attribute & 15), "first foreground");
    Require((block.cells[0].background & 7) == ((attribute >> 4) & 7), "first background");
  }
}

void CheckCut(const kvl::Art& art, const kvl::Clipboard& clip, const kvl::ImportOptions& options) {
  Require(clip.rows >= 1 && clip.rows <= 23 && clip.columns >= 1 && clip.columns <= 59,
          "a clipboard within a board");
  Require(clip.cells.size() == static_cast<std::size_t>(clip.rows * clip.columns), "clip cells");
  const int top = options.from_row - 1;
  const int left = options.from_column - 1;
  Require(top + clip.rows <= art.block.rows && left + clip.columns <= art.block.columns,
          "the clipboard inside the art");
  for (int row = 0; row < clip.rows; ++row)
    for (int column = 0; column < clip.columns; ++column)
      Require(
          clip.cells[static_cast<std::size_t>(row * clip.columns + column)] ==
              art.block
                  .cells[static_cast<std::size_t>((top + row) * art.block.columns + left + column)],
          "the clipboard's cells are the art's from the corner on");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t form = data[0];
  const std::string_view name = kNames[form & 7];
  const std::string_view rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const bool huge = data[1] == kHugeMark;
  std::string bytes = Body(rest, huge ? kHuge[form >> 6] : 0);
  if (name == "art.xp" && (form & 8) == 0) bytes = kvl::import::Gzip(bytes);
  kvl::ImportOptions options;
  options.blink = static_cast<kvl::ImportOptions::Blink>(((form >> 4) & 3) % 3);
  if (!huge) {
    options.from_row = 1 + (data[1] & 15) * 3;
    options.from_column = 1 + (data[1] >> 4) * 6;
  }
  try {
    const kvl::Art art = kvl::ReadArt(bytes, std::string(name), options);
    CheckArt(art, name, bytes);
    const kvl::Clipboard clip = kvl::CutForClipboard(art, options);
    CheckCut(art, clip, options);
  } catch (const kvl::ImportError&) {
  }
  return 0;
}
