// Code page 437 ANSI art: every row starts from a full SGR reset, colours change only where they
// change, and the SAUCE record tells DOS-era tools the width.
#include <string>

#include "console/coloured_text.hpp"
#include "render/art_writers.hpp"
#include "render/sauce_record.hpp"

namespace kvlrender {
namespace {

// The control codes ANSI readers act on (backspace too, for terminals and our own importer,
// though not for every art tool), and 0, which never reaches the screen, each with the glyph
// nearest to the one the PC shows for it.
// The width ANSI readers give art without asking its SAUCE record. They wrap a row that fills
// their width by themselves, most at once (a CR LF after it would add a blank row), so a row at
// least this wide ends without one; a narrower row needs it.
constexpr int kReaderColumns = 80;

struct LookAlike {
  std::uint8_t code;
  std::uint8_t written;
};
constexpr LookAlike kLookAlikes[] = {
    {0, 32},    // blank: a space
    {8, 219},   // inverse bullet: full block
    {9, 111},   // white circle: o
    {10, 219},  // inverse white circle: full block
    {13, 14},   // quaver: two quavers
    {26, 16},   // right arrow: right-pointing triangle
    {27, 17},   // left arrow: left-pointing triangle
};

std::string Sgr(const kvl::Cell& cell) {
  const int fg = kvl::AnsiColour(cell.foreground & 15);
  const int bg = kvl::AnsiColour(cell.background & 7);
  std::string sgr = "\x1b[0;";
  if (fg >= 8) sgr += "1;";
  if (cell.blink) sgr += "5;";
  return sgr + std::to_string(30 + (fg & 7)) + ";" + std::to_string(40 + bg) + "m";
}

}  // namespace

std::uint8_t AnsCode(std::uint8_t code) {
  for (const LookAlike& l : kLookAlikes)
    if (l.code == code) return l.written;
  return code;
}

WrittenArt AnsArt(const Grid& grid) {
  WrittenArt art;
  kvl::TextDress dress;
  dress.look = Sgr;
  dress.row_end = "\x1b[0m";
  dress.line_end = grid.columns >= kReaderColumns ? "" : "\r\n";
  dress.glyph = [&](std::string& out, std::uint8_t code) {
    const std::uint8_t written = AnsCode(code);
    if (written != code)
      art.counts.Add("code " + std::to_string(code) + " written as " + std::to_string(written));
    out.push_back(static_cast<char>(written));
  };
  art.bytes = kvl::ColouredText(
      grid.rows, grid.columns,
      [&](int row, int column) -> const kvl::Cell& { return grid.At(row, column); }, dress);
  SauceFields sauce;
  sauce.width = grid.columns;
  sauce.height = grid.rows;
  sauce.content_size = static_cast<std::uint32_t>(art.bytes.size());
  art.bytes += SauceRecord(sauce);
  return art;
}

}  // namespace kvlrender
