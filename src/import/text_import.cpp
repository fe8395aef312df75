// Plain text: one row a line, tabs to the next multiple of 8, in the colours current when it
// is pasted; its encoding decided once for the whole file.
#include <algorithm>
#include <vector>

#include "base/cp437.hpp"
#include "import/encoding.hpp"
#include "import/forms.hpp"
#include "import/glyphs.hpp"
#include "import/import.hpp"

namespace kvl::import {
namespace {

constexpr std::size_t kTabStop = 8;
constexpr auto kLargest = static_cast<std::size_t>(kLargestArt);
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

struct Line {
  std::string codes;
  std::string marks;  // the approximations of each code
};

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

Art TextArt(std::string_view text, Encoding encoding) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  // Lines past the largest art are left out, and so are the ends of longer lines.
  std::vector<Line> lines(1);
  std::size_t column = 0;
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] == '\n' || text.substr(at).starts_with("\r\n")) {
      at += text[at] == '\n' ? 1 : 2;
      if (at == text.size() || lines.size() == kLargest) break;
      lines.emplace_back();
      column = 0;
      continue;
    }
    Line& line = lines.back();
    const char32_t ch = NextChar(text, at, encoding);
    if (ch == '\t') {
      column = (column / kTabStop + 1) * kTabStop;
      continue;
    }
    if (IsCombining(ch)) {
      // An accent joins the letter before it where code page 437 has the two as one.
      if (column > 0 && column <= line.codes.size()) {
        char& code = line.codes[column - 1];
        const Glyph joined = Cp437Glyph(Cp437ToUnicode(static_cast<std::uint8_t>(code)), ch);
        code = static_cast<char>(joined.code);
        line.marks[column - 1] = static_cast<char>(line.marks[column - 1] | joined.approximations);
      }
      continue;
    }
    const Glyph glyph = ch < 0x20 ? Glyph{static_cast<std::uint8_t>(ch), 0} : Cp437Glyph(ch);
    if (column < kLargest) {
      line.codes.resize(column, ' ');
      line.marks.resize(column, 0);
      line.codes += static_cast<char>(glyph.code);
      line.marks += static_cast<char>(glyph.approximations);
    }
    ++column;
  }
  Art art;
  Clipboard& block = art.block;
  block.current_colours = true;
  block.rows = static_cast<int>(lines.size());
  for (const Line& line : lines)
    block.columns = std::max(block.columns, static_cast<int>(line.codes.size()));
  for (const Line& line : lines) {
    for (std::size_t c = 0; c < static_cast<std::size_t>(block.columns); ++c) {
      const bool given = c < line.codes.size();
      block.cells.push_back({static_cast<std::uint8_t>(given ? line.codes[c] : ' ')});
      art.approximations.push_back(given ? static_cast<std::uint8_t>(line.marks[c]) : 0);
    }
  }
  return art;
}

}  // namespace kvl::import
