// Files of other tools read as cells: plain text, ANSI art (UTF-8 or code page 437), binary
// screens, REXPaint images and a board of a world. The form is known by the file's name and
// content. ReadArt gives the whole art with counts of what a board could not hold; the
// clipboard forms cut it to a board. Nothing here touches the terminal or the editor.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "format/clipboard.hpp"

namespace kvl {

// A file that cannot be read, or holds nothing the clipboard can take: why, in words.
struct ImportError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ImportOptions {
  // The board of a world to take (1 when none is asked for); asked of a world only.
  std::optional<int> board;
  // What the PC's blink bit (ANSI SGR 5 and 6, a .bin attribute's bit 7) means: as the file's
  // SAUCE record says (blink without one), or decided for a file without SAUCE.
  enum class Blink { kFromSauce, kIce, kBlink } blink = Blink::kFromSauce;
  // The art's cell (1-based) that becomes the clipboard's top-left one when it is cut.
  int from_row = 1, from_column = 1;
};

// What the art held that a board cannot show as it was, cell by cell.
struct ArtCounts {
  int unmapped_characters = 0;  // characters code page 437 has no code for
  int rounded_colours = 0;      // colours given by number past 15 or as red, green, blue
  int dimmed_backgrounds = 0;   // bright backgrounds shown dim (the board has 8 of them)
  int dropped_underline = 0;    // underlined, italic or struck-out cells shown plain
  // What the unmapped characters became (a look-alike where there is one, else "?").
  int unmapped_as_lookalike = 0;
  int unmapped_as_question_mark = 0;
  int approximated_cells = 0;  // cells with any of the above (a cell counts once here)

  bool operator==(const ArtCounts&) const = default;
};

// The counts in words, those above 0 only, for a line on standard error: "3 characters
// without a code page 437 form (2 as look-alikes, 1 as ?), 8 cells with colours rounded, 1 cell
// with a bright background shown dim"; empty when nothing was approximated.
std::string CountsInWords(const ArtCounts& counts);

struct Art {
  Clipboard block;  // the whole art, uncut (never more than kLargestArt cells a side)
  ArtCounts counts;
  // For each cell of block, what about it was approximated (the kApprox bits), so that a
  // part of the art can be counted again.
  std::vector<std::uint8_t> approximations;
  // Whether the cut leaves out blank columns and rows at the end (not of a world's board).
  bool trim = true;
};

inline constexpr std::uint8_t kApproxUnmapped = 1;    // no code page 437 character
inline constexpr std::uint8_t kApproxLookalike = 2;   // ... and a look-alike stands there
inline constexpr std::uint8_t kApproxRounded = 4;     // a colour rounded to a PC one
inline constexpr std::uint8_t kApproxDimmed = 8;      // a bright background shown dim
inline constexpr std::uint8_t kApproxUnderline = 16;  // underline (or italic, struck) dropped

// The counts of the cells of art within rows [row, row + rows) and columns likewise, 0-based.
ArtCounts CountApproximations(const Art& art, int row, int column, int rows, int columns);

// The largest art read, rows and columns alike; what lies past it is left out.
inline constexpr int kLargestArt = 1000;

// The art in bytes of a file named name (only its ending counts): a world (.KVL) gives its
// board; otherwise .xp is a REXPaint image, .bin (or SAUCE saying binary text) a binary
// screen, .ans or any escape sequence ANSI art, and the rest plain text. Throws ImportError
// saying why when the bytes are no such art. Parses in this process: see ReadArtFile.
Art ReadArt(std::string_view bytes, const std::string& name, const ImportOptions& options);

// The art of the file at path: only a regular file is opened (a FIFO, a device, a folder is
// refused with its reason), and the bytes are parsed in a child process with limits on time
// and memory, so hostile art can neither crash nor hang the caller. Every failure is an
// ImportError of one line naming the file (escaped for a terminal) and the reason.
Art ReadArtFile(const std::filesystem::path& path, const ImportOptions& options);

// The art cut for the clipboard: from the options' corner, as much as a board holds, blank
// columns and rows after the last used ones left out. Throws ImportError when nothing is left.
Clipboard CutForClipboard(const Art& art, const ImportOptions& options);

struct Imported {
  Clipboard clipboard;
  std::string name;  // the file's own name (no folder) in code page 437, for the info line
  ArtCounts counts;  // of the cells the clipboard holds
};

// The clipboard's block of bytes (ReadArt, then CutForClipboard).
Clipboard ImportBytes(std::string_view bytes, const std::string& name, std::optional<int> board);

// The clipboard's block of the file at path (ReadArtFile, then CutForClipboard).
Imported ImportFile(const std::filesystem::path& path, const ImportOptions& options);
Imported ImportFile(const std::filesystem::path& path, std::optional<int> board);

}  // namespace kvl
