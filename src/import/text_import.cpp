// Plain text: one row a line, tabs to the next multiple of 8, in the colours current when it
// is pasted.
#include <algorithm>
#include <vector>

#include "base/cp437.hpp"
#include "format/world_format.hpp"
#include "import/forms.hpp"

namespace kvl::import {
namespace {

// Turns text into code page 437 and lays it out as a block with no colours of its own. TextBlock
// walks the bytes once, using NextCode to take a character and move the position on, then pads the
// lines to a rectangle. Cp437Text runs the same conversion over a whole string.
constexpr std::size_t kTabStop = 8;
constexpr auto kWidth = static_cast<std::size_t>(kBoardColumns);
constexpr auto kHeight = static_cast<std::size_t>(kBoardRows);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// Needs at < text.size(), and moves at by one byte or more, so the callers' loops end. A lone byte
// 0xE9 is no valid UTF-8 and comes out as code 233.
std::uint8_t NextCode(std::string_view text, std::size_t& at) {
  if (const auto decoded = Utf8At(text, at); decoded && decoded->first >= 0x80) {
    at += decoded->second;
    return UnicodeToCp437(decoded->first).value_or('?');
  }
  return static_cast<std::uint8_t>(text[at++]);
}

std::string Cp437Text(std::string_view text) {
  std::string codes;
  for (std::size_t at = 0; at < text.size();) codes += static_cast<char>(NextCode(text, at));
  return codes;
}

Clipboard TextBlock(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Only what a board can show is kept; a long line is cut, not wrapped.
  std::vector<std::string> lines(1);
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n' || text.substr(at).starts_with("\r\n")) {
      at += text[at] == '\n' ? 1 : 2;
      // A line break at the very end adds no empty row.
      if (at == text.size() || lines.size() == kHeight) break;
      lines.emplace_back();
      column = 0;
      continue;
    }
    std::string& line = lines.back();
    if (text[at] == '\t') {
      // Column 3 goes to 8, and 8 to 16. Nothing is stored yet, so tabs at a line's end do not
      // widen the block.
      column = (column / kTabStop + 1) * kTabStop;
      ++at;
    } else {
      const auto code = static_cast<char>(NextCode(text, at));
      // Fills the gap a tab left; the line is never longer than column here, so nothing is cut
      // off.
      if (column < kWidth) line.resize(column, ' ');
      if (column++ < kWidth) line += code;
    }
  }
  Clipboard block;
  block.current_colours = true;
  block.rows = static_cast<int>(lines.size());
  for (const std::string& line : lines)
    block.columns = std::max(block.columns, static_cast<int>(line.size()));
  for (const std::string& line : lines) {
    for (int column = 0; column < block.columns; ++column) {
      const std::size_t at = static_cast<std::size_t>(column);
      block.cells.push_back({static_cast<std::uint8_t>(at < line.size() ? line[at] : ' ')});
    }
  }
  return block;
}

}  // namespace kvl::import
